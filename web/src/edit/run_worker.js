// One run of a program compiled in the page, in a module worker of its own, so that Stop can end
// it at once (the page terminates the worker). The program is a WASI command; its host is
// @bjorn3/browser_wasi_shim, with the program's folder in memory. On the page's terminal, a
// read of standard input and the key wait (console.take_key) suspend the program (JavaScript
// Promise Integration) until the page's line discipline has a line or a key.
//
// Its output goes to the page in batches, and a write waits while the page has not drawn the
// batches before it (output_batch.js), as a write to a terminal that is behind waits.
//
// Message in: { wasm, name, entries, limit, terminal, input, watch, step, sources }: the program's
// code, its name, its folder's entries (name -> { mode, timestamp, contents }, as storage.js
// keeps them), the bytes its files may hold together (stored_files.js), and either terminal
// true, or input, the bytes of a piped standard input (standard output and error then go to no
// terminal); on the terminal, watch false leaves the streams unwatched, shown false reads them
// only when the program waits or ends (the view is hidden; { type: 'view', shown } tells a
// change), and step true, for a program compiled against the platform's step variant, pauses
// it after each stream operation (stream_steps.js), sources being the names of the learner's
// files. Out:
// { type: 'write', fd, bytes }, each answered with { type: 'drawn' } once the page has shown or
// kept it; on the terminal { type: 'read', capacity } and { type: 'key' },
// answered with { type: 'line', bytes } and { type: 'key' }; { type: 'files', changes }
// whenever the program closed a file, changes being what changed since ({ put, remove }, as
// storage.js keeps them); on the terminal, { type: 'streams', moments, latest }, the streams'
// state at the program's calls to the system (../stream_table.js), and with step { type:
// 'step', operation, stream, state, file, line } after each stream operation, answered with
// { type: 'next' } or { type: 'continue' };
// { type: 'exit', status, changes } at the end, status being the exit status, or 'trap' for a
// program that aborted, 'stack' for one whose stack was full, 'memory' for one that aborted
// with its memory full.
import {
  ConsoleStdout,
  Fd,
  File,
  OpenFile,
  PreopenDirectory,
  WASI,
  WASIProcExit,
  wasi as defs,
} from './wasi_shim/index.js';
import { StreamTable, StreamWatch } from '../stream_table.js';
import { OutputBatch } from './output_batch.js';
import { watchedCalls } from './stream_calls.js';
import { streamSteps } from './stream_steps.js';
import { RunFolder } from './stored_files.js';

// The terminal's input side: a character device that cannot seek, as the host's terminal is;
// its reads are the page's (terminalRead).
class TerminalInput extends Fd {
  fd_fdstat_get() {
    return { ret: 0, fdstat: new defs.Fdstat(defs.FILETYPE_CHARACTER_DEVICE, 0) };
  }
}

// A pipe's end: neither a terminal nor a file. What is written to it goes to the page as a
// terminal's output does (outputWrite).
class PipeEnd extends Fd {
  fd_fdstat_get() {
    return { ret: 0, fdstat: new defs.Fdstat(defs.FILETYPE_UNKNOWN, 0) };
  }
}

const output = new OutputBatch((fd, bytes) =>
  postMessage({ type: 'write', fd, bytes }, [bytes.buffer]),
);

// Whether the page could not store a change of the run's files.
let notKept = false;

// Answers from the page, in the order asked.
const answers = [];
let waiting = null;
function nextAnswer() {
  if (answers.length > 0) {
    return Promise.resolve(answers.shift());
  }
  return new Promise((resolve) => (waiting = resolve));
}
function receiveAnswer(answer) {
  if (waiting) {
    const resolve = waiting;
    waiting = null;
    resolve(answer);
  } else {
    answers.push(answer);
  }
}

// The most memory the program may have (its memory's declared maximum, which the platform's
// link sets), from the module's memory section; Infinity when it declares none.
function memoryMaximum(wasm) {
  const bytes = ArrayBuffer.isView(wasm)
    ? new Uint8Array(wasm.buffer, wasm.byteOffset, wasm.byteLength)
    : new Uint8Array(wasm);
  let at = 8; // past the magic number and the version
  const number = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if ((byte & 0x80) === 0) {
        return value;
      }
    }
  };
  const MEMORY_SECTION = 5;
  const HAS_MAXIMUM = 1;
  const PAGE = 65536;
  while (at < bytes.length) {
    const id = bytes[at++];
    const end = number() + at;
    if (id === MEMORY_SECTION) {
      number(); // the count of memories: one
      const flags = number();
      number(); // the initial size
      return flags & HAS_MAXIMUM ? number() * PAGE : Infinity;
    }
    at = end;
  }
  return Infinity;
}

// How a run that did not exit ended. The browser's own stack ends a recursion too deep for it
// with a RangeError; the program's stack, in its memory, grows down past the memory's start,
// where the stack pointer (exported by the platform's link) then points; an abort (bad_alloc,
// or a program's own) with nearly all the memory in use is the memory running out.
const ROOM_FOR_ONE_ALLOCATION = 16 * 1024 * 1024;
function ending(error, instance, wasm) {
  const stackPointer = instance.exports.__stack_pointer?.value >>> 0;
  const size = instance.exports.memory.buffer.byteLength;
  if (error instanceof RangeError || stackPointer > size) {
    return 'stack';
  }
  if (error instanceof WebAssembly.RuntimeError) {
    return size + ROOM_FOR_ONE_ALLOCATION > memoryMaximum(wasm) ? 'memory' : 'trap';
  }
  throw error;
}

// The run's watch of its streams, told by the page whether the view is shown ({ type: 'view' }).
let streamsWatched = null;

async function run({
  wasm,
  name,
  entries,
  limit,
  terminal,
  input,
  watch: watching = true,
  shown = true,
  step,
  sources = [],
}) {
  const files = new RunFolder(entries, { limit });
  const host = wasiHost(name, files, terminal, input);
  const memory = () => host.inst.exports.memory.buffer;
  let calls = systemCalls(host, memory, files, terminal);
  // On the terminal, the page shows the streams: their state at each call to the system.
  const watch = terminal && (watching || step) ? streamWatch(host, memory) : null;
  if (watch !== null) {
    watch.quiet = !shown;
    streamsWatched = watch;
    calls = watchedCalls(calls, memory, watch.table, watch);
  }
  const imports = {
    wasi_snapshot_preview1: suspendingCalls(calls),
    console: { take_key: new WebAssembly.Suspending(() => takeKey(terminal, watch)) },
  };
  if (step && watch !== null) {
    const { table } = watch;
    const report = streamSteps({ wasm, sources, memory, table, watch, pause });
    imports.console.stream_step = new WebAssembly.Suspending(report);
  }
  const { instance } = await WebAssembly.instantiate(wasm, imports);
  host.inst = instance;
  let status = 0;
  try {
    await WebAssembly.promising(instance.exports._start)();
  } catch (error) {
    status = error instanceof WASIProcExit ? error.code : ending(error, instance, wasm);
  }
  output.flush();
  watch?.call('exit');
  watch?.flush();
  postMessage({ type: 'exit', status, changes: files.changes() });
}

// The program's WASI host: on the terminal, its input the page's and its output the page's
// terminal; otherwise the piped input's bytes, and output that goes to the page as well (through
// pipe ends, which are not terminals); its folder the run's.
function wasiHost(name, files, terminal, input) {
  const folder = new PreopenDirectory('.', new Map());
  folder.dir = files.root;
  const fds = terminal
    ? [new TerminalInput(), new ConsoleStdout(() => {}), new ConsoleStdout(() => {})]
    : [new OpenFile(new File(input ?? new Uint8Array())), new PipeEnd(), new PipeEnd()];
  fds.push(folder);
  // The shim logs every call to the console unless told not to.
  return new WASI([name], [], fds, { debug: false });
}

// The shim's calls, with the reads of the terminal and the writes of standard output and error
// the page's, and a close that stores what changed.
function systemCalls(host, memory, files, terminal) {
  const shim = host.wasiImport;
  const outputs = new Map([
    [host.fds[1], 1],
    [host.fds[2], 2],
  ]);
  return {
    ...shim,
    fd_write: (fd, iovs, count, nwrittenAt) => {
      const target = outputs.get(host.fds[fd]);
      return target === undefined
        ? shim.fd_write(fd, iovs, count, nwrittenAt)
        : outputWrite(memory(), target, iovs, count, nwrittenAt);
    },
    fd_read: (fd, iovs, count, nreadAt) =>
      terminal && fd === 0
        ? terminalRead(memory, iovs, count, nreadAt)
        : shim.fd_read(fd, iovs, count, nreadAt),
    // A close stores what changed; once a store has failed, a close says so, as a close on
    // a disk that could not be written does.
    fd_close: (fd) => {
      const result = shim.fd_close(fd);
      if (fd > 3) {
        postMessage({ type: 'files', changes: files.changes() });
        if (notKept && result === defs.ERRNO_SUCCESS) {
          return defs.ERRNO_IO;
        }
      }
      return result;
    },
    // A program that sleeps or reads the clock while it waits shows what it wrote first.
    poll_oneoff: (...args) => {
      output.flush();
      return shim.poll_oneoff(...args);
    },
    clock_time_get: (...args) => {
      output.flushIfDue();
      return shim.clock_time_get(...args);
    },
  };
}

// The calls that may wait for the page suspend the program (Promise Integration): a read and a
// write.
function suspendingCalls(calls) {
  const waiting = ['fd_read', 'fd_write'];
  return {
    ...calls,
    ...Object.fromEntries(waiting.map((call) => [call, new WebAssembly.Suspending(calls[call])])),
  };
}

// A read of the terminal: the line the page hands over, into the first buffers that have room.
async function terminalRead(memory, iovs, count, nreadAt) {
  const view = new DataView(memory());
  let capacity = 0;
  for (let i = 0; i < count; i += 1) {
    capacity += view.getUint32(iovs + 8 * i + 4, true);
  }
  output.flush();
  postMessage({ type: 'read', capacity });
  const { bytes } = await nextAnswer();
  let done = 0;
  for (let i = 0; i < count && done < bytes.length; i += 1) {
    const at = new DataView(memory()).getUint32(iovs + 8 * i, true);
    const room = new DataView(memory()).getUint32(iovs + 8 * i + 4, true);
    const part = bytes.subarray(done, done + room);
    new Uint8Array(memory()).set(part, at);
    done += part.length;
  }
  new DataView(memory()).setUint32(nreadAt, done, true);
  return defs.ERRNO_SUCCESS;
}

// A write to standard output or error: gathered, and held while the page is behind.
function outputWrite(buffer, target, iovs, count, nwrittenAt) {
  const view = new DataView(buffer);
  const parts = [];
  let written = 0;
  for (let i = 0; i < count; i += 1) {
    const at = view.getUint32(iovs + 8 * i, true);
    const length = view.getUint32(iovs + 8 * i + 4, true);
    parts.push(new Uint8Array(buffer, at, length));
    written += length;
  }
  view.setUint32(nwrittenAt, written, true);
  const drawn = output.write(target, parts);
  return drawn === undefined ? defs.ERRNO_SUCCESS : drawn.then(() => defs.ERRNO_SUCCESS);
}

// The key wait: what the program wrote is shown, then the page's next key ends it. Piped, there
// is no terminal to take a key from.
async function takeKey(terminal, watch) {
  if (!terminal) {
    return defs.ERRNO_IO;
  }
  output.flush();
  watch?.call('key');
  watch?.flush();
  postMessage({ type: 'key' });
  await nextAnswer();
  return 0;
}

// A pause after a stream operation: what the program wrote is shown, the page told where it
// stands, and the program goes on at the page's answer.
function pause(step) {
  output.flush();
  postMessage(step);
  return nextAnswer();
}

// The watch of the program's streams, reading the platform's table once the program runs, and
// each open file's position and bytes from the host.
function streamWatch(host, memory) {
  const files = (fd) => {
    const open = host.fds[fd];
    return open instanceof OpenFile
      ? { position: Number(open.file_pos), contents: open.file.data }
      : undefined;
  };
  const table = new StreamTable(
    memory,
    () => host.inst.exports.platform_stream_table?.value,
    files,
  );
  return new StreamWatch(table, (moments, latest) =>
    postMessage({ type: 'streams', moments, latest }),
  );
}

self.onmessage = ({ data }) => {
  if (data.type === 'not kept') {
    notKept = true;
  } else if (data.wasm !== undefined) {
    run(data).catch((error) => {
      output.flush();
      postMessage({ type: 'exit', status: `failed: ${error}`, changes: null });
    });
  } else if (data.type === 'drawn') {
    output.acknowledge();
  } else if (data.type === 'view') {
    streamsWatched?.setQuiet(!data.shown);
  } else {
    receiveAnswer(data);
  }
};
