// The streams of a running program as its host sees them: the platform's table of its buffers
// (platform/src/stream_table.h), read from the program's memory when the watch looks at them.
// Nothing here runs per character: the program's own code never calls it. At each call the
// program makes to the system only counters move (the bytes handed to cin, the bytes each
// stream wrote, and a copy of the end of its last write), with no allocation; the texts are
// decoded only when the streams are read.
//
// A stream's state is { name, unread, pending, position, taken, written, file }: unread, the
// text read ahead and not yet taken; pending, the text written and not yet delivered (in a
// moment, at most MOMENT_TEXT bytes of each; whole in the latest state sent with them);
// position, where the stream is in its file (for the console's, how much it has taken or
// written); taken, the end of the block already taken (at most SHOWN bytes); written, the
// last text the stream wrote out (its last MOMENT_TEXT bytes); file, for a file stream, the
// file as the system holds it: { size, before, after }, its bytes before and after the
// stream's place in it (at most SHOWN of each), what the stream holds to write going to that
// place.

import { LookingBudget } from './stream_budget.js';

const CONSOLE = ['cin', 'cout', 'cerr', 'clog'];
const CONSOLE_FDS = [0, 1, 2, 2];
const OUTPUT = ['cout', 'cerr', 'clog'];
const JOINED = 1024; // characters kept of a run of writes joined into one moment
const MOMENT_TEXT = 256; // bytes kept of a moment's unread, pending and written texts
const SHOWN = 64; // bytes of context kept on either side of a position
const FILE_ENTRY = 12; // a file entry: its buffer, its descriptor and its name
const FILES = 32; // where the file entries start
const NONE = Object.freeze([]);
const decoder = new TextDecoder();

const text = (bytes) => decoder.decode(bytes);

function cString(bytes, address) {
  const end = bytes.indexOf(0, address);
  return text(bytes.subarray(address, end < 0 ? bytes.length : end));
}

// What a stream has written: how many bytes in all, and the end of its last write, copied as
// it goes out (the program reuses its buffer at once).
class Written {
  constructor() {
    this.count = 0;
    this.tail = new Uint8Array(MOMENT_TEXT);
    this.length = 0;
    this.decoded = '';
  }

  // The last write's text, decoded once.
  get last() {
    if (this.decoded === null) {
      this.decoded = text(this.tail.subarray(0, this.length));
    }
    return this.decoded;
  }

  // Keeps the end of the write of length bytes that ends at end in bytes.
  add(bytes, end, length) {
    this.count += length;
    const kept = Math.min(length, MOMENT_TEXT);
    if (kept <= 8) {
      for (let i = 0; i < kept; i += 1) {
        this.tail[i] = bytes[end - kept + i];
      }
    } else {
      this.tail.set(bytes.subarray(end - kept, end));
    }
    this.length = kept;
    this.decoded = null;
  }
}

// A stream listed in the table, with what it wrote, and its windows, counts and file as of the
// state last read (all there from the start, so that reading the state changes no object's
// shape under the code that runs at each call).
function entryOf(name, fd, buffer, console) {
  return {
    name,
    fd,
    buffer,
    console,
    written: new Written(),
    state: null,
    base: 0,
    next: 0,
    textEnd: 0,
    putNext: 0,
    count: 0,
    delivered: 0,
    filePosition: -1,
    fileSize: -1,
  };
}

// The table at address() in memory() (an ArrayBuffer: wasm32's memory, which may grow), both
// asked for only once the program runs. files(fd) tells of an open file what the system holds:
// { position, contents }.
export class StreamTable {
  constructor(memory, address, files) {
    this.memory = memory;
    this.locate = address;
    this.address = null;
    this.files = files;
    this.changes = -1;
    this.entries = [];
    this.delivered = 0; // bytes the system has handed to cin's buffer
    this.bytes = new Uint8Array(0);
    this.view = new DataView(this.bytes.buffer);
    // The write being made, until writeDone(): its stream's entry, where its bytes are (start
    // and length when they are one run, else the I/O vectors at iovs), reused from call to call.
    this.going = { entry: null, start: 0, length: 0, iovs: 0, count: 0 };
    this.writer = null; // the entry of the stream that wrote last
  }

  // The views of the memory, made again only when it has grown: growing detaches the old one,
  // which then has no bytes at all.
  refresh() {
    if (this.bytes.length === 0) {
      const memory = this.memory();
      this.bytes = new Uint8Array(memory);
      this.view = new DataView(memory);
    }
  }

  // The buffers listed now: [{ name, fd, buffer, console, written }], the console's first.
  list() {
    this.refresh();
    const view = this.view;
    this.address ??= this.locate() ?? null;
    if (this.address === null) {
      return NONE; // a program on no platform that keeps the table
    }
    const changes = view.getUint32(this.address + 4, true);
    if (changes === this.changes) {
      return this.entries;
    }
    this.layout ??= [8, 12, 16, 20].map((field) => view.getUint32(this.address + field, true));
    // A stream listed before keeps what it wrote; a new one has written nothing yet.
    const before = new Map(this.entries.map((entry) => [entry.buffer, entry]));
    const listed = (name, fd, buffer, console) => {
      const kept = before.get(buffer);
      return kept?.name === name && kept.fd === fd ? kept : entryOf(name, fd, buffer, console);
    };
    const console = view.getUint32(this.address + 24, true);
    const entries = CONSOLE.map((name, index) =>
      listed(name, CONSOLE_FDS[index], view.getUint32(console + 4 * index, true), true),
    );
    const count = view.getUint32(this.address + 28, true);
    for (let index = 0; index < count; index += 1) {
      const at = this.address + FILES + FILE_ENTRY * index;
      const buffer = view.getUint32(at, true);
      if (buffer !== 0) {
        const name = cString(this.bytes, view.getUint32(at + 8, true));
        entries.push(listed(name, view.getInt32(at + 4, true), buffer, false));
      }
    }
    this.changes = changes;
    this.entries = entries;
    this.writer = null;
    return entries;
  }

  windows(buffer) {
    const view = this.view;
    const [base, next, textEnd, putNext] = this.layout;
    return {
      base: view.getUint32(buffer + base, true),
      next: view.getUint32(buffer + next, true),
      textEnd: view.getUint32(buffer + textEnd, true),
      putNext: view.getUint32(buffer + putNext, true),
    };
  }

  // Counts bytes handed to the program by a read of standard input.
  noteRead(fd, count) {
    if (fd === 0 && count > 0) {
      this.delivered += count;
    }
  }

  // A write about to be made of length bytes that start at start: that tells which buffer
  // writes them (cerr and clog share a descriptor), one comparison of addresses a stream. Until
  // writeDone(), they count as still held.
  noteWrite(fd, start, length) {
    this.noteGoing(fd, start, length, 0, 0);
  }

  // The same for a write of count I/O vectors at iovs (WASI's ciovec: address, length).
  noteWriteParts(fd, iovs, count) {
    this.refresh();
    const view = this.view;
    let start = 0;
    let length = 0;
    let parts = 0;
    for (let i = 0; i < count; i += 1) {
      const part = view.getUint32(iovs + 8 * i + 4, true);
      if (part > 0) {
        start = parts === 0 ? view.getUint32(iovs + 8 * i, true) : start;
        parts += 1;
        length += part;
      }
    }
    this.noteGoing(fd, start, length, parts > 1 ? iovs : 0, parts > 1 ? count : 0);
  }

  noteGoing(fd, start, length, iovs, count) {
    const entries = this.list();
    const baseAt = this.layout?.[0];
    // Most writes are by the stream that wrote last.
    let writer = this.writer;
    if (writer !== null && this.view.getUint32(writer.buffer + baseAt, true) !== start) {
      writer = null;
    }
    for (let i = 0; i < entries.length && writer === null; i += 1) {
      if (this.view.getUint32(entries[i].buffer + baseAt, true) === start) {
        writer = entries[i];
      }
    }
    for (let i = 0; i < entries.length && writer === null; i += 1) {
      if (entries[i].fd === fd) {
        writer = entries[i];
      }
    }
    this.writer = writer;
    const going = this.going;
    going.entry = writer;
    going.start = start;
    going.length = length;
    going.iovs = iovs;
    going.count = count;
  }

  writeDone() {
    const { entry, start, length, iovs } = this.going;
    if (entry !== null) {
      this.refresh();
      if (iovs === 0) {
        entry.written.add(this.bytes, start + length, length);
      } else {
        const bytes = this.goingBytes();
        entry.written.add(bytes, bytes.length, bytes.length);
      }
      this.going.entry = null;
    }
  }

  // The bytes of the write being made, gathered when it has several parts.
  goingBytes() {
    const { start, length, iovs, count } = this.going;
    if (iovs === 0) {
      return this.bytes.subarray(start, start + length);
    }
    const bytes = new Uint8Array(length);
    let done = 0;
    for (let i = 0; i < count; i += 1) {
      const at = this.view.getUint32(iovs + 8 * i, true);
      const part = this.view.getUint32(iovs + 8 * i + 4, true);
      bytes.set(this.bytes.subarray(at, at + part), done);
      done += part;
    }
    return bytes;
  }

  // Each stream's state now: the very object of the last read for a stream whose windows,
  // counts and file have not moved since, so that a read that finds nothing changed decodes
  // nothing.
  read() {
    const entries = this.list();
    const view = this.view;
    const states = new Array(entries.length);
    const [baseAt, nextAt, textEndAt, putNextAt] = this.layout ?? [];
    for (let index = 0; index < entries.length; index += 1) {
      const entry = entries[index];
      const { buffer, written } = entry;
      const base = view.getUint32(buffer + baseAt, true);
      const next = view.getUint32(buffer + nextAt, true);
      const textEnd = view.getUint32(buffer + textEndAt, true);
      const putNext = view.getUint32(buffer + putNextAt, true);
      const going = this.going.entry === entry;
      const file = entry.console ? undefined : this.files(entry.fd);
      const delivered = entry.console ? this.delivered : 0;
      const filePosition = file?.position ?? -1;
      const fileSize = file?.contents.length ?? -1;
      if (
        going ||
        entry.state === null ||
        entry.base !== base ||
        entry.next !== next ||
        entry.textEnd !== textEnd ||
        entry.putNext !== putNext ||
        entry.count !== written.count ||
        entry.delivered !== delivered ||
        entry.filePosition !== filePosition ||
        entry.fileSize !== fileSize
      ) {
        entry.state = this.stateOf(entry, { base, next, textEnd, putNext }, going, file);
        entry.base = base;
        entry.next = next;
        entry.textEnd = textEnd;
        entry.putNext = putNext;
        entry.count = written.count;
        entry.delivered = delivered;
        entry.filePosition = filePosition;
        entry.fileSize = fileSize;
      }
      states[index] = entry.state;
    }
    return states;
  }

  // The streams' state now with their whole texts, unread and pending: the latest, which the
  // page keeps whole.
  readWhole() {
    return this.list().map((entry) => {
      const file = entry.console ? undefined : this.files(entry.fd);
      const going = this.going.entry === entry;
      return this.stateOf(entry, this.windows(entry.buffer), going, file, true);
    });
  }

  // A stream's state; its unread and pending texts cut to their first and last MOMENT_TEXT
  // bytes unless whole, so that a read costs the same however much a buffer holds.
  stateOf({ name, written }, { base, next, textEnd, putNext }, going, file, whole = false) {
    const bytes = this.bytes;
    const unreadBytes = Math.max(0, textEnd - next);
    const held = putNext > base ? bytes.subarray(base, putNext) : bytes.subarray(0, 0);
    const goingBytes = going ? this.goingBytes() : bytes.subarray(0, 0);
    const cut = whole ? unreadBytes : Math.min(unreadBytes, MOMENT_TEXT);
    const shown = (part) => (whole ? part : part.subarray(-MOMENT_TEXT));
    const state = {
      name,
      unread: unreadBytes > 0 ? text(bytes.subarray(next, next + cut)) : '',
      pending: (going ? text(shown(goingBytes)) : '') + text(shown(held)),
      position: 0,
      taken: next > base ? text(bytes.subarray(Math.max(base, next - SHOWN), next)) : '',
      written: written.last,
    };
    const pendingBytes = goingBytes.length + held.length;
    if (name === 'cin' && file === undefined) {
      state.position = Math.max(0, this.delivered - unreadBytes);
    } else if (file === undefined) {
      state.position = written.count + pendingBytes;
    } else {
      state.position = file.position - unreadBytes + pendingBytes;
      // The file's own place for the stream: before what it read ahead, or where what it
      // holds will go.
      const at = Math.min(Math.max(0, file.position - unreadBytes), file.contents.length);
      state.file = {
        size: file.contents.length,
        before: text(file.contents.subarray(Math.max(0, at - SHOWN), at)),
        after: text(file.contents.subarray(at, at + SHOWN)),
      };
    }
    return state;
  }
}

// Moments worth showing: the streams' state at the calls to the system that changed it, each
// moment carrying only the streams that changed ({ call, changed, left, passed }), sent on at
// most every interval milliseconds with the streams' whole state as of the last, and at once
// when the program waits or ends.
//
// Looking at the streams costs more than a call itself, so a run that calls the system many
// times a millisecond is looked at under a budget (stream_budget.js): only as often as keeps
// the looking within a small share of the run's time, and at least every few milliseconds of
// it. A moment's passed says how many calls went by unseen since the moment before; the calls
// after a wait, and those of a program that calls the system seldom, are each a moment. Every
// wait, pause and the end is looked at whatever the budget, so that the latest state is always
// as of the last call when the program waits or ends.
//
// While the view is hidden (quiet), a call is only noted: the streams are read once, when the
// program waits or ends (flush) or the view is shown again, at no cost per call beyond the
// table's counters; the moments between are not kept.
export class StreamWatch {
  constructor(table, send, interval = 16, budget = new LookingBudget()) {
    this.table = table;
    this.send = send;
    this.interval = interval;
    this.budget = budget;
    this.last = new Map(); // name -> the state last sent
    this.moments = [];
    this.sentAt = 0;
    this.quiet = false;
    this.unseen = null; // the last call not yet looked at
    this.passed = 0; // the calls gone by unseen since the last moment
    this.passing = 0; // the calls to let go by before looking again
  }

  // Whether the view is hidden; shown again, the streams are read as of the last call.
  setQuiet(quiet) {
    this.quiet = quiet;
    if (!quiet) {
      this.flush();
    }
  }

  // Whether the next call is to be looked at.
  looksNext() {
    return !this.quiet && this.passing <= 0;
  }

  // At a call to the system, before it is made: what the program did up to it.
  call(name) {
    if (this.quiet || this.passing > 0) {
      this.passing -= 1;
      this.passed += 1;
      this.unseen = name;
      return;
    }
    const started = this.budget.start();
    this.observe(name);
    if (started - this.sentAt >= this.interval) {
      this.sendNow(started);
    }
    this.passing = this.budget.end(started);
  }

  observe(name) {
    this.unseen = null;
    const states = this.table.read();
    let changed = NONE;
    for (const state of states) {
      if (this.last.get(state.name) !== state) {
        this.last.set(state.name, state);
        changed = changed === NONE ? [state] : [...changed, state];
      }
    }
    // A stream that left: the last state has a name that no stream has now.
    let left = NONE;
    if (this.last.size !== states.length) {
      const seen = new Set(states.map((state) => state.name));
      left = [...this.last.keys()].filter((stream) => !seen.has(stream));
      left.forEach((stream) => this.last.delete(stream));
    }
    if (changed !== NONE || left !== NONE || name === 'exit') {
      this.keep({ call: name, changed, left, passed: this.passed });
      this.passed = 0;
    }
  }

  // Keeps a moment; a write that changed nothing but the one console stream that wrote the
  // moment before, right after it, joins that moment, its text after the other's: a run of
  // output is one moment, not one for each <<, until something else moves.
  keep(moment) {
    const last = this.moments.at(-1);
    const [state] = moment.changed;
    if (
      moment.call === 'write' &&
      moment.passed === 0 &&
      last?.call === 'write' &&
      moment.changed.length === 1 &&
      moment.left === NONE &&
      last.changed.length === 1 &&
      last.changed[0].name === state.name &&
      OUTPUT.includes(state.name)
    ) {
      const joined = last.changed[0].written + state.written;
      last.changed = [{ ...state, written: joined.slice(-JOINED) }];
      return;
    }
    this.moments.push(moment);
  }

  // The program waits, pauses or has ended: the streams are read as of its last call, and
  // what is kept sent at once, with their whole state.
  flush() {
    if (this.unseen !== null) {
      this.passed -= 1; // the call looked at now
      this.observe(this.unseen);
    }
    this.budget.waited();
    this.passing = 0;
    this.sendNow(performance.now());
  }

  sendNow(now) {
    this.sentAt = now;
    if (this.moments.length > 0) {
      const moments = this.moments;
      this.moments = [];
      this.send(moments, this.table.readWhole());
    }
  }
}
