// Editing the program in its page: the sources beside the terminal become editable
// (CodeMirror), Run compiles them in a worker with the page's own compiler against the
// platform's WASI half and runs the result in a worker of its own, on the same terminal with the
// same line discipline and the same folder in the browser's storage, under the same lock, as
// the shipped program's runs (run.js). Stop ends a run at once; Reset brings back the shipped
// sources; the learner's sources are kept in localStorage across reloads. Beside the editor,
// the guide's "Changing the program", with Check, which runs the guide's sample sessions
// against the changed program.
//
// The compiler (tens of megabytes) is fetched only here, from versioned URLs that the service
// worker keeps; a first compile, with the platform's precompiled header, is made while the
// learner reads.
import { checkSessions, uncompiled } from './edit/check.js';
import { keepTheSite, startedCompiler, underServiceWorker } from './edit/compiler.js';
import { learnerMarks, parseDiagnostics, summary } from './edit/diagnostics.js';
import { runOnTerminal } from './edit/edited_run.js';
import { makeNotice } from './edit/notice.js';
import { element, makeParts } from './edit/parts.js';
import { linkedSources, makeShare, offerOwnEdits } from './edit/shared_link.js';
import { forgetSource, keepSource, loadSources, watchSources } from './edit/stored_sources.js';
import { Run } from './run.js';

// page: what the run-only page gives (page.js): program, folder, terminal, consoleDemo, endLine,
// offerToForget, streamView, runAgain, forget and endShippedRun.
export async function startEditing(page) {
  const { program } = page;
  const manifest = await fetch(`edit/${program}.json`).then((response) => response.json());
  const linked = await linkedSources(manifest.sources);
  const sources = linked?.sources ?? loadSources(program, manifest.sources);
  await underServiceWorker();
  const compiler = startedCompiler(manifest, sources); // loads while the editor is made
  const editing = await import('./edit/editor.mjs');
  // keeping: whether edits are kept (not while the link's program is edited); quiet: while the
  // page itself sets the editors' texts.
  const state = { keeping: linked?.sources === undefined, quiet: false };
  const parts = makeParts(manifest, sources, editing, (name, text) => {
    sources[name] = text;
    if (state.keeping && !state.quiet) {
      const refused = keepSource(program, name, text);
      if (refused !== null) {
        notice.show(refused);
      }
    }
  });
  const notice = makeNotice(parts.runButton.parentElement);
  page.runAgain.hidden = true;
  const editButton = document.getElementById('edit');
  // Edit pressed from the keyboard: its button goes, and the keys go on in the first editor.
  const pressed = [editButton, document.body].includes(document.activeElement);
  editButton.hidden = true;
  if (pressed) {
    Object.values(parts.editors)[0].focus();
  }
  // The changed program's runs can pause after each stream operation, its line marked.
  page.streamView.offerStepping();
  page.streamView.onPause = (step) => markStep(editing, parts.editors, step);

  const session = { page, manifest, sources, editing, parts, compiler, run: null, checking: null };
  session.state = state;
  session.setAll = (texts) => setAll(session, texts);
  connectActions(session, notice);
  if (linked?.refused) {
    notice.show(linked.refused);
  } else if (linked) {
    offerLinkedProgram(session, notice);
  }
  watchSources(program, Object.keys(sources), (name, text) =>
    offerOtherTabsEdit(session, notice, name, text),
  );
  await compilerReady(session);
}

// The buttons' actions, also the page's contract (window.consoleDemo) for the tests.
function connectActions(session, notice) {
  const { page, manifest, sources, editing, parts, compiler } = session;
  const actions = {
    run: () => runEdited(session),
    stop: () => stop(session),
    reset: () => reset(session, notice),
    check: () => check(session),
    share: makeShare(parts.runButton.parentElement, notice, sources, manifest.sources),
  };
  parts.runButton.addEventListener('click', actions.run);
  parts.stopButton.addEventListener('click', actions.stop);
  parts.resetButton.addEventListener('click', actions.reset);
  parts.checkButton.addEventListener('click', actions.check);
  Object.assign(page.consoleDemo, actions, {
    sources,
    setSource: (name, text) => editing.setText(parts.editors[name], text),
    offline: compiler.then(keepTheSite, () => false),
  });
}

// Run and Check once the compiler has loaded; if it could not, the terminal stays the shipped
// program's.
async function compilerReady({ page, parts, compiler }) {
  const { program } = page;
  try {
    await compiler;
  } catch (error) {
    // The page stays what it was before Edit: its terminal runs the shipped program.
    parts.status.textContent = `The compiler could not be loaded (${firstLine(error)}): the terminal runs ${program} as shipped.`;
    page.runAgain.hidden = false;
    throw error;
  }
  parts.status.textContent = '';
  parts.runButton.disabled = false;
  parts.checkButton.disabled = false;
}

// Marks the line of the learner's that a step paused after (when known) in its file's editor,
// and the operation on it, and no other; step null takes every mark away.
function markStep(editing, editors, step) {
  for (const [name, view] of Object.entries(editors)) {
    editing.markStep(view, step !== null && step.file === name ? step : null);
  }
}

function firstLine(error) {
  return String(error?.message ?? error)
    .split('\n')[0]
    .slice(0, 200);
}

// Sets the editors' texts (name -> text) as the page's own doing, which keeps nothing.
function setAll({ editing, parts, sources, state }, texts) {
  state.quiet = true;
  try {
    for (const [name, text] of Object.entries(texts)) {
      editing.setText(parts.editors[name], text);
      sources[name] = text;
    }
  } finally {
    state.quiet = false;
  }
}

// The link's program is being edited: the learner may keep it as their own edits, or go back.
function offerLinkedProgram(session, notice) {
  const { page, manifest, sources, state } = session;
  offerOwnEdits(page.program, notice, {
    keepAsOwn: () => {
      state.keeping = true;
      for (const [name, text] of Object.entries(sources)) {
        if (text === manifest.sources[name]) {
          forgetSource(page.program, name);
          continue;
        }
        const refused = keepSource(page.program, name, text);
        if (refused !== null) {
          notice.show(refused);
        }
      }
    },
    backToOwn: () => {
      state.keeping = true;
      session.setAll(loadSources(page.program, manifest.sources));
    },
  });
}

// Another tab kept a change of one of the files (text, or null when it removed it): the
// learner takes it, or keeps their own, which is then kept again over it.
function offerOtherTabsEdit(session, notice, name, text) {
  const { page, manifest, sources, state } = session;
  const theirs = text ?? manifest.sources[name];
  if (!state.keeping || theirs === sources[name]) {
    return;
  }
  notice.show(`${name} was changed in another tab.`, [
    ['Take that change', () => session.setAll({ [name]: theirs })],
    [
      'Keep mine',
      () => {
        const refused = keepSource(page.program, name, sources[name]);
        if (refused !== null) {
          notice.show(refused);
        }
      },
    ],
  ]);
}

// Shows clang's messages below the editors, each that marks a line as a button that moves the
// cursor there, and marks them on their lines; returns the marks.
function show({ editing, parts }, diagnostics, messages) {
  const names = Object.keys(parts.editors);
  const marks = learnerMarks(diagnostics, names);
  parts.diagnostics.hidden = messages.trim() === '';
  parts.messagesText.textContent = messages;
  parts.messageList.replaceChildren(
    ...marks
      .filter((mark) => mark.severity !== 'info')
      .map((mark) => {
        const go = element('button', {
          type: 'button',
          textContent: `${mark.file} line ${mark.line}: ${mark.severity}: ${mark.message}`,
        });
        go.addEventListener('click', () => editing.moveTo(parts.editors[mark.file], mark.line));
        return element('li', {}, [go]);
      }),
  );
  for (const [name, view] of Object.entries(parts.editors)) {
    editing.showDiagnostics(
      view,
      marks.filter((mark) => mark.file === name),
    );
  }
  return marks;
}

// Compiles the sources, with steps against the platform's step variant; Stop cancels a compile
// as it ends a run.
async function compile(session, { steps = false } = {}) {
  const { status, stopButton } = session.parts;
  status.textContent = steps ? 'Compiling to run step by step…' : 'Compiling…';
  stopButton.disabled = false;
  session.compiling = true;
  const result = await (await session.compiler).compile({ ...session.sources }, { steps });
  session.compiling = false;
  stopButton.disabled = session.run === null && session.checking === null;
  if (result.cancelled || result.crashed) {
    show(session, [], '');
    status.textContent = result.cancelled ? 'The compile was stopped.' : result.messages;
    return { ...result, diagnostics: [] };
  }
  const diagnostics = parseDiagnostics(result.messages);
  const marks = show(session, diagnostics, result.messages);
  const found = summary(diagnostics, marks);
  status.textContent = result.ok
    ? found && `Compiled with ${found}.`
    : `The program did not compile: ${found || 'see the messages below'}.`;
  return { ...result, diagnostics: marks };
}

// A run of the compiled program on the page's terminal, once it has the program's folder; with
// steps, the program of the step variant, which pauses after each stream operation.
async function startRun(session, wasm, steps) {
  const { page, parts } = session;
  // The terminal takes the keys for the program; a program that never asked for one gives
  // the focus back to where Run was pressed (the editor, on Ctrl+Enter).
  const runFrom = document.activeElement;
  page.terminal.reset();
  page.terminal.focus();
  const run = new Run(page, {
    says: `The terminal runs your changed ${page.program}.`,
    onEnd: () => {
      if (session.run === run) {
        session.run = null;
        parts.stopButton.disabled = true;
      }
      if (!run.tookInput && document.activeElement === page.terminal.textarea) {
        runFrom?.focus();
      }
    },
  });
  session.run = run;
  run.start();
  parts.stopButton.disabled = false;
  if ((await run.takeFolder()) === null) {
    return; // stopped while another tab's run held the folder
  }
  run.running();
  runOnTerminal(run, wasm, page.program, { steps, sources: Object.keys(session.sources) });
}

// Stops the run on the terminal, and a Check's program with the sessions after it.
async function stop(session) {
  if (session.compiling) {
    (await session.compiler).cancel();
  }
  if (session.checking !== null) {
    session.checking.stopped = true;
    session.checking.stop?.();
  }
  await session.run?.stop();
}

async function runEdited(session) {
  const { runButton } = session.parts;
  runButton.disabled = true;
  try {
    await session.page.endShippedRun();
    await stop(session);
    const steps = session.page.streamView.stepping;
    const result = await compile(session, { steps });
    if (result.ok) {
      await startRun(session, result.wasm, steps);
    }
    const ended = result.cancelled ? { cancelled: true } : result.crashed ? { crashed: true } : {};
    return { ok: result.ok, diagnostics: result.diagnostics, ...ended };
  } finally {
    runButton.disabled = false;
  }
}

// Check, which Stop ends as it ends a run.
async function check(session) {
  const { manifest, parts } = session;
  const stopping = { stop: null, stopped: false };
  session.checking = stopping;
  parts.checkButton.disabled = true;
  parts.stopButton.disabled = false;
  parts.checkReport.summary.textContent = 'Checking…';
  parts.checkReport.details.replaceChildren();
  try {
    const result = await compile(session);
    if (!result.ok) {
      return uncompiled(manifest, parts.checkReport);
    }
    const { program } = session.page;
    return await checkSessions(result.wasm, program, manifest, parts.checkReport, stopping);
  } finally {
    session.checking = null;
    parts.checkButton.disabled = false;
    parts.stopButton.disabled = session.run === null;
  }
}

// Brings back the shipped sources: the kept edits are removed, not replaced by the shipped
// text, so that a later version of the site shows its own.
function reset(session, notice) {
  const { page, manifest, editing, parts, state } = session;
  for (const name of Object.keys(manifest.sources)) {
    forgetSource(page.program, name);
  }
  if (!state.keeping) {
    state.keeping = true; // the link's program is left too
    history.replaceState(null, '', location.href.replace(/#.*$/, ''));
  }
  notice.clear();
  session.setAll(manifest.sources);
  show({ editing, parts }, [], '');
}
