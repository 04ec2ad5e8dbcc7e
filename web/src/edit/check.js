// Check: the guide's sample sessions run against the changed program (sessions.js), each
// command's output compared with what the guide shows, and the report beside the guide.
import { runPiped } from './edited_run.js';
import { element } from './parts.js';
import { checkSession } from './sessions.js';

function difference(problem) {
  if (typeof problem === 'string') {
    return element('p', { textContent: problem });
  }
  return element('div', { className: 'difference' }, [
    element('p', {}, [element('code', { textContent: `$ ${problem.command}` })]),
    element('p', { textContent: 'the guide shows' }),
    element('pre', { textContent: problem.expected }),
    element('p', { textContent: 'your program writes' }),
    element('pre', { textContent: problem.written }),
  ]);
}

function sessionReport(number, transcript, { ok, problems, unchecked }) {
  const lines = [
    element('h3', {
      textContent: `Session ${number}: ${ok ? 'matches the guide' : 'differs from the guide'}`,
      className: ok ? 'matched' : 'differs',
    }),
    element('pre', { textContent: transcript }),
    ...problems.map(difference),
  ];
  for (const command of unchecked) {
    lines.push(element('p', { textContent: `Not checked in the page: $ ${command}` }));
  }
  return element('section', { className: 'session-report' }, lines);
}

// Checks every session of the guide against the compiled program (wasm), showing the report
// in checkReport; resolves to [{ session, ok }]. stopping.stop(), while a program runs, stops
// it and the sessions after it, which are then reported as not checked.
export async function checkSessions(wasm, program, sessions, checkReport, stopping = {}) {
  const results = [];
  const report = [];
  for (const [index, transcript] of sessions.entries()) {
    if (stopping.stopped) {
      results.push({ session: index + 1, ok: false });
      report.push(element('p', { textContent: `Session ${index + 1}: not checked` }));
      continue;
    }
    const outcome = await checkSession(transcript, program, (run) =>
      runPiped(wasm, program, run, stopping),
    );
    results.push({ session: index + 1, ok: outcome.ok });
    report.push(sessionReport(index + 1, transcript, outcome));
  }
  checkReport.replaceChildren(...report);
  return results;
}

// What Check says when the program does not compile.
export function uncompiled(sessions, checkReport) {
  checkReport.replaceChildren(
    element('p', { textContent: 'The program did not compile: nothing to check.' }),
  );
  return sessions.map((_, index) => ({ session: index + 1, ok: false }));
}
