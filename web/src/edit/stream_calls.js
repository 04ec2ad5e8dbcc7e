// A WASI program's calls to the system that the stream view watches (../stream_table.js): a
// read, a write, a move and a close of a descriptor. Each is wrapped so that the watch sees
// the streams' state as the program left it before the call, and the table counts the bytes
// that the call moved. The wrapped calls answer as the host's own, synchronously or with the
// host's promise (a read of the page's terminal).
const WATCHED = ['fd_read', 'fd_write', 'fd_seek', 'fd_tell', 'fd_close'];

// The bytes of the first n bytes of an I/O vector list, and where the first non-empty one
// starts: which buffer wrote them.
function gathered(memory, iovs, count) {
  const view = new DataView(memory);
  const parts = [];
  let start = 0;
  for (let i = 0; i < count; i += 1) {
    const at = view.getUint32(iovs + 8 * i, true);
    const length = view.getUint32(iovs + 8 * i + 4, true);
    if (length > 0) {
      start ||= at;
      parts.push(new Uint8Array(memory, at, length));
    }
  }
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let done = 0;
  for (const part of parts) {
    bytes.set(part, done);
    done += part.length;
  }
  return { start, bytes };
}

// calls: the host's wasi_snapshot_preview1 functions to wrap (any already made suspending are
// wrapped before that, by the caller); memory(): the program's memory, once it runs.
export function watchedCalls(calls, memory, table, watch) {
  const wrapped = { ...calls };
  for (const name of WATCHED) {
    const call = calls[name];
    wrapped[name] = (...args) => {
      const [fd] = args;
      if (name === 'fd_write') {
        const { start, bytes } = gathered(memory(), args[1], args[2]);
        table.noteWrite(fd, start, bytes);
      }
      watch.call(name.slice(3));
      if (name === 'fd_read' && fd === 0) {
        watch.flush(); // the program may wait here: the view shows where it waits
      }
      const result = call(...args);
      if (name === 'fd_write') {
        table.writeDone();
      }
      if (name !== 'fd_read') {
        return result;
      }
      const counted = (errno) => {
        if (errno === 0) {
          table.noteRead(fd, new DataView(memory()).getUint32(args[3], true));
        }
        return errno;
      };
      return result instanceof Promise ? result.then(counted) : counted(result);
    };
  }
  return wrapped;
}
