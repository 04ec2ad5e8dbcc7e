// clang's messages as the edit page marks them, under node: which line of the learner's files
// each error lands on, with which text. The messages are what the page's compiler writes for
// scalevec with three mistakes: a missing ';' in vector.h, an unused variable, and
// cout << 3 * m, which the platform refuses in its own header.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { learnerMarks, parseDiagnostics, summary } from '../src/edit/diagnostics.js';

const messages = `In file included from main.cpp:5:
./vector.h:58:15: error: expected ';' after return statement
   58 |     return din
      |               ^
      |               ;
main.cpp:28:9: warning: unused variable 'unused' [-Wunused-variable]
   28 |     int unused;
      |         ^~~~~~
In file included from main.cpp:1:
In file included from /platform_all.h:2:
In file included from /platform/include/platform/fstream.h:19:
/platform/include/platform/ostream.h:74:23: error: static assertion failed due to requirement 'never<vector>': this type cannot be written with << to a platform stream: give it an operator<<(platform::ostream&, const T&)
   74 |         static_assert(never<T>,
      |                       ^~~~~~~~
main.cpp:27:24: note: in instantiation of function template specialization 'platform::detail::unprintable::unprintable<vector>' requested here
   27 |     cout << "3m = " << 3 * m << "\\n";
      |                        ^
1 warning and 2 errors generated.
`;

const names = ['main.cpp', 'vector.h'];

test("each error is marked on the learner's line, the platform's one where the learner caused it", () => {
  const marks = learnerMarks(parseDiagnostics(messages), names);
  assert.deepEqual(
    marks.map(({ file, line, column, severity }) => [file, line, column, severity]),
    [
      ['vector.h', 58, 15, 'error'],
      ['main.cpp', 28, 9, 'warning'],
      ['main.cpp', 27, 24, 'error'],
    ],
  );
  assert.equal(
    marks[2].message,
    'this type cannot be written with << to a platform stream: give it an operator<<(platform::ostream&, const T&)',
  );
});

test("a note in the learner's file beside an error there is information; one elsewhere marks nothing", () => {
  const text = `main.cpp:9:5: error: no matching function for call to 'show'
vector.h:20:6: note: candidate function not viable: requires 1 argument, but 2 were provided
/platform/include/platform/istream.h:40:10: note: candidate template ignored
/platform/include/platform/ios.h:12:3: error: an error of the platform alone
`;
  const marks = learnerMarks(parseDiagnostics(text), names);
  assert.deepEqual(
    marks.map(({ file, line, severity }) => [file, line, severity]),
    [
      ['main.cpp', 9, 'error'],
      ['vector.h', 20, 'info'],
    ],
  );
});

test('the summary counts what clang found and names the first error where it is marked', () => {
  const diagnostics = parseDiagnostics(messages);
  assert.equal(
    summary(diagnostics, learnerMarks(diagnostics, names)),
    "2 errors and 1 warning; the first at vector.h line 58: expected ';' after return statement",
  );
  const warning = parseDiagnostics("main.cpp:28:9: warning: unused variable 'unused'\n");
  assert.equal(
    summary(warning, learnerMarks(warning, names)),
    "1 warning; the first at main.cpp line 28: unused variable 'unused'",
  );
});
