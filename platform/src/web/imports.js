// The imports of the web half (terminal_imports.h). The page hands the module a terminal
// object, Module.terminal, with write(bytes, address), read(capacity) and takeKey(): the line
// discipline. A write's address in the program's memory tells the page's stream view which
// buffer wrote it. The last two answer with promises, so the program is suspended (Asyncify)
// until they are settled. One of emscripten's own calls, fstat, is answered here too.
mergeInto(LibraryManager.library, {
  web_terminal_write: function (bytes, length) {
    Module['terminal'].write(HEAPU8.slice(bytes, bytes + length), bytes);
  },

  web_terminal_read__deps: ['$Asyncify'],
  web_terminal_read: function (buffer, capacity) {
    return Asyncify.handleAsync(async function () {
      const line = await Module['terminal'].read(capacity);
      HEAPU8.set(line, buffer);
      return line.length;
    });
  },

  web_terminal_take_key__deps: ['$Asyncify'],
  web_terminal_take_key: function () {
    return Asyncify.handleAsync(function () {
      return Module['terminal'].takeKey();
    });
  },

  web_program_name: function (name, capacity) {
    stringToUTF8(Module['thisProgram'], name, capacity);
  },

  // emscripten's fstat looks the descriptor's name up again, so a file removed or renamed
  // while open has no facts, or another file's: its size, kind and identity are asked of the
  // open file itself instead, its node in memory or node's own descriptor (NODERAWFS).
  __syscall_fstat64__deps: ['$SYSCALLS', '$FS'],
  __syscall_fstat64: function (fd, buf) {
    try {
      const stream = SYSCALLS.getStreamFromFD(fd);
      return SYSCALLS.doStat(function () {
        if (typeof stream.nfd === 'number') {
          return require('fs').fstatSync(stream.nfd);
        }
        return stream.node.node_ops.getattr(stream.node);
      }, stream.path, buf);
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) {
        throw e;
      }
      return -e.errno;
    }
  },
});
