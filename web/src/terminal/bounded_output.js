// The program's output on its way to the terminal, with the counts of its control sequences
// held to one screen's worth, as a hardware terminal's screen holds them: "repeat the last
// character 2147483647 times" (ESC [ 2147483647 b) repeats it as often as the screen has
// cells, and so does every other count or position a control sequence takes (cursor moves,
// scrolls, inserted and erased characters and lines, tab stops). Without that, a few stored
// bytes that a program echoes keep the page busy for minutes.
//
// The output is decoded here, as the terminal would decode it (bytes that are no UTF-8 become
// U+FFFD), so that this and the terminal see the same characters. Only the numbers of control
// sequences (after ESC [ or U+009B) change, and only those above the bound; a sequence with a
// private marker (ESC [ ? 2004 h and the like) names modes, not counts, and passes unchanged.
// A sequence may arrive split across writes: a number is held until it ends, so no part of it
// passes unbounded.

const ESCAPE = 0x1b;
const INTRODUCER = 0x9b; // ESC [ in one character
const LEFT_BRACKET = 0x5b;
const CANCEL = 0x18;
const SUBSTITUTE = 0x1a;
const DELETE = 0x7f;

const GROUND = 0; // text, and strings the terminal keeps (titles and the like)
const ESCAPED = 1; // after ESC
const ENTRY = 2; // right after the introducer
const COUNTS = 3; // in a sequence's numbers
const PRIVATE = 4; // in a sequence with a private marker

const isDigit = (code) => code >= 0x30 && code <= 0x39;
// A control character that the terminal carries out inside a sequence, leaving it unchanged.
const isCarriedOut = (code) =>
  (code < 0x20 && code !== ESCAPE && code !== CANCEL && code !== SUBSTITUTE) || code === DELETE;

export class BoundedOutput {
  // limit: the largest count a sequence keeps (the screen's cells).
  constructor(limit) {
    this.limit = limit;
    this.decoder = new TextDecoder();
    this.state = GROUND;
    this.number = null; // the number being read, once above the limit the limit
  }

  // The text to show for the program's bytes.
  filter(bytes) {
    const text = this.decoder.decode(bytes, { stream: true });
    let shown = '';
    let from = 0; // text from here on is shown as it is, up to the next change
    for (let i = 0; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      if (this.state === ENTRY && code >= 0x3c && code <= 0x3f) {
        this.state = PRIVATE;
      } else if ((this.state === ENTRY || this.state === COUNTS) && isDigit(code)) {
        shown += text.slice(from, i);
        from = i + 1;
        this.number = Math.min((this.number ?? 0) * 10 + (code - 0x30), this.limit);
        this.state = COUNTS;
      } else if (this.number !== null && isCarriedOut(code)) {
        // goes out at once, while the number is held
      } else {
        if (this.number !== null) {
          shown += text.slice(from, i) + String(this.number);
          from = i;
          this.number = null;
        }
        this.state = this.next(code);
      }
    }
    return shown + text.slice(from);
  }

  // The state after a character that is no digit of a count.
  next(code) {
    const state = this.state;
    if (code === ESCAPE) {
      return ESCAPED;
    }
    if (code === INTRODUCER || (state === ESCAPED && code === LEFT_BRACKET)) {
      return ENTRY;
    }
    if (state === GROUND || code === CANCEL || code === SUBSTITUTE || code >= 0x80) {
      return GROUND; // any other character beyond ASCII ends a sequence, as CAN and SUB do
    }
    if (isCarriedOut(code)) {
      return state;
    }
    if (state === ESCAPED || (code >= 0x40 && code <= 0x7e)) {
      return GROUND; // an escape sequence's, or a control sequence's final character
    }
    return state === ENTRY ? COUNTS : state; // separators, intermediates
  }
}
