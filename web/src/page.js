// A program's page: its terminal, one run of the program in it at a time (run.js), the line
// that tells how the run ended, "Run again", and the program's folder, kept in the browser's
// storage, with a control to forget its files once it has any.
//
// For tests the page keeps window.consoleDemo = { terminal, exitStatus, streamView, paused }: the
// xterm Terminal; null while the program runs, then its exit status; the streams' latest state
// beside the terminal, [{ name, unread, pending, position }] (stream_view.js); and on the edit
// page, step by step, the pause the run is in, { operation, stream, state, file, line, count },
// or null.
import { collect, empty } from './emscripten_folder.js';
import { openProgramFolder, Run } from './run.js';
import { hasKeptSources } from './kept_sources.js';
import { instantiate } from './shipped_program.js';
import { StreamView } from './stream_view.js';
import { boundLiveRegion } from './terminal/live_region.js';
import { leaveOnEscapeTab } from './terminal/leave_keys.js';
import { followTheme } from './theme.js';

const program = document.body.dataset.program;
const endLine = document.getElementById('end-line');
const runAgain = document.getElementById('run-again');
const forget = document.getElementById('forget');

// What a run needs of the page; the terminal and window.consoleDemo once they are made.
const page = {
  program,
  // Each program's files live in a folder of its own, which is also its IndexedDB database.
  folder: '/' + program,
  terminal: null,
  consoleDemo: null,
  endLine,
  programLine: document.getElementById('terminal-program'),
  offerToForget,
  streamView: null,
};

let current = null; // the shipped program's current or last run: { run, instance }
let editing = null; // the edit page's setup, once Edit was pressed
let firstOutputMarked = false; // for the benchmark: when the first run first wrote

function markFirstOutput() {
  if (!firstOutputMarked) {
    performance.mark('first-output');
    firstOutputMarked = true;
  }
}

// A fresh run of the program, its instance made and its stored files loading; main is not
// started yet.
function prepare() {
  const run = new Run(page, { onEnd: () => (runAgain.disabled = false), says: shippedLine() });
  current = { run, instance: instantiate(run, page, markFirstOutput) };
  return current;
}

// Which program the terminal runs: before Edit, the shipped one, and whether changes made
// earlier are kept for Edit to open.
function shippedLine() {
  const line = `The terminal runs ${program} as shipped.`;
  if (editing === null && hasKeptSources(program)) {
    return `${line} Your changes to it are kept in this browser: Edit opens them.`;
  }
  return line;
}

// The first instance is made while the terminal loads.
const first = prepare();
const { Terminal } = await import('./xterm.mjs');

const terminal = new Terminal({
  cols: 80,
  rows: 24,
  cursorBlink: true,
  fontFamily: 'monospace',
  fontSize: 14,
  scrollback: 1000,
  // The program's rows, mirrored into the accessibility tree, are what a screen reader reads.
  screenReaderMode: true,
});
followTheme(terminal);
leaveOnEscapeTab(terminal);
terminal.open(document.getElementById('terminal'));
boundLiveRegion(terminal);
// The line beside the terminal says how to leave it.
terminal.textarea.setAttribute('aria-describedby', 'keys-help');
terminal.focus();

const streamView = new StreamView(document.querySelector('.console'));
const consoleDemo = {
  terminal,
  exitStatus: null,
  streamView: () => streamView.state(),
  paused: () => streamView.paused,
  // For the benchmark of the view's cost: runs from the next on are not watched.
  watchStreams: (on) => (streamView.watching = on),
};
window.consoleDemo = consoleDemo;
Object.assign(page, { terminal, consoleDemo, streamView });

// Editing the program, where the browser can run what it compiles (JavaScript Promise
// Integration): the editor, the compiler and their module are fetched only when Edit is
// pressed (edit.js); elsewhere the page stays as it is, and says which browsers can edit.
const editButton = document.getElementById('edit');
const canEdit =
  typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
consoleDemo.edit = () => {
  if (!canEdit) {
    return Promise.reject(new Error('this browser cannot run a program compiled in the page'));
  }
  editing ??= import('./edit.js')
    .then(({ startEditing }) => {
      page.programLine.textContent = `The terminal runs ${program} as shipped.`; // Edit opened
      return startEditing({ ...page, runAgain, forget, endShippedRun });
    })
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
if (location.hash.startsWith('#share=')) {
  import('./link_line.js')
    .then(({ sayLinkedProgram }) => sayLinkedProgram(program, canEdit))
    .catch((error) => console.error('the link could not be read:', error));
}

// One run on the same terminal. Its files are stored before the status is shown, and the
// folder's lock released. The focus stays on the terminal, which no longer listens after the
// end: keys typed then, as after a program's end at a terminal, start nothing.
async function runShipped({ run, instance }) {
  runAgain.disabled = true;
  run.start();
  const module = await instance.module;
  run.running();
  const status = await instance.main();
  await run.end(status, { clear: true, put: collect(module.FS, page.folder), remove: [] });
}

// Ends the shipped program's run, if it is still running, as a terminal that hangs up ends it
// (its reads meet the end of the input); resolves once its files are stored and its folder's
// lock released.
async function endShippedRun() {
  if (current === null || !current.run.isRunning) {
    return;
  }
  current.run.hangUp();
  await current.run.ended;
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
    const { run, instance } = current;
    if (run.isRunning && run.folder !== null) {
      const module = await instance.module;
      empty(module.FS, page.folder);
      await run.store(collect(module.FS, page.folder));
    } else {
      await forgetStored(run);
    }
    offerToForget([]);
  } catch (error) {
    console.error('the files could not be forgotten:', error);
  } finally {
    forget.disabled = false;
    terminal.focus();
  }
}

async function forgetStored(run) {
  const line = endLine.textContent;
  const opened = await openProgramFolder(page);
  try {
    await opened.store(new Map());
  } finally {
    opened.release();
  }
  if (endLine.textContent !== line && !run.isRunning) {
    endLine.textContent = line; // the line the wait replaced
  }
}

// Each run starts on a clean terminal, as the first did.
runAgain.addEventListener('click', () => {
  terminal.reset();
  terminal.focus();
  runShipped(prepare());
});
forget.addEventListener('click', forgetFiles);

runShipped(first);
