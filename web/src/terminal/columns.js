// Where the terminal's cursor stands, for the width of an echoed tab: the column after some
// text, as the terminal draws it (control sequences move nothing but cursor home does, a tab
// goes to the next stop, a character counts one column).

export const TAB_WIDTH = 8;

const ESCAPE = 0x1b;
const ENTER = 0x0d;
const LINE_FEED = 0x0a;
const BACKSPACE = 0x08;
const TAB = 0x09;

// How many bytes UTF-8 takes for the character with this code.
export function utf8Length(code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The column after text, from column, on a terminal width columns wide.
export function columnAfter(column, text, width) {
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
