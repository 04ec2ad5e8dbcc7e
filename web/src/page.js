// A program's page: its terminal, one run of the program in it at a time, the line that tells
// how the run ended, "Run again", and the program's folder, kept in the browser's storage, with
// a control to forget its files once it has any.
//
// For tests the page keeps window.consoleDemo = { terminal, exitStatus }: the xterm Terminal,
// and null while the program runs, then its exit status.
import { LineDiscipline } from './line_discipline.js';

const program = document.body.dataset.program;
// Each program's files live in a folder of its own, which is also its IndexedDB database.
const folder = '/' + program;

const endLine = document.getElementById('end-line');
const runAgain = document.getElementById('run-again');
const forget = document.getElementById('forget');

let last = null; // the module of the current or last run
let firstOutputMarked = false; // for the benchmark: when the first run first wrote

// Loads what the folder held at the end of the last run, before main starts.
function mountStorage(module) {
  const FS = module.FS;
  FS.mkdir(folder);
  FS.mount(FS.filesystems.IDBFS, {}, folder);
  FS.chdir(folder);
  module.addRunDependency('storage');
  FS.syncfs(true, (error) => {
    if (error) {
      console.error('the stored files could not be read:', error);
    }
    module.removeRunDependency('storage');
  });
}

function saveStorage(module) {
  return new Promise((resolve) => {
    module.FS.syncfs(false, (error) => {
      if (error) {
        console.error('the files could not be stored:', error);
      }
      resolve();
    });
  });
}

// A fresh instance of the program, made from the code compiled once as the page loaded, with
// its stored files loaded; main is not started yet. Its terminal is the run's line discipline,
// there by the time main writes.
function instantiate() {
  const instance = { discipline: null };
  instance.exited = new Promise((resolve) => (instance.reportExit = resolve));
  instance.module = window.createConsoleProgram({
    thisProgram: program,
    noInitialRun: true,
    terminal: {
      write(bytes) {
        if (!firstOutputMarked) {
          performance.mark('first-output');
          firstOutputMarked = true;
        }
        instance.discipline.write(bytes);
      },
      read: (capacity) => instance.discipline.read(capacity),
      takeKey: () => instance.discipline.takeKey(),
    },
    instantiateWasm(imports, receive) {
      window.programCode
        .then((code) => WebAssembly.instantiate(code, imports))
        .then((made) => receive(made))
        .catch((error) => {
          // Opened as a file, or from a host that does not have the program's .wasm.
          console.error(error);
          endLine.textContent = `${program} could not be loaded: ${error}`;
        });
      return {};
    },
    preRun: [mountStorage],
    onExit: (status) => instance.reportExit(status),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  return instance;
}

// The first instance is made while the terminal loads.
const first = instantiate();
const { Terminal } = await import('./xterm.mjs');

const terminal = new Terminal({
  cols: 80,
  rows: 24,
  cursorBlink: true,
  fontFamily: 'monospace',
  fontSize: 14,
  scrollback: 1000,
});
terminal.open(document.getElementById('terminal'));
terminal.focus();

const consoleDemo = { terminal, exitStatus: null };
window.consoleDemo = consoleDemo;

function isExit(error) {
  return error && error.name === 'ExitStatus';
}

// One run on the same terminal. main returns through Asyncify's promise, and exit then runs
// what a program runs after main (the static destructors, the end-of-run check) and reports
// the status.
async function run(instance) {
  runAgain.disabled = true;
  consoleDemo.exitStatus = null;
  endLine.textContent = `${program} is running`;
  instance.discipline = new LineDiscipline(terminal);
  const module = await instance.module;
  last = module;
  offerToForget(module);
  try {
    const status = await module.ccall('main', 'number', [], [], { async: true });
    module._exit(status);
  } catch (error) {
    if (!isExit(error)) {
      console.error(error);
      instance.reportExit(`failed: ${error}`);
    }
  }
  const status = await instance.exited;
  instance.discipline.close();
  await saveStorage(module);
  offerToForget(module);
  consoleDemo.exitStatus = status;
  endLine.textContent =
    typeof status === 'number' ? `${program} ended with status ${status}` : `${program} ${status}`;
  // The focus stays on the terminal, which no longer listens: keys typed after the end, as
  // after a program's end at a terminal, start nothing.
  runAgain.disabled = false;
}

function storedFiles(module) {
  return module.FS.readdir(folder).filter((name) => name !== '.' && name !== '..');
}

// The control names the files it would forget, and is there only when there are some.
function offerToForget(module) {
  const names = storedFiles(module);
  forget.hidden = names.length === 0;
  forget.textContent = `Forget ${names.join(', ')}`;
}

// Forgets the stored files: removed from the folder of the current run, which is then stored.
async function forgetFiles() {
  for (const name of storedFiles(last)) {
    last.FS.unlink(`${folder}/${name}`);
  }
  await saveStorage(last);
  offerToForget(last);
  terminal.focus();
}

// Each run starts on a clean terminal, as the first did.
runAgain.addEventListener('click', () => {
  terminal.reset();
  terminal.focus();
  run(instantiate());
});
forget.addEventListener('click', forgetFiles);

run(first);
