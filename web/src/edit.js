// Editing the program in its page: the sources beside the terminal become editable
// (CodeMirror), Run compiles them in a worker with the page's own compiler against the
// platform's WASI half and runs the result in a worker of its own, on the same terminal with the
// same line discipline and the same folder in the browser's storage, under the same lock, as
// the shipped program's runs. Stop ends a run at once; Reset brings back the shipped sources;
// the learner's sources are kept in localStorage across reloads. Beside the editor, the
// guide's "Changing the program", with Check, which runs the guide's sample sessions against the
// changed program.
//
// The compiler (tens of megabytes) is fetched only here, from versioned URLs that the service
// worker keeps; a first compile, with the platform's precompiled header, is made while the
// learner reads.
import { LineDiscipline } from './line_discipline.js';
import { openFolder } from './storage.js';
import { checkSession } from './edit/sessions.js';

const S_IFMT = 0o170000;
const S_IFLNK = 0o120000;

// clang's "file:line:column: severity: message", for the learner's files.
const DIAGNOSTIC = /^([^:\n]+):(\d+):(\d+): (fatal error|error|warning|note): (.*)$/gm;

export function parseDiagnostics(messages) {
  return [...messages.matchAll(DIAGNOSTIC)].map((m) => ({
    file: m[1],
    line: Number(m[2]),
    column: Number(m[3]),
    severity: m[4] === 'fatal error' ? 'error' : m[4],
    message: m[5],
  }));
}

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// The service worker keeps the compiler's files; the compiler is fetched once the page is
// under its control, so that the first visit fills the cache. Without one (a host the browser
// does not trust), the browser's own cache serves.
async function underServiceWorker() {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  try {
    await navigator.serviceWorker.register('service_worker.js', { scope: './' });
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
        setTimeout(resolve, 2000);
      });
    }
  } catch (error) {
    console.warn('no service worker keeps the compiler:', error);
  }
}

function compilerWorker() {
  return new Worker(new URL('./edit/compile_worker.js', import.meta.url), { type: 'module' });
}

// The compiler, ready; a worker that could not load it (a fetch that failed midway) is
// replaced once by a fresh one.
async function startedCompiler(manifest, warmUp) {
  const first = startCompiler(manifest, warmUp);
  try {
    await first.ready;
    return first;
  } catch (error) {
    console.warn('the compiler did not load, trying once more:', error);
    first.end();
    const second = startCompiler(manifest, warmUp);
    await second.ready;
    return second;
  }
}

// The compiler worker, with one compile at a time answered in order.
function startCompiler(manifest, warmUp) {
  const worker = compilerWorker();
  const pending = new Map();
  let next = 0;
  let readyResolve;
  let readyReject;
  const ready = new Promise((resolve, reject) => ([readyResolve, readyReject] = [resolve, reject]));
  worker.onmessage = ({ data }) => {
    if (data.type === 'ready') {
      readyResolve();
    } else if (data.type === 'failed') {
      readyReject(new Error(data.message));
    } else if (data.type === 'compiled') {
      pending.get(data.id)(data);
      pending.delete(data.id);
    }
  };
  worker.postMessage({
    type: 'prepare',
    clang: new URL(manifest.clang, location.href).href,
    platform: new URL(manifest.platform, location.href).href,
    warmUp,
  });
  return {
    ready,
    end: () => worker.terminate(),
    async compile(sources) {
      await ready; // the worker takes a compile only once it has the compiler
      const id = next++;
      return new Promise((resolve) => {
        pending.set(id, resolve);
        worker.postMessage({ type: 'compile', id, sources });
      });
    },
  };
}

export async function startEditing(page) {
  const { program, terminal, consoleDemo, endLine, runAgain } = page;
  const manifest = await fetch(`edit/${program}.json`).then((response) => response.json());
  const storageKey = (name) => `console-demos:${program}:${name}`;
  const sources = {};
  for (const [name, text] of Object.entries(manifest.sources)) {
    sources[name] = localStorage.getItem(storageKey(name)) ?? text;
  }

  await underServiceWorker();
  const compiler = startedCompiler(manifest, sources); // loads while the editor is made
  const editorModule = import('./edit/editor.mjs');

  // --- The page's parts ----------------------------------------------------------------
  const listing = document.querySelector('.listing');
  const runButton = element('button', {
    type: 'button',
    id: 'run',
    textContent: 'Run',
    disabled: true,
  });
  const stopButton = element('button', {
    type: 'button',
    id: 'stop',
    textContent: 'Stop',
    disabled: true,
  });
  const resetButton = element('button', { type: 'button', id: 'reset', textContent: 'Reset' });
  const checkButton = element('button', {
    type: 'button',
    id: 'check',
    textContent: 'Check',
    disabled: true,
  });
  const status = element('span', { id: 'edit-status', textContent: 'Loading the compiler…' });
  const diagnosticsText = element('pre', { id: 'diagnostics', hidden: true });
  const checkReport = element('div', { id: 'check-report' });
  const guide = element('section', { className: 'guide', innerHTML: manifest.guide });
  const limits = element('p', { className: 'limits', innerHTML: manifest.limits });
  const editors = {};
  const { createEditor, setText, showDiagnostics } = await editorModule;
  const sections = Object.keys(sources).map((name) => {
    const section = element('section', { className: 'source editing' }, [
      element('h2', { textContent: name }),
    ]);
    editors[name] = createEditor(section, sources[name], (text) => {
      sources[name] = text;
      localStorage.setItem(storageKey(name), text);
    });
    return section;
  });
  const toolbar = element('p', { className: 'edit-controls' }, [
    runButton,
    stopButton,
    resetButton,
    checkButton,
    status,
  ]);
  listing.replaceChildren(toolbar, ...sections, diagnosticsText, limits, guide, checkReport);
  guide.querySelector('h2')?.after(element('p', {}, [checkButton]));
  runAgain.hidden = true;
  document.getElementById('edit').hidden = true;

  // --- Compiling ---------------------------------------------------------------------------
  function show(diagnostics, messages) {
    diagnosticsText.hidden = messages.trim() === '';
    diagnosticsText.textContent = messages;
    for (const [name, view] of Object.entries(editors)) {
      showDiagnostics(
        view,
        diagnostics.filter((d) => d.file === name),
      );
    }
  }

  async function compile() {
    status.textContent = 'Compiling…';
    const result = await (await compiler).compile({ ...sources });
    const diagnostics = parseDiagnostics(result.messages);
    show(diagnostics, result.messages);
    status.textContent = result.ok ? '' : 'The program did not compile: see the messages below.';
    return { ...result, diagnostics };
  }

  // --- Running -----------------------------------------------------------------------------
  let run = null; // { worker, discipline, folder, entries, ended }

  function withLinks(entries, stored) {
    const all = new Map(entries);
    for (const [name, entry] of stored) {
      if ((entry.mode & S_IFMT) === S_IFLNK) {
        all.set(name, entry);
      }
    }
    return all;
  }

  function topNames(entries) {
    return [...entries.keys()].filter((name) => !name.includes('/'));
  }

  // Ends the run: its last files stored, the lock released, the end line said.
  async function finish(current, ending) {
    if (current.finished) {
      return;
    }
    current.finished = true;
    current.worker.terminate();
    current.discipline.close();
    if (current.entries !== null) {
      try {
        await current.folder.store(current.entries);
      } catch (error) {
        console.error('the files could not be stored:', error);
      }
      page.offerToForget(topNames(current.entries));
    }
    current.folder.release();
    if (run === current) {
      run = null;
      stopButton.disabled = true;
      consoleDemo.exitStatus = ending;
      endLine.textContent =
        typeof ending === 'number'
          ? `${program} ended with status ${ending}`
          : ending === 'trap'
            ? `${program} ended abnormally (it aborted or threw an exception)`
            : `${program} ${ending}`;
    }
    current.resolveEnded();
  }

  function startRun(wasm) {
    terminal.reset();
    terminal.focus();
    consoleDemo.exitStatus = null;
    const current = {
      worker: null,
      discipline: new LineDiscipline(terminal),
      folder: null,
      entries: null,
    };
    current.ended = new Promise((resolve) => (current.resolveEnded = resolve));
    run = current;
    stopButton.disabled = false;
    return (async () => {
      current.folder = await openFolder(page.folder, () => {
        endLine.textContent = `${program} waits for its run in another tab to end`;
      });
      if (run !== current) {
        current.folder.release();
        return;
      }
      endLine.textContent = `${program} is running`;
      const worker = new Worker(new URL('./edit/run_worker.js', import.meta.url), {
        type: 'module',
      });
      current.worker = worker;
      worker.onmessage = ({ data }) => {
        if (data.type === 'write') {
          current.discipline.write(data.bytes);
        } else if (data.type === 'read') {
          current.discipline
            .read(data.capacity)
            .then((bytes) => worker.postMessage({ type: 'line', bytes }));
        } else if (data.type === 'key') {
          current.discipline.takeKey().then(() => worker.postMessage({ type: 'key' }));
        } else if (data.type === 'files') {
          current.entries = withLinks(data.entries, current.folder.entries);
          current.folder.store(current.entries).catch((error) => console.error(error));
        } else if (data.type === 'exit') {
          if (data.entries !== null) {
            current.entries = withLinks(data.entries, current.folder.entries);
          }
          finish(current, data.status);
        }
      };
      worker.postMessage({ wasm, name: program, entries: current.folder.entries, terminal: true });
    })();
  }

  async function stop() {
    if (run === null) {
      return;
    }
    if (run.worker !== null) {
      await finish(run, 'was stopped');
      return;
    }
    // Still waiting for its folder, which another tab's run holds: it never starts.
    run.discipline.close();
    run = null;
    stopButton.disabled = true;
    consoleDemo.exitStatus = 'was stopped';
    endLine.textContent = `${program} was stopped`;
  }

  async function runEdited() {
    runButton.disabled = true;
    try {
      await page.endShippedRun();
      await stop();
      const result = await compile();
      if (result.ok) {
        await startRun(result.wasm);
      }
      return { ok: result.ok, diagnostics: result.diagnostics };
    } finally {
      runButton.disabled = false;
    }
  }

  // One run of the changed program for Check: piped input, output to no terminal, the
  // session's own folder in memory.
  function runPiped(wasm, { stdin, folder, write }) {
    return new Promise((resolve) => {
      const worker = new Worker(new URL('./edit/run_worker.js', import.meta.url), {
        type: 'module',
      });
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

  async function check() {
    checkButton.disabled = true;
    checkReport.replaceChildren(element('p', { textContent: 'Checking…' }));
    try {
      const result = await compile();
      if (!result.ok) {
        checkReport.replaceChildren(
          element('p', { textContent: 'The program did not compile: nothing to check.' }),
        );
        return manifest.sessions.map((_, index) => ({ session: index + 1, ok: false }));
      }
      const results = [];
      const report = [];
      for (const [index, transcript] of manifest.sessions.entries()) {
        const outcome = await checkSession(transcript, program, (run) =>
          runPiped(result.wasm, run),
        );
        results.push({ session: index + 1, ok: outcome.ok });
        report.push(sessionReport(index + 1, transcript, outcome));
      }
      checkReport.replaceChildren(...report);
      return results;
    } finally {
      checkButton.disabled = false;
    }
  }

  function sessionReport(number, transcript, { ok, problems, unchecked }) {
    const lines = [
      element('h3', {
        textContent: `Session ${number}: ${ok ? 'matches the guide' : 'differs from the guide'}`,
        className: ok ? 'matched' : 'differs',
      }),
      element('pre', { textContent: transcript }),
    ];
    for (const problem of problems) {
      lines.push(
        typeof problem === 'string'
          ? element('p', { textContent: problem })
          : element('div', { className: 'difference' }, [
              element('p', {}, [element('code', { textContent: `$ ${problem.command}` })]),
              element('p', { textContent: 'the guide shows' }),
              element('pre', { textContent: problem.expected }),
              element('p', { textContent: 'your program writes' }),
              element('pre', { textContent: problem.written }),
            ]),
      );
    }
    for (const command of unchecked) {
      lines.push(element('p', { textContent: `Not checked in the page: $ ${command}` }));
    }
    return element('section', { className: 'session-report' }, lines);
  }

  function reset() {
    for (const [name, text] of Object.entries(manifest.sources)) {
      localStorage.removeItem(storageKey(name));
      setText(editors[name], text);
      sources[name] = text;
    }
    show([], '');
  }

  runButton.addEventListener('click', () => runEdited());
  stopButton.addEventListener('click', () => stop());
  resetButton.addEventListener('click', () => reset());
  checkButton.addEventListener('click', () => check());

  Object.assign(consoleDemo, {
    sources,
    setSource(name, text) {
      setText(editors[name], text);
    },
    run: runEdited,
    stop,
    reset,
    check,
  });

  await compiler;
  status.textContent = '';
  runButton.disabled = false;
  checkButton.disabled = false;
}
