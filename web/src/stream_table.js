// The streams of a running program as its host sees them: the platform's table of its buffers
// (platform/src/stream_table.h), read from the program's memory at each call the program makes
// to the system, and the moments that differ sent on in batches. Nothing here runs per
// character: the program's own code never calls it, and a call that changed nothing costs a
// few reads of memory.
//
// A stream's state is { name, unread, pending, position, taken, written, file }: unread, the
// text read ahead and not yet taken; pending, the text written and not yet delivered;
// position, where the stream is in its file (for the console's, how much it has taken or
// written); taken, the end of the block already taken (at most SHOWN bytes); written, the
// last text the stream wrote out; file, for a file stream, the file as the system holds it:
// { size, before, after }, its bytes before and after the position (at most SHOWN of each).

const CONSOLE = ['cin', 'cout', 'cerr', 'clog'];
const CONSOLE_FDS = [0, 1, 2, 2];
const SHOWN = 64; // bytes of context kept on either side of a position
const FILE_ENTRY = 12; // a file entry: its buffer, its descriptor and its name
const FILES = 32; // where the file entries start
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

  // The buffers listed now: [{ name, fd, buffer }], the console's first.
  list(view) {
    this.address ??= this.locate();
    const changes = view.getUint32(this.address + 4, true);
    if (changes === this.changes) {
      return this.entries;
    }
    const console = view.getUint32(this.address + 24, true);
    const entries = CONSOLE.map((name, index) => ({
      name,
      fd: CONSOLE_FDS[index],
      buffer: view.getUint32(console + 4 * index, true),
    }));
    const count = view.getUint32(this.address + 28, true);
    for (let index = 0; index < count; index += 1) {
      const at = this.address + FILES + FILE_ENTRY * index;
      const buffer = view.getUint32(at, true);
      if (buffer !== 0) {
        const name = cString(view.buffer, view.getUint32(at + 8, true));
        entries.push({ name, fd: view.getInt32(at + 4, true), buffer });
      }
    }
    this.changes = changes;
    this.entries = entries;
    return entries;
  }

  windows(view, buffer) {
    const offset = (field) => view.getUint32(this.address + field, true);
    const at = (field) => view.getUint32(buffer + offset(field), true);
    return { base: at(8), next: at(12), textEnd: at(16), putNext: at(20) };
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
    const view = new DataView(this.memory());
    const entries = this.list(view);
    const writer =
      entries.find((entry) => this.windows(view, entry.buffer).base === address) ??
      entries.find((entry) => entry.fd === fd);
    this.going = writer ? { buffer: writer.buffer, bytes } : null;
  }
  writeDone() {
    if (this.going) {
      const { buffer, bytes } = this.going;
      const kept = this.written.get(buffer) ?? { count: 0, last: '' };
      kept.count += bytes.length;
      kept.last = text(bytes.subarray(Math.max(0, bytes.length - 4 * SHOWN)));
      this.written.set(buffer, kept);
      this.going = null;
    }
  }

  // Each stream's state now.
  read() {
    const memory = this.memory();
    const view = new DataView(memory);
    const bytes = new Uint8Array(memory);
    return this.list(view).map(({ name, fd, buffer }) => {
      const { base, next, textEnd, putNext } = this.windows(view, buffer);
      const unread = next < textEnd ? text(bytes.subarray(next, textEnd)) : '';
      const unreadBytes = Math.max(0, textEnd - next);
      const going = this.going?.buffer === buffer ? this.going.bytes : bytes.subarray(0, 0);
      const held = putNext > base ? bytes.subarray(base, putNext) : bytes.subarray(0, 0);
      const pendingBytes = going.length + held.length;
      const pending = text(going) + text(held);
      const taken = next > base ? text(bytes.subarray(Math.max(base, next - SHOWN), next)) : '';
      const written = this.written.get(buffer) ?? { count: 0, last: '' };
      const state = { name, unread, pending, position: 0, taken, written: written.last };
      if (name === 'cin') {
        state.position = Math.max(0, this.delivered - unreadBytes);
      } else if (CONSOLE.includes(name) && fd <= 2) {
        state.position = written.count + pendingBytes;
      } else {
        const file = this.files(fd);
        const position = file ? file.position - unreadBytes + pendingBytes : 0;
        state.position = position;
        if (file) {
          const at = Math.min(Math.max(0, position), file.contents.length);
          state.file = {
            size: file.contents.length,
            before: text(file.contents.subarray(Math.max(0, at - SHOWN), at)),
            after: text(file.contents.subarray(at, at + SHOWN)),
          };
        }
      }
      return state;
    });
  }
}

// Moments worth showing: the streams' state at each call to the system that changed it, each
// moment carrying only the streams that changed ({ call, at, changed, left }), sent on at most
// every interval milliseconds, and at once when the program waits or ends.
export class StreamWatch {
  constructor(table, send, interval = 16) {
    this.table = table;
    this.send = send;
    this.interval = interval;
    this.last = new Map(); // name -> the state last sent, as JSON
    this.moments = [];
    this.sentAt = 0;
  }

  // At a call to the system, before it is made: what the program did up to it.
  call(name) {
    const states = this.table.read();
    const changed = [];
    const seen = new Set();
    for (const state of states) {
      seen.add(state.name);
      const json = JSON.stringify(state);
      if (this.last.get(state.name) !== json) {
        this.last.set(state.name, json);
        changed.push(state);
      }
    }
    const left = [...this.last.keys()].filter((name) => !seen.has(name));
    for (const name of left) {
      this.last.delete(name);
    }
    if (changed.length > 0 || left.length > 0) {
      this.moments.push({ call: name, changed, left });
    }
    const now = performance.now();
    if (now - this.sentAt >= this.interval) {
      this.flush(now);
    }
  }

  // Sends what is kept now: the program waits, or has ended.
  flush(now = performance.now()) {
    this.sentAt = now;
    if (this.moments.length > 0) {
      const moments = this.moments;
      this.moments = [];
      this.send(moments);
    }
  }
}
