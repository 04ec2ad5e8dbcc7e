// The imports of the web half (terminal_imports.h). The page hands the module a terminal
// object, Module.terminal, with write(bytes, address), read(capacity) and takeKey(): the line
// discipline. A write's address in the program's memory tells the page's stream view which
// buffer wrote it. The last two answer with promises, so the program is suspended (Asyncify)
// until they are settled.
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
});
