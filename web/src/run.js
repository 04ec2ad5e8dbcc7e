// One run of a program on the page's terminal, the shipped program's or the changed one's, in
// the same steps whichever runs it:
//
//   const run = new Run(page, { onEnd, says });  // page: { program, folder, terminal,
//                                          //   consoleDemo, endLine, programLine, offerToForget,
//                                          //   streamView }
//   run.start();                           // the status unknown, a line discipline on the
//                                          //   terminal, the program line saying which it runs
//   await run.takeFolder(fill);            // the folder's lock, waiting for another tab's run
//   run.running();                         // "is running"
//   run.write(bytes); run.read(capacity); run.takeKey();  // the program's terminal (write
//                                          //   resolves once the terminal took the bytes in)
//   run.streams(moments, latest);          // the streams at its calls (stream_table.js)
//   await run.step(step);                  // paused after a stream operation: 'next' or
//                                          //   'continue' (stream_view.js)
//   run.keep(changes);                     // what a close changed, stored while it runs
//   await run.end(status, changes);        // its files stored, the lock released, the end said
//
// changes are as storage.js keeps them: { put, remove }, or with clear, the whole folder. A
// store that fails is a failure of the run: its end writes what was not kept and why on the
// terminal, as a program's error, and a status of 0 becomes 1; run.onNotKept is told at once.
//
// run.stop() ends it at once ("was stopped"), through run.onStop; run.hangUp() ends its
// terminal as a hang-up does, when the page runs another program in it, and the run then ends
// without a word. run.ended resolves once its files are stored and its lock released.
import { openFolder, reasonOf } from './storage.js';
import { LineDiscipline } from './terminal/line_discipline.js';

// The names of an entry list's top level: what the control that forgets files names.
export function topNames(entries) {
  return [...entries.keys()].filter((name) => !name.includes('/'));
}

// The end lines of a run that did not exit (run_worker.js tells them apart).
const ABNORMAL_ENDS = {
  trap: 'ended abnormally (it aborted or threw an exception)',
  stack: 'ended abnormally: its stack is full (a recursion too deep, or one without end)',
  memory: 'ended abnormally: it ran out of memory',
};

// The end line for an ending: an exit status, an abnormal end, or words.
export function endText(program, ending) {
  if (typeof ending === 'number') {
    return `${program} ended with status ${ending}`;
  }
  return `${program} ${ABNORMAL_ENDS[ending] ?? ending}`;
}

// Opens the program's folder (storage.js), saying on the end line while another tab's run
// holds it.
export function openProgramFolder({ program, folder, endLine }) {
  return openFolder(folder, () => {
    endLine.textContent = `${program} waits for its run in another tab to end`;
  });
}

export class Run {
  // says: which program the terminal runs, in a sentence, for the page's program line.
  constructor(page, { onEnd = () => {}, says = null } = {}) {
    this.page = page;
    this.onEnd = onEnd;
    this.says = says;
    this.onStop = () => {};
    this.discipline = null;
    this.folder = null;
    this.quiet = false; // the terminal hung up: another program runs in it now
    this.over = false;
    this.tookInput = false; // whether the program read from the terminal or waited for a key
    this.onNotKept = () => {};
    this.names = new Set(); // the folder's top names, as the run left them
    this.ended = new Promise((resolve) => (this.reportEnded = resolve));
  }

  get isRunning() {
    return !this.over;
  }

  start() {
    if (this.says !== null && this.page.programLine) {
      this.page.programLine.textContent = this.says;
    }
    this.page.consoleDemo.exitStatus = null;
    this.discipline = new LineDiscipline(this.page.terminal);
    const view = this.page.streamView;
    view.reset();
    view.typedAhead = () => this.discipline.typedAhead();
    this.discipline.onTyped = () => view.typed();
  }

  streams(moments, latest) {
    if (!this.quiet) {
      this.page.streamView.receive(moments, latest);
    }
  }

  step(step) {
    return this.page.streamView.pause(step);
  }

  // Takes the program's folder and fills the run's copy with fill(entries); resolves to the
  // entries, or to null for a run stopped while it waited. A run whose files could not be
  // filled in stores none.
  async takeFolder(fill = () => {}) {
    const folder = await openProgramFolder(this.page);
    if (this.over) {
      folder.release();
      return null;
    }
    try {
      fill(folder.entries);
    } catch (error) {
      folder.release();
      throw error;
    }
    this.folder = folder;
    this.names = new Set(topNames(folder.entries));
    folder.onFailure = (failure) => this.onNotKept(failure);
    return folder.entries;
  }

  running() {
    this.page.endLine.textContent = `${this.page.program} is running`;
  }

  write(bytes) {
    return this.discipline.write(bytes);
  }

  read(capacity) {
    this.tookInput = true;
    return this.discipline.read(capacity);
  }

  // The key wait is said on the end line (a live region), since nothing on the screen shows it.
  async takeKey() {
    this.tookInput = true;
    this.page.endLine.textContent = `${this.page.program} is waiting for a key`;
    await this.discipline.takeKey();
    if (!this.over) {
      this.running();
    }
  }

  keep(changes) {
    if (changes.clear) {
      this.names.clear();
    }
    for (const name of changes.remove) {
      this.names.delete(name);
    }
    for (const name of changes.put.keys()) {
      this.names.add(name.split('/')[0]);
    }
    this.folder?.keep(changes);
  }

  hangUp() {
    this.quiet = true;
    this.discipline?.hangUp();
  }

  stop() {
    if (this.over) {
      return this.ended;
    }
    this.onStop();
    return this.end('was stopped', null);
  }

  // Ends the run once: the last changes stored (null when the run has none to give), the
  // folder's lock released, and unless the terminal hung up, the ending shown.
  async end(ending, changes) {
    if (this.over) {
      return this.ended;
    }
    this.over = true;
    this.discipline?.close();
    let failure = null;
    if (this.folder !== null) {
      if (changes !== null) {
        this.keep(changes);
      }
      failure = await this.folder.kept();
      this.page.offerToForget([...this.names]);
      this.folder.release();
    }
    if (failure !== null) {
      ending = this.notKept(failure, ending);
    }
    if (!this.quiet) {
      this.page.streamView.ended();
      this.onEnd(this);
      this.page.consoleDemo.exitStatus = ending;
      this.page.endLine.textContent =
        endText(this.page.program, ending) + (failure === null ? '' : notKeptText(failure));
    }
    this.reportEnded();
    return this.ended;
  }

  // Says on the terminal what was not kept and why, as the program's own error would be; the
  // ending, a status of 0 made 1.
  notKept(failure, ending) {
    console.error('the files could not be stored:', failure.error);
    if (!this.quiet) {
      const names = failure.names.join(', ');
      this.page.terminal.write(`${this.page.program}: ${names}: ${reasonOf(failure.error)}\r\n`);
    }
    return ending === 0 ? 1 : ending;
  }

  // Stores the whole folder now, as it is in entries (while the run holds the folder).
  async store(entries) {
    this.keep({ clear: true, put: entries, remove: [] });
    return this.folder?.kept();
  }
}

// "; TEXT was not kept", for the end line.
function notKeptText({ names }) {
  return `; ${names.join(', ')} ${names.length === 1 ? 'was' : 'were'} not kept`;
}
