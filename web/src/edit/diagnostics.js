// clang's messages as the learner needs them: each error or warning with the notes that follow
// it, and where it belongs in the learner's own files.
//
// An error in the platform's headers is the learner's doing at the line of the learner's file
// that a note of it names (the instantiation "requested here", the call it was made for): that
// line is marked as the error, with the platform's own text. The include chain ("In file
// included from main.cpp:1", the precompiled header at the first line) says nothing about the
// learner's line and is left out of the marks.
const DIAGNOSTIC = /^([^:\n]+):(\d+):(\d+): (fatal error|error|warning|note): (.*)$/;

// A static assertion's words before the platform's own text.
const STATIC_ASSERTION = /^static assertion failed(?: due to requirement '.*?')?: /;

// "./vector.h" is the file the editor names "vector.h".
function fileName(path) {
  return path.replace(/^(\.\/)+/, '');
}

// Every diagnostic clang wrote, in order: { file, line, column, severity, message, notes },
// severity being 'error', 'warning' or 'note'; notes (the notes after an error or a warning)
// only on errors and warnings.
export function parseDiagnostics(messages) {
  const found = [];
  for (const text of messages.split('\n')) {
    const match = DIAGNOSTIC.exec(text);
    if (match === null) {
      continue;
    }
    const diagnostic = {
      file: fileName(match[1]),
      line: Number(match[2]),
      column: Number(match[3]),
      severity: match[4] === 'fatal error' ? 'error' : match[4],
      message: match[5],
    };
    const last = found[found.length - 1];
    if (diagnostic.severity === 'note' && last !== undefined) {
      last.notes.push(diagnostic);
    } else {
      found.push({ ...diagnostic, notes: [] });
    }
  }
  return found;
}

const place = ({ file, line, column }) => ({ file, line, column });

// What the editors mark, for the files the learner has (names): { file, line, column,
// severity, message } each. An error or a warning in a learner's file is marked there, with
// its notes in learner's files as information; one elsewhere is marked at the first note in a
// learner's file, as itself, with the platform's text.
export function learnerMarks(diagnostics, names) {
  const learners = (d) => names.includes(d.file);
  const marks = [];
  for (const { notes, ...diagnostic } of diagnostics) {
    if (learners(diagnostic)) {
      marks.push(diagnostic);
      marks.push(...notes.filter(learners).map((note) => ({ ...note, severity: 'info' })));
      continue;
    }
    const cause = notes.find(learners);
    if (cause !== undefined) {
      const message = diagnostic.message.replace(STATIC_ASSERTION, '');
      marks.push({ ...place(cause), severity: diagnostic.severity, message });
    }
  }
  return marks;
}

// One line for a live region: how many errors and warnings clang found, and where the first
// of them is marked, in the learner's terms.
export function summary(diagnostics, marks) {
  const count = (severity) => diagnostics.filter((d) => d.severity === severity).length;
  const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
  const counts = [];
  for (const severity of ['error', 'warning']) {
    if (count(severity) > 0) {
      counts.push(plural(count(severity), severity));
    }
  }
  const first = marks.find((m) => m.severity === 'error') ?? marks.find((m) => m.severity === 'warning');
  const counted = counts.join(' and ');
  return first === undefined
    ? counted
    : `${counted}; the first at ${first.file} line ${first.line}: ${first.message}`;
}
