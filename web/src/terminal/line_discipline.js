// The terminal driver between the page's xterm terminal and the program, as a terminal's
// canonical mode is: typed characters are echoed and collected into a line, which Backspace
// and Ctrl-U edit, and which Enter hands to the program; Ctrl-D ends the input at the start of
// a line and hands over what was typed elsewhere. For the key wait it takes one key, unechoed.
// There are no signals: Ctrl-C, Ctrl-Z and Ctrl-\ are characters like any other. As a
// terminal's, a line holds at most 4095 bytes, and all that the program has not read yet, the
// line being edited included, at most 64 KiB: what is typed or pasted beyond them is dropped,
// and the bell rings. The program's output goes out with its control sequences' counts bounded.
//
// A lone Escape typed into a line waits for the key after it: Escape then Tab leaves the
// terminal (leave_keys.js), and the Escape is dropped as the focus goes, so that a learner
// who comes back finds the line as it was; with any other key it goes into the line before
// that key. At the key wait an Escape is a key at once, as every other.
//
// The program sees it as write(bytes), read(capacity) and takeKey(); the last two answer with
// promises, on which the program is suspended. Its parts, one job each: the line being edited
// (line_editor.js), what waits to be read (typed_ahead.js), the key wait (key_wait.js), and
// the output (bounded_output.js, columns.js).
import { BoundedOutput } from './bounded_output.js';
import { columnAfter } from './columns.js';
import { firstKey, keyLength, uneditedLines } from './key_wait.js';
import { LineEditor } from './line_editor.js';
import { END, TYPED_AHEAD_LIMIT, TypedAhead } from './typed_ahead.js';

const ENTER = 0x0d;
const LINE_FEED = 0x0a;
const BACKSPACE = 0x08;
const DELETE = 0x7f;
const KILL_LINE = 0x15; // Ctrl-U
const END_OF_INPUT = 0x04; // Ctrl-D
const ESCAPE = '\x1b';
const BELL = '\x07';
const decoder = new TextDecoder();

export class LineDiscipline {
  // terminal: what the page shows, with write(text or bytes), onData(listener), cols and rows.
  constructor(terminal) {
    this.terminal = terminal;
    this.output = new BoundedOutput(terminal.cols * terminal.rows);
    this.line = new LineEditor();
    this.echoed = ''; // the echo of what the terminal sent, shown at once
    this.dropped = false; // whether some of it did not fit in the line
    this.ready = new TypedAhead();
    this.column = 0;
    this.waitingRead = null; // { capacity, resolve }
    this.waitingKey = null; // resolve
    this.hungUp = false; // the program runs on without the terminal
    this.heldEscape = false; // a lone Escape typed into the line, until the next key
    this.onTyped = () => {}; // what waits unread changed (typedAhead)
    this.listener = terminal.onData((data) => this.receive(data));
    this.dropHeldEscape = () => (this.heldEscape = false);
    terminal.textarea?.addEventListener('blur', this.dropHeldEscape);
  }

  // Stops listening to the terminal: the program has ended.
  close() {
    this.listener.dispose();
    this.terminal.textarea?.removeEventListener('blur', this.dropHeldEscape);
  }

  // The terminal hangs up on the program, as when the page runs another program in it: what
  // the program writes is shown no more, every read from now on meets the end of the input,
  // and a key wait ends.
  hangUp() {
    this.close();
    this.hungUp = true;
    this.ready = TypedAhead.ended();
    this.handOver();
    this.endKeyWait();
  }

  // What was typed and no read has taken yet, the line being edited included, as text: what
  // the stream view shows before cin's buffer.
  typedAhead() {
    const ready = this.ready.entries.map((entry) => (entry === END ? '' : decoder.decode(entry)));
    return ready.join('') + decoder.decode(this.line.asBytes());
  }

  // The program's output: each line feed goes out as carriage return and line feed. Resolves
  // once the terminal has taken it in, for a program that must not write faster than that.
  write(bytes) {
    if (this.hungUp) {
      return Promise.resolve();
    }
    return this.show(this.output.filter(bytes).replace(/\n/g, '\r\n'));
  }

  // The next line typed (at most capacity bytes of it), or nothing at the end of input.
  read(capacity) {
    return new Promise((resolve) => {
      this.waitingRead = { capacity, resolve };
      if (this.hungUp) {
        this.ready = TypedAhead.ended();
      }
      this.handOver();
    });
  }

  // One key, unechoed: a key typed ahead and not yet read, or the next one pressed.
  takeKey() {
    return new Promise((resolve) => {
      if (!this.hungUp && !this.takeTypedKey()) {
        if (!this.heldEscape) {
          this.waitingKey = resolve;
          return;
        }
        this.heldEscape = false; // typed before the wait, it is the key
      }
      resolve();
    });
  }

  show(output) {
    this.column = columnAfter(this.column, output, this.terminal.cols);
    return new Promise((resolve) => this.terminal.write(output, resolve));
  }

  // Echoes text once all that the terminal sent is edited: one write for a whole paste.
  echo(text) {
    this.echoed += text;
    this.column = columnAfter(this.column, text, this.terminal.cols);
  }

  receive(data) {
    if (this.waitingKey !== null) {
      this.endKeyWait();
      this.keepUnedited(data.slice(firstKey(data).length));
      return;
    }
    if (data === ESCAPE && !this.heldEscape) {
      this.heldEscape = true;
      return;
    }
    if (this.heldEscape) {
      this.heldEscape = false;
      data = ESCAPE + data;
    }
    for (const character of data) {
      this.edit(character);
    }
    this.dropped = false;
    if (this.echoed !== '') {
      this.terminal.write(this.echoed);
      this.echoed = '';
    }
    this.onTyped();
  }

  endKeyWait() {
    if (this.waitingKey !== null) {
      const resolve = this.waitingKey;
      this.waitingKey = null;
      resolve();
    }
  }

  // What came with the key arrived while the terminal was out of its line mode.
  keepUnedited(rest) {
    for (const line of uneditedLines(rest, this.room())) {
      this.ready.push(line);
    }
    this.handOver();
  }

  // How many more bytes may wait unread.
  room() {
    return TYPED_AHEAD_LIMIT - this.ready.bytes - this.line.bytes;
  }

  // Rings the bell for what did not fit: once for all that this paste or key brought.
  ringForDropped() {
    if (!this.dropped) {
      this.echoed += BELL;
      this.dropped = true;
    }
  }

  edit(character) {
    const code = character.codePointAt(0);
    if (code === ENTER || code === LINE_FEED) {
      if (this.room() < 1) {
        this.ringForDropped();
        return;
      }
      this.echo('\r\n');
      this.commit([LINE_FEED]);
    } else if (code === DELETE || code === BACKSPACE) {
      this.echo(this.line.erase(1));
    } else if (code === KILL_LINE) {
      this.echo(this.line.erase(this.line.length));
    } else if (code === END_OF_INPUT) {
      if (this.line.length === 0 && this.room() < 1) {
        this.ringForDropped();
        return;
      }
      this.commit([]);
    } else {
      const echo = this.line.append(character, this.column, this.terminal.cols, this.room());
      if (echo === null) {
        this.ringForDropped();
      } else {
        this.echo(echo);
      }
    }
  }

  // Hands the line over with its ending: a line feed after Enter, nothing after Ctrl-D, which
  // at the start of a line is the end of the input.
  commit(ending) {
    const bytes = this.line.take(ending);
    this.ready.push(bytes.length > 0 ? bytes : END);
    this.handOver();
  }

  // Answers the waiting read from what is ready.
  handOver() {
    if (this.waitingRead === null || this.ready.length === 0) {
      return;
    }
    const { capacity, resolve } = this.waitingRead;
    this.waitingRead = null;
    resolve(this.ready.take(capacity));
  }

  // Takes the first key of what was typed ahead, handed over or still being edited, as a
  // terminal leaving its line mode makes all of it readable; false when nothing was typed.
  takeTypedKey() {
    if (this.ready.length > 0) {
      const first = this.ready.shift();
      if (first !== END && first.length > keyLength(first)) {
        this.ready.unshift(first.subarray(keyLength(first)));
      }
      return true;
    }
    if (this.line.length > 0) {
      this.line.dropFirst(keyLength(this.line.asBytes()));
      return true;
    }
    return false;
  }
}
