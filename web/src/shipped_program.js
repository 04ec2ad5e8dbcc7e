// The shipped program, built with emscripten: a fresh instance for each run, made from the code
// compiled once as the page loaded, its terminal the run's (run.js), its folder the program's
// folder in the browser's storage, copied into emscripten's file system before main starts and
// back out of it when the run ends (emscripten_folder.js).
import { collect, fill } from './emscripten_folder.js';
import { topNames } from './run.js';
import { StreamTable, StreamWatch } from './stream_table.js';

function isExit(error) {
  return error && error.name === 'ExitStatus';
}

// Before main starts: takes the folder's lock, waiting for another tab's run to end, and fills
// the run's folder with what the last run of any tab left in it. The lock is kept until the
// run's files are stored.
function loadFolder(run, page) {
  return (module) => {
    const FS = module.FS;
    FS.mkdir(page.folder);
    FS.chdir(page.folder);
    module.addRunDependency('storage');
    run
      .takeFolder((entries) => fill(FS, page.folder, entries))
      .then((entries) => entries && page.offerToForget(topNames(entries)))
      .catch((error) => console.error('the stored files could not be read:', error))
      .finally(() => module.removeRunDependency('storage'));
  };
}

// The streams' state at each of the program's calls to the system, for the page's stream view
// (stream_table.js): the terminal's calls are watched where the module makes them, and the
// file system's through the calls of emscripten's FS that its system calls go through.
function streamWatch(run) {
  let module = null;
  // Only the program's own calls: the page fills and reads its folder through FS too.
  let active = false;
  const files = (fd) => {
    const node = module.FS.getStream(fd)?.node;
    if (node === undefined || !module.FS.isFile(node.mode)) {
      return undefined;
    }
    const position = module.FS.getStream(fd).position;
    const contents = node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array();
    return { position, contents };
  };
  const table = new StreamTable(
    () => module.HEAPU8.buffer,
    () => module._platform_stream_table,
    files,
  );
  const watch = new StreamWatch(table, (moments, latest) => run.streams(moments, latest));
  const watchFiles = (made) => {
    module = made;
    const FS = made.FS;
    const { read, write, llseek, close } = FS;
    const watched =
      (name, call) =>
      (...args) => {
        if (active) {
          watch.call(name);
        }
        return call.apply(FS, args);
      };
    FS.read = watched('read', read);
    FS.llseek = watched('seek', llseek);
    FS.close = watched('close', close);
    FS.write = (stream, buffer, offset, length, ...rest) => {
      if (!active || buffer !== made.HEAP8) {
        return write.call(FS, stream, buffer, offset, length, ...rest);
      }
      table.noteWrite(stream.fd, offset, length);
      watch.call('write');
      try {
        return write.call(FS, stream, buffer, offset, length, ...rest);
      } finally {
        table.writeDone();
      }
    };
  };
  const activate = (on) => {
    active = on;
    if (on) {
      // Hidden, the view is read only when the program waits or ends, or is shown again.
      const view = run.page.streamView;
      watch.quiet = !view.shown;
      view.onShown = (shown) => watch.setQuiet(!shown);
    }
  };
  return { table, watch, watchFiles, activate };
}

// An instance for run, main not started yet; onWrite() is called at each write, before it is
// shown. Its terminal is the run's, there by the time main writes.
export function instantiate(run, page, onWrite) {
  let reportExit;
  const exited = new Promise((resolve) => (reportExit = resolve));
  const { table, watch, watchFiles, activate } = streamWatch(run);
  const module = window.createConsoleProgram({
    thisProgram: page.program,
    noInitialRun: true,
    terminal: {
      write(bytes, address) {
        onWrite();
        table.noteWrite(1, address, bytes.length);
        watch.call('write');
        table.writeDone();
        run.write(bytes);
      },
      read(capacity) {
        watch.call('read');
        watch.flush(); // the program waits here: the view shows where
        return run.read(capacity).then((line) => {
          table.noteRead(0, line.length);
          return line;
        });
      },
      takeKey() {
        watch.call('key');
        watch.flush();
        return run.takeKey();
      },
    },
    instantiateWasm(imports, receive) {
      window.programCode
        .then((code) => WebAssembly.instantiate(code, imports))
        .then((made) => receive(made))
        .catch((error) => {
          // Opened as a file, or from a host that does not have the program's .wasm.
          console.error(error);
          page.endLine.textContent = `${page.program} could not be loaded: ${error}`;
        });
      return {};
    },
    preRun: [watchFiles, loadFolder(run, page)],
    onExit: (status) => {
      watch.call('exit');
      watch.flush();
      activate(false);
      reportExit(status);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  const main = () => {
    activate(true);
    return runMain(module, exited, reportExit);
  };
  return { module, main };
}

// main returns through Asyncify's promise, and exit then runs what a program runs after main
// (the static destructors, the end-of-run check) and reports the status, or how the program
// failed.
async function runMain(loading, exited, reportExit) {
  const module = await loading;
  try {
    const status = await module.ccall('main', 'number', [], [], { async: true });
    module._exit(status);
  } catch (error) {
    if (!isExit(error)) {
      console.error(error);
      reportExit(`failed: ${error}`);
    }
  }
  return exited;
}
