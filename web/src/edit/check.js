// Check: the guide's sample sessions and each exercise's own run against the changed program
// (sessions.js), each command's output compared with what the guide shows. The report says per
// exercise whether its sessions hold, so that an exercise done right is green, and which of
// the shipped program's sessions the change altered; the lines that differ are marked.
import { runPiped } from './edited_run.js';
import { element } from './parts.js';
import { checkSession } from './sessions.js';

// The text as lines, each that differs from the same line of other marked.
function markedLines(text, other) {
  const theirs = other.split('\n');
  return text.split('\n').flatMap((line, index) => {
    const shown = line === theirs[index] ? line : element('mark', { textContent: line });
    return index === 0 ? [shown] : ['\n', shown];
  });
}

function difference(problem) {
  if (typeof problem === 'string') {
    return element('p', { textContent: problem });
  }
  return element('div', { className: 'difference' }, [
    element('p', {}, [element('code', { textContent: `$ ${problem.command}` })]),
    element('p', { textContent: 'the guide shows' }),
    element('pre', {}, markedLines(problem.expected, problem.written)),
    element('p', { textContent: 'your program writes (the lines that differ are marked)' }),
    element('pre', {}, markedLines(problem.written, problem.expected)),
  ]);
}

function sessionReport(transcript, { problems, unchecked }) {
  const parts = [element('pre', { textContent: transcript }), ...problems.map(difference)];
  for (const command of unchecked) {
    parts.push(element('p', { textContent: `Not checked in the page: $ ${command}` }));
  }
  return parts;
}

// The sessions' outcomes, one after the other; once Check is stopped (stopping.stop(), while a
// program runs, stops it), the rest are not checked.
async function runAll(wasm, program, transcripts, stopping) {
  const outcomes = [];
  for (const transcript of transcripts) {
    if (stopping.stopped) {
      outcomes.push({ ok: false, problems: ['Not checked: Check was stopped'], unchecked: [] });
      continue;
    }
    const run = (piped) => runPiped(wasm, program, piped, stopping);
    outcomes.push(await checkSession(transcript, program, run));
  }
  return outcomes;
}

function heading(text, ok) {
  return element('h3', { textContent: text, className: ok ? 'matched' : 'differs' });
}

// An exercise's part of the report: done when every one of its sessions holds.
function exerciseReport({ title }, outcomes, transcripts) {
  const done = outcomes.every((outcome) => outcome.ok);
  const parts = [heading(`${title}: ${done ? 'done' : 'not yet'}`, done)];
  if (!done) {
    outcomes.forEach((outcome, i) => parts.push(...sessionReport(transcripts[i], outcome)));
  }
  return element('section', { className: 'session-report' }, parts);
}

// The shipped program's sessions: each one that the change altered, with what differs.
function shippedReport(outcomes, transcripts) {
  const matching = outcomes.filter((outcome) => outcome.ok).length;
  const all = matching === outcomes.length;
  const parts = [
    heading(`The shipped program's sessions: ${matching} of ${outcomes.length} unchanged`, all),
  ];
  outcomes.forEach((outcome, i) => {
    if (!outcome.ok) {
      parts.push(
        element('h4', { textContent: `Session ${i + 1} differs` }),
        ...sessionReport(transcripts[i], outcome),
      );
    }
  });
  return element('section', { className: 'session-report' }, parts);
}

function said(results) {
  const exercises = results.exercises.map((e) => `${e.exercise}: ${e.ok ? 'done' : 'not yet'}`);
  const unchanged = results.unchanged.filter((s) => s.ok).length;
  const shipped = `the shipped program's sessions: ${unchanged} of ${results.unchanged.length} unchanged`;
  return [...exercises, shipped].join('; ');
}

// Checks the compiled program (wasm) against the guide's sessions and each exercise's, showing
// the report in report ({ summary, details }) and bringing it into view; resolves to
// { unchanged: [{ session, ok }], exercises: [{ exercise, ok }] }. Stop ends it through
// stopping.
export async function checkSessions(wasm, program, manifest, report, stopping = {}) {
  const unchanged = await runAll(wasm, program, manifest.sessions, stopping);
  const exercises = [];
  for (const exercise of manifest.exercises) {
    exercises.push(await runAll(wasm, program, exercise.sessions, stopping));
  }
  const results = {
    unchanged: unchanged.map((outcome, i) => ({ session: i + 1, ok: outcome.ok })),
    exercises: manifest.exercises.map(({ title }, i) => ({
      exercise: title,
      ok: exercises[i].every((outcome) => outcome.ok),
    })),
  };
  report.details.replaceChildren(
    ...manifest.exercises.map((exercise, i) =>
      exerciseReport(exercise, exercises[i], exercise.sessions),
    ),
    shippedReport(unchanged, manifest.sessions),
  );
  report.summary.textContent = `Check: ${said(results)}.`;
  report.summary.scrollIntoView({ block: 'start' });
  return results;
}

// What Check says when the program does not compile.
export function uncompiled(manifest, report) {
  report.details.replaceChildren();
  report.summary.textContent = 'Check: the program did not compile, so nothing was checked.';
  report.summary.scrollIntoView({ block: 'start' });
  return {
    unchanged: manifest.sessions.map((_, i) => ({ session: i + 1, ok: false })),
    exercises: manifest.exercises.map(({ title }) => ({ exercise: title, ok: false })),
  };
}
