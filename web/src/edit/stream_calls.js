// A WASI program's calls to the system that the stream view watches (../stream_table.js): a
// read, a write, a move and a close of a descriptor. Each is wrapped so that the watch sees
// the streams' state as the program left it before the call, and the table counts the bytes
// that the call moved (a write's with no allocation). The wrapped calls answer as the host's
// own, synchronously or with the host's promise (a read of the page's terminal).

// calls: the host's wasi_snapshot_preview1 functions to wrap (any already made suspending are
// wrapped before that, by the caller); memory(): the program's memory, once it runs.
export function watchedCalls(calls, memory, table, watch) {
  const { fd_read, fd_write, fd_seek, fd_tell, fd_close } = calls;
  const counted = (fd, nreadAt) => (errno) => {
    if (errno === 0) {
      table.noteRead(fd, new DataView(memory()).getUint32(nreadAt, true));
    }
    return errno;
  };
  // Sees the call, then makes it. Where the program may wait (a read of the terminal), the view
  // is told at once where it stands.
  const seen = (name, make, mayWait = false) => {
    watch.call(name);
    if (mayWait) {
      watch.flush();
    }
    return make();
  };
  return {
    ...calls,
    fd_read(fd, iovs, count, nreadAt) {
      const read = () => {
        const result = fd_read(fd, iovs, count, nreadAt);
        return result instanceof Promise
          ? result.then(counted(fd, nreadAt))
          : counted(fd, nreadAt)(result);
      };
      return seen('read', read, fd === 0);
    },
    fd_write(fd, iovs, count, nwrittenAt) {
      table.noteWriteParts(fd, iovs, count);
      return seen('write', () => {
        const result = fd_write(fd, iovs, count, nwrittenAt);
        table.writeDone();
        return result;
      });
    },
    fd_seek: (fd, offset, whence, newOffsetAt) =>
      seen('seek', () => fd_seek(fd, offset, whence, newOffsetAt)),
    fd_tell: (fd, offsetAt) => seen('tell', () => fd_tell(fd, offsetAt)),
    fd_close: (fd) => seen('close', () => fd_close(fd)),
  };
}
