// One run of a program on the page's terminal, the shipped program's or the changed one's, in
// the same steps whichever runs it:
//
//   const run = new Run(page, { onEnd });  // page: { program, folder, terminal, consoleDemo,
//                                          //   endLine, offerToForget }
//   run.start();                           // the status unknown, a line discipline on the terminal
//   await run.takeFolder(fill);            // the folder's lock, waiting for another tab's run
//   run.running();                         // "is running"
//   run.write(bytes); run.read(capacity); run.takeKey();  // the program's terminal
//   run.keep(entries);                     // files the program closed, stored while it runs
//   await run.end(status, entries);        // its files stored, the lock released, the end said
//
// run.stop() ends it at once ("was stopped"), through run.onStop; run.hangUp() ends its
// terminal as a hang-up does, when the page runs another program in it, and the run then ends
// without a word. run.ended resolves once its files are stored and its lock released.
import { openFolder } from './storage.js';
import { LineDiscipline } from './terminal/line_discipline.js';

// The names of an entry list's top level: what the control that forgets files names.
export function topNames(entries) {
  return [...entries.keys()].filter((name) => !name.includes('/'));
}

// The end line for an ending: an exit status, 'trap' for a program that aborted, or words.
export function endText(program, ending) {
  if (typeof ending === 'number') {
    return `${program} ended with status ${ending}`;
  }
  if (ending === 'trap') {
    return `${program} ended abnormally (it aborted or threw an exception)`;
  }
  return `${program} ${ending}`;
}

// Opens the program's folder (storage.js), saying on the end line while another tab's run
// holds it.
export function openProgramFolder({ program, folder, endLine }) {
  return openFolder(folder, () => {
    endLine.textContent = `${program} waits for its run in another tab to end`;
  });
}

export class Run {
  constructor(page, { onEnd = () => {} } = {}) {
    this.page = page;
    this.onEnd = onEnd;
    this.onStop = () => {};
    this.discipline = null;
    this.folder = null;
    this.quiet = false; // the terminal hung up: another program runs in it now
    this.over = false;
    this.kept = null; // the files as the program last closed one
    this.tookInput = false; // whether the program read from the terminal or waited for a key
    this.ended = new Promise((resolve) => (this.reportEnded = resolve));
  }

  get isRunning() {
    return !this.over;
  }

  start() {
    this.page.consoleDemo.exitStatus = null;
    this.discipline = new LineDiscipline(this.page.terminal);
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
    return folder.entries;
  }

  running() {
    this.page.endLine.textContent = `${this.page.program} is running`;
  }

  write(bytes) {
    this.discipline.write(bytes);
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

  keep(entries) {
    this.kept = entries;
    this.folder?.store(entries).catch((error) => console.error(error));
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

  // Ends the run once: the files in entries (null when the run has none to give: those it last
  // kept) stored, the folder's lock released, and unless the terminal hung up, the ending shown.
  async end(ending, entries) {
    if (this.over) {
      return this.ended;
    }
    this.over = true;
    entries ??= this.kept;
    this.discipline?.close();
    if (entries !== null) {
      await this.store(entries);
      this.page.offerToForget(topNames(entries));
    }
    this.folder?.release();
    if (!this.quiet) {
      this.onEnd(this);
      this.page.consoleDemo.exitStatus = ending;
      this.page.endLine.textContent = endText(this.page.program, ending);
    }
    this.reportEnded();
    return this.ended;
  }

  async store(entries) {
    try {
      await this.folder?.store(entries);
    } catch (error) {
      console.error('the files could not be stored:', error);
    }
  }
}
