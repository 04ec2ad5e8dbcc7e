// The shipped program, built with emscripten: a fresh instance for each run, made from the code
// compiled once as the page loaded, its terminal the run's (run.js), its folder the program's
// folder in the browser's storage, copied into emscripten's file system before main starts and
// back out of it when the run ends (emscripten_folder.js).
import { collect, fill } from './emscripten_folder.js';
import { topNames } from './run.js';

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

// An instance for run, main not started yet; onWrite() is called at each write, before it is
// shown. Its terminal is the run's, there by the time main writes.
export function instantiate(run, page, onWrite) {
  let reportExit;
  const exited = new Promise((resolve) => (reportExit = resolve));
  const module = window.createConsoleProgram({
    thisProgram: page.program,
    noInitialRun: true,
    terminal: {
      write(bytes) {
        onWrite();
        run.write(bytes);
      },
      read: (capacity) => run.read(capacity),
      takeKey: () => run.takeKey(),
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
    preRun: [loadFolder(run, page)],
    onExit: (status) => reportExit(status),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  return { module, main: () => runMain(module, exited, reportExit) };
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
