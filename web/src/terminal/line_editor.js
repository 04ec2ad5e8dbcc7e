// The line being edited in the terminal's line mode: the characters typed since the last line
// was handed over, each with its bytes and the columns its echo took, so that Backspace and
// Ctrl-U erase what was echoed. A line holds at most 4095 bytes, its line feed apart.
import { columnAfter, utf8Length } from './columns.js';

export const LINE_LIMIT = 4095;

const DELETE = 0x7f;
const TAB = 0x09;

const encoder = new TextEncoder();

const isControl = (code) => code < 0x20 || code === DELETE;

// How a character typed at column echoes: { echo, width }.
function echoOf(character, code, column, columns) {
  if (code === TAB) {
    const width = columnAfter(column, '\t', columns) - column;
    return { echo: ' '.repeat(width), width };
  }
  if (isControl(code)) {
    return { echo: '^' + String.fromCharCode(code ^ 0x40), width: 2 }; // Ctrl-C shows as ^C
  }
  if (code >= 0x80 && code <= 0x9f) {
    // The terminal would take an 8-bit control as the start of a sequence: it shows as
    // Escape and the character it stands for, U+009B as ^[[.
    return { echo: '^[' + String.fromCharCode(code - 0x40), width: 3 };
  }
  // A terminal counts a column for each character it echoes (one outside the Basic
  // Multilingual Plane too, which is two UTF-16 units here), and erases as many.
  return { echo: character, width: 1 };
}

export class LineEditor {
  constructor() {
    this.characters = []; // { bytes, width }
    this.bytes = 0;
  }

  get length() {
    return this.characters.length;
  }

  // Adds a character typed at column, when its bytes fit in the line and in room; returns its
  // echo, or null for a character dropped.
  append(character, column, columns, room) {
    const code = character.codePointAt(0);
    const length = utf8Length(code);
    if (this.bytes + length > LINE_LIMIT || length > room) {
      return null;
    }
    const bytes = code < 0x80 ? [code] : encoder.encode(character);
    const { echo, width } = echoOf(character, code, column, columns);
    this.characters.push({ bytes, width });
    this.bytes += bytes.length;
    return echo;
  }

  // Erases the last characters; returns the echo that erases them from the screen.
  erase(count) {
    let echo = '';
    for (const { bytes, width } of this.characters.splice(this.characters.length - count)) {
      echo += '\b \b'.repeat(width);
      this.bytes -= bytes.length;
    }
    return echo;
  }

  // The line's bytes followed by ending, and the line emptied.
  take(ending) {
    const bytes = this.asBytes(ending);
    this.characters = [];
    this.bytes = 0;
    return bytes;
  }

  // Drops whole characters from the start up to length bytes at least: a key taken by the key
  // wait out of a line still being edited.
  dropFirst(length) {
    while (length > 0) {
      const taken = this.characters.shift().bytes.length;
      length -= taken;
      this.bytes -= taken;
    }
  }

  asBytes(ending = []) {
    const bytes = new Uint8Array(this.bytes + ending.length);
    let next = 0;
    for (const character of this.characters) {
      bytes.set(character.bytes, next);
      next += character.bytes.length;
    }
    bytes.set(ending, next);
    return bytes;
  }
}
