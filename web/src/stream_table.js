// The streams of a running program as its host sees them: the platform's table of its buffers
// (platform/src/stream_table.h), read from the program's memory at each call the program makes
// to the system, and the moments that differ sent on in batches. Nothing here runs per
// character: the program's own code never calls it, and a call that changed nothing costs a
// few reads of memory.
//
// A stream's state is { name, unread, pending, position, taken, written, file }: unread, the
// text read ahead and not yet taken; pending, the text written and not yet delivered (in a
// moment, at most MOMENT_TEXT bytes of each; whole in the latest state sent with them);
// position, where the stream is in its file (for the console's, how much it has taken or
// written); taken, the end of the block already taken (at most SHOWN bytes); written, the
// last text the stream wrote out; file, for a file stream, the file as the system holds it:
// { size, before, after }, its bytes before and after the stream's place in it (at most SHOWN
// of each), what the stream holds to write going to that place.

const CONSOLE = ['cin', 'cout', 'cerr', 'clog'];
const CONSOLE_FDS = [0, 1, 2, 2];
const OUTPUT = ['cout', 'cerr', 'clog'];
const JOINED = 1024; // characters kept of a run of writes joined into one moment
const MOMENT_TEXT = 256; // bytes kept of a moment's unread, pending and written texts
const SHOWN = 64; // bytes of context kept on either side of a position
const FILE_ENTRY = 12; // a file entry: its buffer, its descriptor and its name
const FILES = 32; // where the file entries start
const NOTHING_WRITTEN = { count: 0, last: '' };
const NONE = Object.freeze([]);
const decoder = new TextDecoder();

const text = (bytes) => decoder.decode(bytes);

function cString(memory, address) {
  const bytes = new Uint8Array(memory);
  let end = address;
  while (bytes[end] !== 0) {
    end += 1;
  }
  return text(bytes.subarray(address, end));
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
    this.written = new Map(); // buffer address -> { count, last }
    this.going = null; // the write being made: { buffer, bytes }
  }

  // A view of the memory, made again only when it has grown.
  viewOf(memory) {
    if (this.view?.buffer !== memory) {
      this.view = new DataView(memory);
    }
    return this.view;
  }

  // The buffers listed now: [{ name, fd, buffer }], the console's first.
  list(view) {
    this.address ??= this.locate() ?? null;
    if (this.address === null) {
      return []; // a program on no platform that keeps the table
    }
    const changes = view.getUint32(this.address + 4, true);
    if (changes === this.changes) {
      return this.entries;
    }
    const console = view.getUint32(this.address + 24, true);
    const entries = CONSOLE.map((name, index) => ({
      name,
      fd: CONSOLE_FDS[index],
      buffer: view.getUint32(console + 4 * index, true),
      console: true,
    }));
    const count = view.getUint32(this.address + 28, true);
    for (let index = 0; index < count; index += 1) {
      const at = this.address + FILES + FILE_ENTRY * index;
      const buffer = view.getUint32(at, true);
      if (buffer !== 0) {
        const name = cString(view.buffer, view.getUint32(at + 8, true));
        entries.push({ name, fd: view.getInt32(at + 4, true), buffer, console: false });
      }
    }
    this.changes = changes;
    this.entries = entries;
    this.layout ??= [8, 12, 16, 20].map((field) => view.getUint32(this.address + field, true));
    return entries;
  }

  windows(view, buffer) {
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

  // A write about to be made, of bytes that start at address: that tells which buffer writes
  // them (cerr and clog share a descriptor). Until writeDone(), they count as still held.
  noteWrite(fd, address, bytes) {
    const view = this.viewOf(this.memory());
    const entries = this.list(view);
    const baseAt = this.layout?.[0];
    const writer =
      entries.find((entry) => view.getUint32(entry.buffer + baseAt, true) === address) ??
      entries.find((entry) => entry.fd === fd);
    this.going = writer ? { buffer: writer.buffer, bytes, text: null } : null;
  }
  writeDone() {
    if (this.going) {
      const { buffer, bytes } = this.going;
      const kept = this.written.get(buffer) ?? { count: 0, last: '' };
      kept.count += bytes.length;
      kept.last = this.going.text ?? text(bytes.subarray(-MOMENT_TEXT));
      this.written.set(buffer, kept);
      this.going = null;
    }
  }

  // Each stream's state now: the very object of the last call for a stream whose windows,
  // counts and file have not moved since, so that a call that changed nothing decodes nothing.
  read() {
    const memory = this.memory();
    const view = this.viewOf(memory);
    const entries = this.list(view);
    const states = new Array(entries.length);
    const [baseAt, nextAt, textEndAt, putNextAt] = this.layout ?? [];
    for (let index = 0; index < entries.length; index += 1) {
      const entry = entries[index];
      const { buffer } = entry;
      const base = view.getUint32(buffer + baseAt, true);
      const next = view.getUint32(buffer + nextAt, true);
      const textEnd = view.getUint32(buffer + textEndAt, true);
      const putNext = view.getUint32(buffer + putNextAt, true);
      const going = this.going?.buffer === buffer ? this.going : null;
      const written = this.written.get(buffer) ?? NOTHING_WRITTEN;
      const file = entry.console ? undefined : this.files(entry.fd);
      const delivered = entry.console ? this.delivered : 0;
      if (
        going !== null ||
        entry.state === undefined ||
        entry.base !== base ||
        entry.next !== next ||
        entry.textEnd !== textEnd ||
        entry.putNext !== putNext ||
        entry.count !== written.count ||
        entry.delivered !== delivered ||
        entry.filePosition !== file?.position ||
        entry.fileSize !== file?.contents.length
      ) {
        const windows = { base, next, textEnd, putNext };
        const bytes = new Uint8Array(memory);
        entry.state = this.stateOf(entry.name, bytes, windows, going, written, file);
        Object.assign(entry, windows, {
          count: written.count,
          delivered,
          filePosition: file?.position,
          fileSize: file?.contents.length,
        });
      }
      states[index] = entry.state;
    }
    return states;
  }

  // The streams' state now with their whole texts, unread and pending: the latest, which the
  // page keeps whole.
  readWhole() {
    const memory = this.memory();
    const view = this.viewOf(memory);
    return this.list(view).map(({ name, fd, buffer, console }) => {
      const written = this.written.get(buffer) ?? NOTHING_WRITTEN;
      const file = console ? undefined : this.files(fd);
      const windows = this.windows(view, buffer);
      const going = this.going?.buffer === buffer ? this.going : null;
      return this.stateOf(name, new Uint8Array(memory), windows, going, written, file, true);
    });
  }

  // A stream's state; its unread and pending texts cut to their first and last MOMENT_TEXT
  // bytes unless whole, so that a call costs the same however much a buffer holds.
  stateOf(name, bytes, { base, next, textEnd, putNext }, going, written, file, whole = false) {
    const unreadBytes = Math.max(0, textEnd - next);
    const held = putNext > base ? bytes.subarray(base, putNext) : bytes.subarray(0, 0);
    if (going !== null) {
      going.text ??= text(going.bytes.subarray(-MOMENT_TEXT)); // what it last wrote, kept
    }
    const cut = whole ? unreadBytes : Math.min(unreadBytes, MOMENT_TEXT);
    const heldShown = whole ? held : held.subarray(-MOMENT_TEXT);
    const state = {
      name,
      unread: unreadBytes > 0 ? text(bytes.subarray(next, next + cut)) : '',
      pending: (going === null ? '' : whole ? text(going.bytes) : going.text) + text(heldShown),
      position: 0,
      taken: next > base ? text(bytes.subarray(Math.max(base, next - SHOWN), next)) : '',
      written: written.last,
    };
    const pendingBytes = (going?.bytes.length ?? 0) + held.length;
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

// Moments worth showing: the streams' state at each call to the system that changed it, each
// moment carrying only the streams that changed ({ call, changed, left }), sent on at most
// every interval milliseconds, and at once when the program waits or ends.
//
// While the view is hidden (quiet), a call is only noted: the streams are read once, when the
// program waits or ends (flush) or the view is shown again, so that the latest state is still
// as of the last call to the system, at no cost per call. The moments between are not kept:
// the scrub bar looks back over the moments since the view was last shown, with one moment for
// each wait in between, a trade of the moments' detail for a run as fast as one not watched.
export class StreamWatch {
  constructor(table, send, interval = 16) {
    this.table = table;
    this.send = send;
    this.interval = interval;
    this.last = new Map(); // name -> the state last sent
    this.moments = [];
    this.sentAt = 0;
    this.quiet = false;
    this.unseen = null; // quiet: the last call not yet read
  }

  // Whether the view is hidden; shown again, the streams are read as of the last call.
  setQuiet(quiet) {
    this.quiet = quiet;
    if (!quiet) {
      this.flush();
    }
  }

  // At a call to the system, before it is made: what the program did up to it.
  call(name) {
    if (this.quiet) {
      this.unseen = name;
      return;
    }
    this.observe(name);
    const now = performance.now();
    if (now - this.sentAt >= this.interval) {
      this.flush(now);
    }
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
      this.keep({ call: name, changed, left });
    }
  }

  // Keeps a moment; a write that changed nothing but the one console stream that wrote the
  // moment before joins that moment, its text after the other's: a run of output is one
  // moment, not one for each <<, until something else moves.
  keep(moment) {
    const last = this.moments.at(-1);
    const [state] = moment.changed;
    if (
      moment.call === 'write' &&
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

  // Sends what is kept now, with the streams' whole state as of the last moment: the program
  // waits, or has ended.
  flush(now = performance.now()) {
    if (this.unseen !== null) {
      this.observe(this.unseen);
    }
    this.sentAt = now;
    if (this.moments.length > 0) {
      const moments = this.moments;
      this.moments = [];
      this.send(moments, this.table.readWhole());
    }
  }
}
