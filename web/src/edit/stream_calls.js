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
  // Sees the call, then makes it as make(a, b, c, d): the arguments passed on as they are, so
  // that a write, the most frequent call, allocates nothing. Where the program may wait (a
  // read of the terminal), the view is told at once where it stands.
  const seen = (name, make, mayWait, a, b, c, d) => {
    watch.call(name);
    if (mayWait) {
      watch.flush();
    }
    return make(a, b, c, d);
  };
  const write = (fd, iovs, count, nwrittenAt) => {
    const result = fd_write(fd, iovs, count, nwrittenAt);
    table.writeDone();
    return result;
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
    // A console stream's position is the count of what it wrote, kept at every write; a file
    // stream's is its file's, so that a write to a file is noted only when the watch is to look
    // at this very call, and what it writes then shows as held.
    fd_write(fd, iovs, count, nwrittenAt) {
      if (fd > 2 && !watch.looksNext()) {
        watch.call('write');
        return fd_write(fd, iovs, count, nwrittenAt);
      }
      table.noteWriteParts(fd, iovs, count);
      return seen('write', write, false, fd, iovs, count, nwrittenAt);
    },
    fd_seek: (fd, offset, whence, newOffsetAt) =>
      seen('seek', fd_seek, false, fd, offset, whence, newOffsetAt),
    fd_tell: (fd, offsetAt) => seen('tell', fd_tell, false, fd, offsetAt),
    fd_close: (fd) => seen('close', fd_close, false, fd),
  };
}
