// The key wait's side of the terminal: it takes one key, unechoed, out of the line mode. A key
// is what the terminal sends at once for one press: a whole escape sequence (a cursor, function
// or Alt key), or one character. What comes with the key (the rest of a paste) is neither
// echoed nor edited, only typed ahead.
import { LINE_LIMIT } from './line_editor.js';

const ESCAPE = 0x1b;

const encoder = new TextEncoder();

// The first key of what the terminal sent (a string).
export function firstKey(data) {
  if (data.charCodeAt(0) === ESCAPE) {
    return data;
  }
  return String.fromCodePoint(data.codePointAt(0));
}

// The length of the key that starts bytes: an escape sequence with its introducer and final
// byte, a character's UTF-8 bytes, or a single byte.
export function keyLength(bytes) {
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

// What came after the key, as lines to type ahead: Enter as a line feed, each line at most as
// long as an edited line, and all of them within room bytes (the start of the line that does
// not fit whole is kept).
export function uneditedLines(rest, room) {
  const lines = [];
  for (const line of rest.replace(/\r/g, '\n').match(/[^\n]*\n|[^\n]+$/g) ?? []) {
    let bytes = encoder.encode(line);
    const ending = line.endsWith('\n') ? 1 : 0;
    if (bytes.length - ending > LINE_LIMIT) {
      bytes.copyWithin(LINE_LIMIT, bytes.length - ending);
      bytes = bytes.subarray(0, LINE_LIMIT + ending);
    }
    if (bytes.length > room) {
      if (room > 0) {
        lines.push(bytes.subarray(0, room));
      }
      break;
    }
    lines.push(bytes);
    room -= bytes.length;
  }
  return lines;
}
