// The terminal driver between the page's xterm terminal and the program, as a terminal's
// canonical mode is: typed characters are echoed and collected into a line, which Backspace
// and Ctrl-U edit, and which Enter hands to the program; Ctrl-D ends the input at the start of
// a line and hands over what was typed elsewhere. For the key wait it takes one key, unechoed.
// There are no signals: Ctrl-C, Ctrl-Z and Ctrl-\ are characters like any other. As a
// terminal's, a line holds at most 4095 bytes, and all that the program has not read yet, the
// line being edited included, at most 64 KiB: what is typed or pasted beyond them is dropped,
// and the bell rings. The program's output goes out with its control sequences' counts bounded
// (bounded_output.js).
//
// The program sees it as write(bytes), read(capacity) and takeKey(); the last two answer with
// promises, on which the program is suspended.

import { BoundedOutput } from './bounded_output.js';

const ENTER = 0x0d;
const LINE_FEED = 0x0a;
const BACKSPACE = 0x08;
const DELETE = 0x7f;
const KILL_LINE = 0x15; // Ctrl-U
const END_OF_INPUT = 0x04; // Ctrl-D
const TAB = 0x09;
const ESCAPE = 0x1b;
const TAB_WIDTH = 8;
const BELL = '\x07';
const LINE_LIMIT = 4095; // bytes of a line, its line feed apart
const TYPED_AHEAD_LIMIT = 64 * 1024; // bytes not yet read, the line being edited included

// A Ctrl-D at the start of a line: the read that meets it returns nothing.
const END = Symbol('end of input');

// What Enter or Ctrl-D handed over and no read has taken yet, in the order typed, with the
// bytes it holds (a Ctrl-D counts one), so that a paste of many lines has a bound too.
class TypedAhead {
  constructor() {
    this.entries = [];
    this.bytes = 0;
  }

  get length() {
    return this.entries.length;
  }

  push(entry) {
    this.entries.push(entry);
    this.bytes += TypedAhead.size(entry);
  }

  unshift(entry) {
    this.entries.unshift(entry);
    this.bytes += TypedAhead.size(entry);
  }

  shift() {
    const entry = this.entries.shift();
    this.bytes -= TypedAhead.size(entry);
    return entry;
  }

  // Nothing but the end of the input: what every read meets once the terminal hangs up.
  static ended() {
    const ready = new TypedAhead();
    ready.push(END);
    return ready;
  }

  static size(entry) {
    return entry === END ? 1 : entry.length;
  }
}

const encoder = new TextEncoder();

// How many bytes UTF-8 takes for the character with this code.
function utf8Length(code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

function isControl(code) {
  return code < 0x20 || code === DELETE;
}

// The first key of what the terminal sent: a whole escape sequence (the terminal sends each
// cursor, function or Alt key at once), or one character.
function firstKey(data) {
  if (data.charCodeAt(0) === ESCAPE) {
    return data;
  }
  return String.fromCodePoint(data.codePointAt(0));
}

// The length of the key that starts bytes: an escape sequence with its introducer and final
// byte, a character's UTF-8 bytes, or a single byte.
function keyLength(bytes) {
  if (bytes[0] === ESCAPE && (bytes[1] === 0x5b || bytes[1] === 0x4f)) {
    let end = 2;
    while (end < bytes.length && (bytes[end] < 0x40 || bytes[end] > 0x7e)) {
      end += 1;
    }
    return Math.min(end + 1, bytes.length);
  }
  let length = 1;
  while (length < bytes.length && (bytes[length] & 0xc0) === 0x80) {
    length += 1;
  }
  return length;
}

// Where the cursor stands after text: the column, for the width of an echoed tab.
function columnAfter(column, text, width) {
  let escape = false;
  for (let i = 0; i < text.length; i += 1) {
    const byte = text.charCodeAt(i);
    if (escape) {
      // A control sequence ends at its final byte; cursor home (ESC [ H) is column 0.
      if (byte >= 0x40 && byte <= 0x7e && byte !== 0x5b) {
        escape = false;
        if (byte === 0x48) {
          column = 0;
        }
      }
    } else if (byte === ESCAPE) {
      escape = true;
    } else if (byte === ENTER || byte === LINE_FEED) {
      column = 0;
    } else if (byte === BACKSPACE) {
      column = Math.max(0, column - 1);
    } else if (byte === TAB) {
      column = Math.min(width - 1, (Math.floor(column / TAB_WIDTH) + 1) * TAB_WIDTH);
    } else if (byte >= 0x20 && (byte < 0xdc00 || byte > 0xdfff)) {
      // one column for a character, not two for one written as a surrogate pair
      column = column + 1 >= width ? 0 : column + 1;
    }
  }
  return column;
}

export class LineDiscipline {
  // terminal: what the page shows, with write(text or bytes), onData(listener), cols and rows.
  constructor(terminal) {
    this.terminal = terminal;
    this.output = new BoundedOutput(terminal.cols * terminal.rows);
    this.line = []; // the characters being edited: { bytes, width }
    this.lineBytes = 0;
    this.echoed = ''; // the echo of what the terminal sent, shown at once
    this.dropped = false; // whether some of it did not fit in the line
    this.ready = new TypedAhead();
    this.column = 0;
    this.waitingRead = null; // { capacity, resolve }
    this.waitingKey = null; // resolve
    this.hungUp = false; // the program runs on without the terminal
    this.listener = terminal.onData((data) => this.receive(data));
  }

  // Stops listening to the terminal: the program has ended.
  close() {
    this.listener.dispose();
  }

  // The terminal hangs up on the program, as when the page runs another program in it: what
  // the program writes is shown no more, every read from now on meets the end of the input,
  // and a key wait ends.
  hangUp() {
    this.close();
    this.hungUp = true;
    this.ready = TypedAhead.ended();
    this.handOver();
    if (this.waitingKey !== null) {
      const resolve = this.waitingKey;
      this.waitingKey = null;
      resolve();
    }
  }

  // The program's output: each line feed goes out as carriage return and line feed.
  write(bytes) {
    if (this.hungUp) {
      return;
    }
    this.show(this.output.filter(bytes).replace(/\n/g, '\r\n'));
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
        this.waitingKey = resolve;
        return;
      }
      resolve();
    });
  }

  show(output) {
    this.terminal.write(output);
    this.column = columnAfter(this.column, output, this.terminal.cols);
  }

  // Echoes text once all that the terminal sent is edited: one write for a whole paste.
  echo(text) {
    this.echoed += text;
    this.column = columnAfter(this.column, text, this.terminal.cols);
  }

  receive(data) {
    if (this.waitingKey !== null) {
      const key = firstKey(data);
      const resolve = this.waitingKey;
      this.waitingKey = null;
      resolve();
      this.keepUnedited(data.slice(key.length));
      return;
    }
    for (const character of data) {
      this.edit(character);
    }
    this.dropped = false;
    if (this.echoed !== '') {
      this.terminal.write(this.echoed);
      this.echoed = '';
    }
  }

  // What came with the key (the rest of a paste) arrived while the terminal was out of its line
  // mode: it is neither echoed nor edited, only typed ahead, a line at a time, with Enter as a
  // line feed, each at most as long as an edited line and all within what is kept unread.
  keepUnedited(rest) {
    for (const line of rest.replace(/\r/g, '\n').match(/[^\n]*\n|[^\n]+$/g) ?? []) {
      let bytes = encoder.encode(line);
      const ending = line.endsWith('\n') ? 1 : 0;
      if (bytes.length - ending > LINE_LIMIT) {
        bytes.copyWithin(LINE_LIMIT, bytes.length - ending);
        bytes = bytes.subarray(0, LINE_LIMIT + ending);
      }
      const room = this.room();
      if (bytes.length > room) {
        if (room > 0) {
          this.ready.push(bytes.subarray(0, room));
        }
        break;
      }
      this.ready.push(bytes);
    }
    this.handOver();
  }

  // How many more bytes may wait unread.
  room() {
    return TYPED_AHEAD_LIMIT - this.ready.bytes - this.lineBytes;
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
      this.erase(1);
    } else if (code === KILL_LINE) {
      this.erase(this.line.length);
    } else if (code === END_OF_INPUT) {
      if (this.line.length === 0 && this.room() < 1) {
        this.ringForDropped();
        return;
      }
      this.commit([]);
    } else {
      this.append(character, code);
    }
  }

  append(character, code) {
    const length = utf8Length(code);
    if (this.lineBytes + length > LINE_LIMIT || length > this.room()) {
      this.ringForDropped();
      return;
    }
    const bytes = code < 0x80 ? [code] : encoder.encode(character);
    this.lineBytes += bytes.length;
    // A terminal counts a column for each character it echoes (one outside the Basic
    // Multilingual Plane too, which is two UTF-16 units here), and erases as many.
    let echo = character;
    let width = 1;
    if (code === TAB) {
      width = columnAfter(this.column, '\t', this.terminal.cols) - this.column;
      echo = ' '.repeat(width);
    } else if (isControl(code)) {
      echo = '^' + String.fromCharCode(code ^ 0x40); // Ctrl-C shows as ^C, Escape as ^[
      width = 2;
    } else if (code >= 0x80 && code <= 0x9f) {
      // The terminal would take an 8-bit control as the start of a sequence: it shows as
      // Escape and the character it stands for, U+009B as ^[[.
      echo = '^[' + String.fromCharCode(code - 0x40);
      width = 3;
    }
    this.line.push({ bytes, width });
    this.echo(echo);
  }

  erase(characters) {
    let echo = '';
    for (const { bytes, width } of this.line.splice(this.line.length - characters)) {
      echo += '\b \b'.repeat(width);
      this.lineBytes -= bytes.length;
    }
    this.echo(echo);
  }

  // The bytes of the line being edited, followed by ending.
  lineAsBytes(ending) {
    const bytes = new Uint8Array(this.lineBytes + ending.length);
    let next = 0;
    for (const character of this.line) {
      bytes.set(character.bytes, next);
      next += character.bytes.length;
    }
    bytes.set(ending, next);
    return bytes;
  }

  // Hands the line over with its ending: a line feed after Enter, nothing after Ctrl-D, which
  // at the start of a line is the end of the input.
  commit(ending) {
    const bytes = this.lineAsBytes(ending);
    this.line = [];
    this.lineBytes = 0;
    this.ready.push(bytes.length > 0 ? bytes : END);
    this.handOver();
  }

  // Answers the waiting read from what is ready: never more than one line, as a terminal
  // does, and the rest of a long line for the next read.
  handOver() {
    if (this.waitingRead === null || this.ready.length === 0) {
      return;
    }
    const { capacity, resolve } = this.waitingRead;
    this.waitingRead = null;
    const first = this.ready.shift();
    if (first === END) {
      resolve(new Uint8Array(0));
      return;
    }
    if (first.length > capacity) {
      this.ready.unshift(first.subarray(capacity));
    }
    resolve(first.subarray(0, capacity));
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
      const bytes = this.lineAsBytes([]);
      let length = keyLength(bytes);
      while (length > 0) {
        const taken = this.line.shift().bytes.length;
        length -= taken;
        this.lineBytes -= taken;
      }
      return true;
    }
    return false;
  }
}
