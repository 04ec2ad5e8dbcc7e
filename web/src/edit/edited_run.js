// The changed program's runs, each in a run worker of its own (run_worker.js) that Stop ends at
// once: on the page's terminal, as a run of the page (run.js), or piped, for Check.
const S_IFMT = 0o170000;
const S_IFLNK = 0o120000;

function runWorker() {
  return new Worker(new URL('./run_worker.js', import.meta.url), { type: 'module' });
}

// The run's files with the symbolic links of what was stored, which the run worker cannot
// hold: they stay as they were.
function withLinks(entries, stored) {
  const all = new Map(entries);
  for (const [name, entry] of stored) {
    if ((entry.mode & S_IFMT) === S_IFLNK) {
      all.set(name, entry);
    }
  }
  return all;
}

// Runs wasm on the terminal of run, which holds the program's folder.
export function runOnTerminal(run, wasm, program) {
  const worker = runWorker();
  const stored = run.folder.entries;
  run.onStop = () => worker.terminate();
  worker.onmessage = ({ data }) => {
    if (data.type === 'write') {
      run.write(data.bytes);
    } else if (data.type === 'read') {
      run.read(data.capacity).then((bytes) => worker.postMessage({ type: 'line', bytes }));
    } else if (data.type === 'key') {
      run.takeKey().then(() => worker.postMessage({ type: 'key' }));
    } else if (data.type === 'files') {
      run.keep(withLinks(data.entries, stored));
    } else if (data.type === 'exit') {
      worker.terminate();
      run.end(data.status, data.entries === null ? null : withLinks(data.entries, stored));
    }
  };
  worker.postMessage({ wasm, name: program, entries: stored, terminal: true });
}

// One run for Check: piped input, output to no terminal, the session's own folder in memory
// (changed in place). Resolves to { status }, 134 for a program that aborted.
export function runPiped(wasm, program, { stdin, folder, write }) {
  return new Promise((resolve) => {
    const worker = runWorker();
    worker.onmessage = ({ data }) => {
      if (data.type === 'write') {
        write(data.fd, data.bytes);
      } else if (data.type === 'exit') {
        worker.terminate();
        if (data.entries !== null) {
          folder.clear();
          for (const [name, entry] of data.entries) {
            folder.set(name, entry);
          }
        }
        resolve({ status: typeof data.status === 'number' ? data.status : 134 });
      }
    };
    worker.postMessage({
      wasm,
      name: program,
      entries: new Map(folder),
      terminal: false,
      input: stdin,
    });
  });
}
