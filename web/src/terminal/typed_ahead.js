// What Enter or Ctrl-D handed over and no read has taken yet, in the order typed, with the
// bytes it holds (a Ctrl-D counts one), so that a paste of many lines has a bound too: all that
// the program has not read yet, the line being edited included, holds at most 64 KiB, as a
// terminal's input queue does.

export const TYPED_AHEAD_LIMIT = 64 * 1024;

// A Ctrl-D at the start of a line: the read that meets it returns nothing.
export const END = Symbol('end of input');

const size = (entry) => (entry === END ? 1 : entry.length);

export class TypedAhead {
  constructor() {
    this.entries = [];
    this.bytes = 0;
  }

  get length() {
    return this.entries.length;
  }

  push(entry) {
    this.entries.push(entry);
    this.bytes += size(entry);
  }

  unshift(entry) {
    this.entries.unshift(entry);
    this.bytes += size(entry);
  }

  shift() {
    const entry = this.entries.shift();
    this.bytes -= size(entry);
    return entry;
  }

  // Nothing but the end of the input: what every read meets once the terminal hangs up.
  static ended() {
    const ready = new TypedAhead();
    ready.push(END);
    return ready;
  }

  // What a read of capacity bytes takes: never more than one line, as a terminal gives, and
  // the rest of a long line for the next read; no bytes at the end of the input; null when
  // nothing is ready.
  take(capacity) {
    if (this.entries.length === 0) {
      return null;
    }
    const first = this.shift();
    if (first === END) {
      return new Uint8Array(0);
    }
    if (first.length > capacity) {
      this.unshift(first.subarray(capacity));
    }
    return first.subarray(0, capacity);
  }
}
