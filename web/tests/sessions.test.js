// The edit page's small shell for Check (web/src/edit/sessions.js), under node: each row a
// session as a guide shows it, run against a stand-in program that writes what it is told and
// ends with the status it is told, and what the check makes of it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkSession, sessions } from '../src/edit/sessions.js';

const encoder = new TextEncoder();

// The stand-in: writes "read <its input>" on standard output, "oops" on standard error when
// its input is "fail", and ends with status 1 then; it creates the file OUT.
async function standIn({ stdin, folder, write }) {
  const input = new TextDecoder().decode(stdin);
  write(1, encoder.encode(`read ${input}`));
  folder.set('OUT', { mode: 0o100600, timestamp: new Date(), contents: encoder.encode('made') });
  if (input === 'loop\n') {
    return { unfinished: 'it did not end' };
  }
  if (input === 'fail\n') {
    write(2, encoder.encode('oops\n'));
    return { status: 1 };
  }
  return { status: 0 };
}

const cases = [
  {
    name: "$? is the status of the command before, not of the line's start",
    session: '$ echo fail | prog; echo "status $?"\nread fail\noops\nstatus 1\n',
  },
  {
    name: "the program's standard output goes through the pipe, its errors to the screen",
    session: "$ printf 'fail\\n' | prog | wc -c\noops\n10\n",
  },
  {
    name: 'cat -A shows tabs, controls and line ends',
    session: "$ printf 'a\\tb\\r\\n\\032' | cat -A\na^Ib^M$\n^Z$ \n",
  },
  {
    name: 'a file written by one command is there for the next, in od -c and stat -c %s',
    session: "$ printf 'hi\\n' > TEXT\n$ od -c TEXT\n0000000   h   i  \\n\n0000003\n$ stat -c %s TEXT\n3\n",
  },
  {
    name: "the program's files are the session's",
    session: '$ prog < /dev/null\nread $ od -c OUT\n0000000   m   a   d   e\n0000004\n',
  },
  {
    name: '&& stops at a failure; rm and mkdir change the folder',
    session: "$ rm TEXT && echo gone\nrm: cannot remove 'TEXT': No such file or directory\n",
  },
  {
    name: 'a difference is reported with what the guide shows and what was written',
    session: '$ echo one | prog\nread two\n$ echo three\nthree\n',
    ok: false,
    problems: [{ command: 'echo one | prog', expected: 'read two\n', written: 'read one\n' }],
  },
  {
    name: 'a program stopped before its end ends the session there, with the reason',
    session: '$ echo loop | prog\nread loop\n$ echo after\nafter\n',
    ok: false,
    problems: ['$ echo loop | prog: it did not end'],
  },
  {
    name: 'what the page cannot show is not checked, and the rest still is',
    session: '$ stat -c %a TEXT\n600\n$ echo x\nx\n',
    unchecked: ['stat -c %a TEXT'],
  },
];

for (const { name, session, ok = true, problems = [], unchecked = [] } of cases) {
  test(name, async () => {
    assert.deepEqual(await checkSession(session, 'prog', standIn), { ok, problems, unchecked });
  });
}

test("a guide's sessions are its console blocks", () => {
  const guide = 'text\n```console\n$ a\n```\n\n```sh\n$ b\n```\n```console\n$ c\nc\n```\n';
  assert.deepEqual(sessions(guide), ['$ a\n', '$ c\nc\n']);
});
