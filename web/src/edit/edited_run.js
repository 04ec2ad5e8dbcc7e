// The changed program's runs, each in a run worker of its own (run_worker.js) that Stop ends at
// once: on the page's terminal, as a run of the page (run.js), or piped, for Check.
import { applyChanges } from '../storage.js';

function runWorker() {
  return new Worker(new URL('./run_worker.js', import.meta.url), { type: 'module' });
}

// Once the terminal has taken output in, it is drawn at the next frame: the page tells the
// program to go on after that frame, so that the terminal takes in no more than it draws (and
// what it announces to a screen reader stays a frame's worth). A hidden page draws nothing,
// and goes on at once.
function afterNextFrame() {
  return new Promise((resolve) =>
    document.hidden ? setTimeout(resolve, 0) : requestAnimationFrame(() => resolve()),
  );
}

// Runs wasm on the terminal of run, which holds the program's folder. Once a store of its files
// has failed, the program's later closes fail too. With steps, wasm was compiled against the
// platform's step variant and pauses after each stream operation, sources being the names of
// the learner's files, where the pauses' lines are.
export async function runOnTerminal(run, wasm, program, { steps = false, sources = [] } = {}) {
  const worker = runWorker();
  const stored = run.folder.entries;
  run.onStop = () => worker.terminate();
  run.onNotKept = () => worker.postMessage({ type: 'not kept' });
  worker.onmessage = ({ data }) => {
    if (data.type === 'write') {
      run
        .write(data.bytes)
        .then(afterNextFrame)
        .then(() => worker.postMessage({ type: 'drawn' }));
    } else if (data.type === 'read') {
      run.read(data.capacity).then((bytes) => worker.postMessage({ type: 'line', bytes }));
    } else if (data.type === 'key') {
      run.takeKey().then(() => worker.postMessage({ type: 'key' }));
    } else if (data.type === 'streams') {
      run.streams(data.moments, data.latest);
    } else if (data.type === 'step') {
      const { type, ...step } = data;
      run.step(step).then((answer) => worker.postMessage({ type: answer }));
    } else if (data.type === 'files') {
      run.keep(data.changes);
    } else if (data.type === 'exit') {
      worker.terminate();
      run.end(data.status, data.changes);
    }
  };
  const limit = await run.folder.room();
  const { watching: watch, shown } = run.page.streamView;
  run.page.streamView.onShown = (now) => worker.postMessage({ type: 'view', shown: now });
  worker.postMessage({
    wasm,
    name: program,
    entries: stored,
    limit,
    terminal: true,
    watch,
    shown,
    step: steps,
    sources,
  });
}

// How long a program may run for Check, and how much it may write: a guide's sessions take
// milliseconds and write a few lines, so a program past either never ends as the guide shows.
export const CHECK_TIME_LIMIT_MS = 5000;
export const CHECK_OUTPUT_LIMIT = 1024 * 1024;

// One run for Check: piped input, output to no terminal, the session's own folder in memory
// (changed in place). Resolves to { status }, 134 for a program that aborted, or to
// { unfinished } with why it was stopped: past the limits, or stopped (Stop) through stopping,
// which holds the function that stops it while it runs.
export function runPiped(wasm, program, { stdin, folder, write }, stopping = {}) {
  return new Promise((resolve) => {
    const worker = runWorker();
    let written = 0;
    const end = (result) => {
      worker.terminate();
      clearTimeout(timer);
      stopping.stop = null;
      resolve(result);
    };
    const seconds = CHECK_TIME_LIMIT_MS / 1000;
    const timer = setTimeout(
      () => end({ unfinished: `it did not end within ${seconds} s and was stopped` }),
      CHECK_TIME_LIMIT_MS,
    );
    stopping.stop = () => end({ unfinished: 'Check was stopped' });
    worker.onmessage = ({ data }) => {
      if (data.type === 'write') {
        written += data.bytes.length;
        if (written > CHECK_OUTPUT_LIMIT) {
          end({ unfinished: 'it wrote more than 1 MiB and was stopped' });
          return;
        }
        write(data.fd, data.bytes);
        worker.postMessage({ type: 'drawn' });
      } else if (data.type === 'files') {
        applyChanges(folder, data.changes);
      } else if (data.type === 'exit') {
        if (data.changes !== null) {
          applyChanges(folder, data.changes);
        }
        end({ status: typeof data.status === 'number' ? data.status : 134 });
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
