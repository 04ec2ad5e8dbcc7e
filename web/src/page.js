// A program's page: its terminal, one run of the program in it at a time, the line that tells
// how the run ended, "Run again", and the program's folder, kept in the browser's storage, with
// a control to forget its files once it has any.
//
// For tests the page keeps window.consoleDemo = { terminal, exitStatus }: the xterm Terminal,
// and null while the program runs, then its exit status.
import { LineDiscipline } from './line_discipline.js';
import { openFolder } from './storage.js';

const program = document.body.dataset.program;
// Each program's files live in a folder of its own, which is also its IndexedDB database.
const folder = '/' + program;

const endLine = document.getElementById('end-line');
const runAgain = document.getElementById('run-again');
const forget = document.getElementById('forget');

let current = null; // the current or last run
let firstOutputMarked = false; // for the benchmark: when the first run first wrote

// The program's folder, as emscripten's file system holds it for a run. The page is the owner
// of the folder and of everything in it, so it fills and reads the folder whatever the
// entries' permission bits say.
function asOwner(FS, work) {
  const checked = FS.ignorePermissions;
  FS.ignorePermissions = true;
  try {
    return work();
  } finally {
    FS.ignorePermissions = checked;
  }
}

// Makes the stored entries in the run's empty folder: each folder before what it holds, and
// the bits and times last, children first, so that making a child changes neither.
function fill(FS, entries) {
  const names = [...entries.keys()].sort();
  asOwner(FS, () => {
    for (const name of names) {
      const { mode, contents, target } = entries.get(name);
      const path = `${folder}/${name}`;
      if (FS.isDir(mode)) {
        FS.mkdir(path);
      } else if (FS.isLink(mode)) {
        FS.symlink(target, path);
      } else {
        FS.writeFile(path, contents);
      }
    }
    for (const name of names.reverse()) {
      const { mode, timestamp } = entries.get(name);
      if (!FS.isLink(mode)) {
        FS.chmod(`${folder}/${name}`, mode);
        FS.utime(`${folder}/${name}`, timestamp.getTime(), timestamp.getTime());
      }
    }
  });
}

// The entries of the run's folder, to store: files, folders and symbolic links.
function collect(FS, path = folder, prefix = '', entries = new Map()) {
  asOwner(FS, () => {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') {
        continue;
      }
      const child = `${path}/${name}`;
      const { mode, mtime } = FS.lstat(child);
      const entry = { mode, timestamp: mtime };
      if (FS.isDir(mode)) {
        entries.set(prefix + name, entry);
        collect(FS, child, `${prefix}${name}/`, entries);
      } else if (FS.isLink(mode)) {
        entries.set(prefix + name, { ...entry, target: FS.readlink(child) });
      } else if (FS.isFile(mode)) {
        entries.set(prefix + name, { ...entry, contents: FS.readFile(child) });
      }
    }
  });
  return entries;
}

// Removes everything the run's folder holds.
function empty(FS, path = folder) {
  asOwner(FS, () => {
    for (const name of FS.readdir(path)) {
      const child = `${path}/${name}`;
      if (name === '.' || name === '..') {
        continue;
      }
      if (FS.isDir(FS.lstat(child).mode)) {
        empty(FS, child);
        FS.rmdir(child);
      } else {
        FS.unlink(child);
      }
    }
  });
}

function topNames(entries) {
  return [...entries.keys()].filter((name) => !name.includes('/'));
}

const waitingLine = () =>
  (endLine.textContent = `${program} waits for its run in another tab to end`);

// Before main starts: takes the folder's lock, waiting for another tab's run to end, and fills
// the run's folder with what the last run of any tab left in it. The lock is kept until the
// run's files are stored.
function loadFolder(instance) {
  return (module) => {
    const FS = module.FS;
    FS.mkdir(folder);
    FS.chdir(folder);
    module.addRunDependency('storage');
    openFolder(folder, waitingLine)
      .then((opened) => {
        try {
          fill(FS, opened.entries);
        } catch (error) {
          opened.release(); // a run that could not have its files stores none
          throw error;
        }
        instance.folder = opened;
        offerToForget(topNames(opened.entries));
      })
      .catch((error) => console.error('the stored files could not be read:', error))
      .finally(() => module.removeRunDependency('storage'));
  };
}

// Stores what the run's folder holds, under the lock the run took.
async function storeFolder(instance, module) {
  const entries = collect(module.FS);
  try {
    await instance.folder?.store(entries);
  } catch (error) {
    console.error('the files could not be stored:', error);
  }
  return entries;
}

// A fresh instance of the program, made from the code compiled once as the page loaded, with
// its stored files loaded; main is not started yet. Its terminal is the run's line discipline,
// there by the time main writes.
function instantiate() {
  const instance = { discipline: null, folder: null, running: true };
  instance.finished = new Promise((resolve) => (instance.reportFinished = resolve));
  current = instance;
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
    preRun: [loadFolder(instance)],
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

// Editing the program, where the browser can run what it compiles (JavaScript Promise
// Integration): the editor, the compiler and their module are fetched only when Edit is
// pressed (edit.js); elsewhere the page stays as it is, and says which browsers can edit.
const editButton = document.getElementById('edit');
const canEdit =
  typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
let editing = null;
consoleDemo.edit = () => {
  if (!canEdit) {
    return Promise.reject(new Error('this browser cannot run a program compiled in the page'));
  }
  editing ??= import('./edit.js')
    .then(({ startEditing }) =>
      startEditing({
        program,
        folder,
        terminal,
        consoleDemo,
        endLine,
        runAgain,
        forget,
        endShippedRun,
        offerToForget,
      }),
    )
    .catch((error) => {
      editing = null; // Edit may be pressed again
      throw error;
    });
  return editing;
};
if (canEdit) {
  editButton.hidden = false;
  editButton.addEventListener('click', () => {
    editButton.disabled = true;
    consoleDemo.edit().catch((error) => {
      console.error(error);
      editButton.disabled = false;
    });
  });
} else {
  document.getElementById('cannot-edit').hidden = false;
}

function isExit(error) {
  return error && error.name === 'ExitStatus';
}

// One run on the same terminal. main returns through Asyncify's promise, and exit then runs
// what a program runs after main (the static destructors, the end-of-run check) and reports
// the status. Its files are stored before the status is shown, and the folder's lock released.
async function run(instance) {
  runAgain.disabled = true;
  consoleDemo.exitStatus = null;
  instance.discipline = new LineDiscipline(terminal);
  const module = await instance.module;
  endLine.textContent = `${program} is running`;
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
  offerToForget(topNames(await storeFolder(instance, module)));
  instance.running = false;
  instance.folder?.release();
  instance.reportFinished();
  if (instance.hungUp) {
    return; // the edit page runs the terminal now
  }
  consoleDemo.exitStatus = status;
  endLine.textContent =
    typeof status === 'number' ? `${program} ended with status ${status}` : `${program} ${status}`;
  // The focus stays on the terminal, which no longer listens: keys typed after the end, as
  // after a program's end at a terminal, start nothing.
  runAgain.disabled = false;
}

// Ends the shipped program's run, if it is still running, as a terminal that hangs up ends it
// (its reads meet the end of the input); resolves once its files are stored and its folder's
// lock released.
async function endShippedRun() {
  const instance = current;
  if (instance === null || !instance.running) {
    return;
  }
  instance.hungUp = true;
  instance.discipline?.hangUp();
  await instance.finished;
}

// The control names the files it would forget, and is there only when there are some.
function offerToForget(names) {
  forget.hidden = names.length === 0;
  forget.textContent = `Forget ${names.join(', ')}`;
}

// Forgets the stored files, whatever they are: during a run, from its folder, which is then
// stored under the run's lock (a file the program has open stays open, as on a disk); between
// runs, from storage, under the lock as a run takes it.
async function forgetFiles() {
  forget.disabled = true;
  try {
    const instance = current;
    if (instance.running && instance.folder !== null) {
      const module = await instance.module;
      empty(module.FS);
      await storeFolder(instance, module);
    } else {
      const line = endLine.textContent;
      const opened = await openFolder(folder, waitingLine);
      try {
        await opened.store(new Map());
      } finally {
        opened.release();
      }
      if (endLine.textContent !== line && !instance.running) {
        endLine.textContent = line; // the line the wait replaced
      }
    }
    offerToForget([]);
  } catch (error) {
    console.error('the files could not be forgotten:', error);
  } finally {
    forget.disabled = false;
    terminal.focus();
  }
}

// Each run starts on a clean terminal, as the first did.
runAgain.addEventListener('click', () => {
  terminal.reset();
  terminal.focus();
  run(instantiate());
});
forget.addEventListener('click', forgetFiles);

run(first);
