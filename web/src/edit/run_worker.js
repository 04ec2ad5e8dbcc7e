// One run of a program compiled in the page, in a module worker of its own, so that Stop can end
// it at once (the page terminates the worker). The program is a WASI command; its host is
// @bjorn3/browser_wasi_shim, with the program's folder in memory. On the page's terminal, a
// read of standard input and the key wait (console.take_key) suspend the program (JavaScript
// Promise Integration) until the page's line discipline has a line or a key.
//
// Message in: { wasm, name, entries, terminal, input }: the program's code, its name, its
// folder's entries (name -> { mode, timestamp, contents }, as storage.js keeps them), and either
// terminal true, or input, the bytes of a piped standard input (standard output and error then
// go to no terminal). Out: { type: 'write', fd, bytes }; on the terminal { type: 'read',
// capacity } and { type: 'key' }, answered with { type: 'line', bytes } and { type: 'key' };
// { type: 'files', entries } whenever the program closed a file; { type: 'exit', status,
// entries } at the end, status being the exit status, or 'trap' for a program that aborted.
import {
  ConsoleStdout,
  Directory,
  Fd,
  File,
  OpenFile,
  PreopenDirectory,
  WASI,
  WASIProcExit,
  wasi as defs,
} from './wasi_shim/index.js';

const S_IFMT = 0o170000;
const S_IFDIR = 0o040000;
const S_IFREG = 0o100000;
const NEW_FILE = S_IFREG | 0o600; // what the platform asks for a file it creates

// The terminal's input side: a character device that cannot seek, as the host's terminal is;
// its reads are the page's (terminalRead).
class TerminalInput extends Fd {
  fd_fdstat_get() {
    return { ret: 0, fdstat: new defs.Fdstat(defs.FILETYPE_CHARACTER_DEVICE, 0) };
  }
}

// A pipe's end: neither a terminal nor a file.
class PipeEnd extends Fd {
  constructor(write) {
    super();
    this.write = write;
  }
  fd_fdstat_get() {
    return { ret: 0, fdstat: new defs.Fdstat(defs.FILETYPE_UNKNOWN, 0) };
  }
  fd_write(data) {
    this.write(data);
    return { ret: 0, nwritten: data.byteLength };
  }
}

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

// The folder's entries as the shim's tree, and back. A symbolic link the shim cannot hold is
// left out of the run (the page keeps it in storage).
function toTree(entries) {
  const root = new Map();
  const names = [...entries.keys()].sort();
  const folders = new Map([['', root]]);
  for (const name of names) {
    const { mode, contents } = entries.get(name);
    const slash = name.lastIndexOf('/');
    const parent = folders.get(slash < 0 ? '' : name.slice(0, slash));
    if (parent === undefined) {
      continue;
    }
    const base = name.slice(slash + 1);
    if ((mode & S_IFMT) === S_IFDIR) {
      const contentsOfFolder = new Map();
      folders.set(name, contentsOfFolder);
      parent.set(base, new Directory(contentsOfFolder));
    } else if ((mode & S_IFMT) === S_IFREG) {
      parent.set(base, new File(contents.slice()));
    }
  }
  return root;
}

function fromTree(contents, before, prefix = '', entries = new Map()) {
  for (const [base, inode] of contents) {
    const name = prefix + base;
    const old = before.get(name);
    if (inode instanceof Directory) {
      entries.set(name, {
        mode: old?.mode ?? S_IFDIR | 0o700,
        timestamp: old?.timestamp ?? new Date(),
      });
      fromTree(inode.contents, before, `${name}/`, entries);
    } else if (inode instanceof File) {
      const changed = old?.contents === undefined || !sameBytes(old.contents, inode.data);
      entries.set(name, {
        mode: old && (old.mode & S_IFMT) === S_IFREG ? old.mode : NEW_FILE,
        timestamp: changed ? new Date() : old.timestamp,
        contents: inode.data.slice(),
      });
    }
  }
  return entries;
}

function sameBytes(one, two) {
  return one.length === two.length && one.every((byte, index) => byte === two[index]);
}

async function run({ wasm, name, entries, terminal, input }) {
  const folder = new PreopenDirectory('.', toTree(entries));
  const write = (fd) => (bytes) => postMessage({ type: 'write', fd, bytes: bytes.slice() });
  const fds = terminal
    ? [new TerminalInput(), new ConsoleStdout(write(1)), new ConsoleStdout(write(2))]
    : [
        new OpenFile(new File(input ?? new Uint8Array())),
        new PipeEnd(write(1)),
        new PipeEnd(write(2)),
      ];
  fds.push(folder);
  // The shim logs every call to the console unless told not to.
  const host = new WASI([name], [], fds, { debug: false });
  const shim = host.wasiImport;
  const memory = () => host.inst.exports.memory.buffer;

  // A read of the terminal: the line the page hands over, into the first buffer that has room.
  async function terminalRead(iovs, count, nreadAt) {
    const view = new DataView(memory());
    let capacity = 0;
    for (let i = 0; i < count; i += 1) {
      capacity += view.getUint32(iovs + 8 * i + 4, true);
    }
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

  const imports = {
    wasi_snapshot_preview1: {
      ...shim,
      fd_read: new WebAssembly.Suspending((fd, iovs, count, nreadAt) =>
        terminal && fd === 0
          ? terminalRead(iovs, count, nreadAt)
          : shim.fd_read(fd, iovs, count, nreadAt),
      ),
      fd_close: (fd) => {
        const result = shim.fd_close(fd);
        if (fd > 3) {
          postMessage({ type: 'files', entries: fromTree(folder.dir.contents, entries) });
        }
        return result;
      },
    },
    console: {
      take_key: new WebAssembly.Suspending(async () => {
        if (!terminal) {
          return defs.ERRNO_IO;
        }
        postMessage({ type: 'key' });
        await nextAnswer();
        return 0;
      }),
    },
  };
  const { instance } = await WebAssembly.instantiate(wasm, imports);
  host.inst = instance;
  let status = 0;
  try {
    await WebAssembly.promising(instance.exports._start)();
  } catch (error) {
    if (error instanceof WASIProcExit) {
      status = error.code;
    } else if (error instanceof WebAssembly.RuntimeError) {
      status = 'trap';
    } else {
      throw error;
    }
  }
  postMessage({ type: 'exit', status, entries: fromTree(folder.dir.contents, entries) });
}

self.onmessage = ({ data }) => {
  if (data.wasm !== undefined) {
    run(data).catch((error) =>
      postMessage({ type: 'exit', status: `failed: ${error}`, entries: null }),
    );
  } else {
    receiveAnswer(data);
  }
};
