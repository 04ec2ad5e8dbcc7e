// The terminal driver between the page's xterm terminal and the program, as a terminal's
// canonical mode is: typed characters are echoed and collected into a line, which Backspace
// and Ctrl-U edit, and which Enter hands to the program; Ctrl-D ends the input at the start of
// a line and hands over what was typed elsewhere. For the key wait it takes one key, unechoed.
// There are no signals: Ctrl-C, Ctrl-Z and Ctrl-\ are characters like any other.
//
// The program sees it as write(bytes), read(capacity) and takeKey(); the last two answer with
// promises, on which the program is suspended.

const ENTER = 0x0d;
const LINE_FEED = 0x0a;
const BACKSPACE = 0x08;
const DELETE = 0x7f;
const KILL_LINE = 0x15; // Ctrl-U
const END_OF_INPUT = 0x04; // Ctrl-D
const TAB = 0x09;
const ESCAPE = 0x1b;
const TAB_WIDTH = 8;

// A Ctrl-D at the start of a line: the read that meets it returns nothing.
const END = Symbol('end of input');

const encoder = new TextEncoder();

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
function columnAfter(column, bytes, width) {
  let escape = false;
  for (const byte of bytes) {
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
    } else if (byte >= 0x20 && (byte & 0xc0) !== 0x80) {
      column = column + 1 >= width ? 0 : column + 1;
    }
  }
  return column;
}

export class LineDiscipline {
  // terminal: what the page shows, with write(text or bytes), onData(listener) and cols.
  constructor(terminal) {
    this.terminal = terminal;
    this.line = []; // the characters being edited: { bytes, width }
    this.ready = []; // what Enter or Ctrl-D handed over and no read has taken yet
    this.column = 0;
    this.waitingRead = null; // { capacity, resolve }
    this.waitingKey = null; // resolve
    this.listener = terminal.onData((data) => this.receive(data));
  }

  // Stops listening to the terminal: the program has ended.
  close() {
    this.listener.dispose();
  }

  // The program's output: each line feed goes out as carriage return and line feed.
  write(bytes) {
    let feeds = 0;
    for (const byte of bytes) {
      feeds += byte === LINE_FEED ? 1 : 0;
    }
    const shown = new Uint8Array(bytes.length + feeds);
    let next = 0;
    for (const byte of bytes) {
      if (byte === LINE_FEED) {
        shown[next++] = ENTER;
      }
      shown[next++] = byte;
    }
    this.show(shown);
  }

  // The next line typed (at most capacity bytes of it), or nothing at the end of input.
  read(capacity) {
    return new Promise((resolve) => {
      this.waitingRead = { capacity, resolve };
      this.handOver();
    });
  }

  // One key, unechoed: a key typed ahead and not yet read, or the next one pressed.
  takeKey() {
    return new Promise((resolve) => {
      if (!this.takeTypedKey()) {
        this.waitingKey = resolve;
        return;
      }
      resolve();
    });
  }

  show(output) {
    this.terminal.write(output);
    const bytes = typeof output === 'string' ? encoder.encode(output) : output;
    this.column = columnAfter(this.column, bytes, this.terminal.cols);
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
  }

  // What came with the key (the rest of a paste) arrived while the terminal was out of its line
  // mode: it is neither echoed nor edited, only typed ahead, a line at a time, with Enter as a
  // line feed.
  keepUnedited(rest) {
    for (const line of rest.replace(/\r/g, '\n').match(/[^\n]*\n|[^\n]+$/g) ?? []) {
      this.ready.push(encoder.encode(line));
    }
    this.handOver();
  }

  edit(character) {
    const code = character.codePointAt(0);
    if (code === ENTER || code === LINE_FEED) {
      this.show('\r\n');
      this.commit([LINE_FEED]);
    } else if (code === DELETE || code === BACKSPACE) {
      this.erase(1);
    } else if (code === KILL_LINE) {
      this.erase(this.line.length);
    } else if (code === END_OF_INPUT) {
      this.commit([]);
    } else {
      this.append(character, code);
    }
  }

  append(character, code) {
    const bytes = encoder.encode(character);
    // A terminal counts a column for each character it echoes (one outside the Basic
    // Multilingual Plane too, which is two UTF-16 units here), and erases as many.
    let echo = character;
    let width = 1;
    if (code === TAB) {
      width = columnAfter(this.column, [TAB], this.terminal.cols) - this.column;
      echo = ' '.repeat(width);
    } else if (isControl(code)) {
      echo = '^' + String.fromCharCode(code ^ 0x40); // Ctrl-C shows as ^C, Escape as ^[
      width = 2;
    }
    this.line.push({ bytes, width });
    this.show(echo);
  }

  erase(characters) {
    let echo = '';
    for (const { width } of this.line.splice(this.line.length - characters)) {
      echo += '\b \b'.repeat(width);
    }
    this.show(echo);
  }

  // Hands the line over with its ending: a line feed after Enter, nothing after Ctrl-D, which
  // at the start of a line is the end of the input.
  commit(ending) {
    const bytes = this.line.flatMap((character) => [...character.bytes]).concat(ending);
    this.line = [];
    this.ready.push(bytes.length > 0 ? Uint8Array.from(bytes) : END);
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
      const bytes = Uint8Array.from(this.line.flatMap((character) => [...character.bytes]));
      let length = keyLength(bytes);
      while (length > 0) {
        length -= this.line.shift().bytes.length;
      }
      return true;
    }
    return false;
  }
}
