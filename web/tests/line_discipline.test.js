// The line discipline's rules, one row per case: what is typed, what the program reads, and
// what the terminal shows. The pages' tests drive the same code in Chromium; these rows cover
// the editing cases one by one.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LineDiscipline } from '../src/terminal/line_discipline.js';
import { decode, readAll, recordingTerminal } from './recording_terminal.js';

const lineCases = [
  {
    name: 'a line is echoed and read with its line feed',
    typed: ['abc\r'], reads: ['abc\n'], shown: 'abc\r\n',
  },
  {
    name: 'Backspace erases the last character',
    typed: ['ab', '\x7f', 'c\r'], reads: ['ac\n'], shown: 'ab\b \bc\r\n',
  },
  {
    name: 'Backspace at the start of a line does nothing',
    typed: ['\x7f', 'a\r'], reads: ['a\n'], shown: 'a\r\n',
  },
  {
    name: 'Ctrl-H erases as Backspace does',
    typed: ['ab\b\r'], reads: ['a\n'], shown: 'ab\b \b\r\n',
  },
  {
    name: 'a control character shows as ^X and erases whole',
    typed: ['\x03', '\x7f', '\x1b[A\r'], reads: ['\x1b[A\n'], shown: '^C\b \b\b \b^[[A\r\n',
  },
  {
    name: 'an 8-bit control shows as Escape and its character, and erases whole',
    typed: ['\u009b2b', '\x7f\x7f\x7f', '\u0090\r'],
    reads: ['\u0090\n'],
    shown: '^[[2b' + '\b \b'.repeat(5) + '^[P\r\n',
  },
  {
    name: 'a lone Escape goes into the line with the key after it',
    typed: ['ab', '\x1b', 'c', '\x1b', '\x1b', '\r'],
    reads: ['ab\x1bc\x1b\x1b\n'],
    shown: 'ab^[c^[^[\r\n',
  },
  {
    name: 'Ctrl-U erases the whole line',
    typed: ['abc', '\x15', 'd\r'], reads: ['d\n'], shown: 'abc\b \b\b \b\b \bd\r\n',
  },
  {
    name: 'a character of several bytes is erased whole',
    typed: ['xé', '\x7f', '\r'], reads: ['x\n'], shown: 'xé\b \b\r\n',
  },
  {
    name: 'a character outside the Basic Multilingual Plane is erased as one column',
    typed: ['x😀', '\x7f', '\r'], reads: ['x\n'], shown: 'x😀\b \b\r\n',
  },
  {
    name: 'Ctrl-D at the start of a line is the end of input',
    typed: ['\x04'], reads: [''], shown: '',
  },
  {
    name: 'Ctrl-D hands over the line without a line feed',
    typed: ['ab\x04'], reads: ['ab'], shown: 'ab',
  },
  {
    name: 'after Ctrl-D mid-line, a second one is the end of input',
    typed: ['ab\x04\x04'], reads: ['ab', ''], shown: 'ab',
  },
  {
    name: 'the end of input does not stop later lines',
    typed: ['\x04', 'x\r'], reads: ['', 'x\n'], shown: 'x\r\n',
  },
  {
    name: 'a read takes one line, never two',
    typed: ['a\rb\r'], reads: ['a\n', 'b\n'], shown: 'a\r\nb\r\n',
  },
  {
    name: 'a line longer than the read comes in pieces',
    typed: ['abcde\r'], capacity: 2, reads: ['ab', 'cd', 'e\n'], shown: 'abcde\r\n',
  },
];

// A line holds 4095 bytes, its line end apart; what does not fit is dropped, and the bell
// rings once for each paste or key that brought some.
const full = 'a'.repeat(4095);
const limitCases = [
  {
    name: 'a long paste keeps the first 4095 bytes of each line, ringing once',
    typed: [`${full}${'b'.repeat(5000)}\rc\r`],
    reads: [`${full}\n`, 'c\n'],
    shown: `${full}\x07\r\nc\r\n`,
  },
  {
    name: 'a key typed into a full line rings each time',
    typed: [full, 'b', 'c\x04'],
    reads: [full],
    shown: `${full}\x07\x07`,
  },
  {
    name: 'an erase makes room again',
    typed: [full, 'b', '\x7f', 'c\r'],
    reads: [`${full.slice(1)}c\n`],
    shown: `${full}\x07\b \bc\r\n`,
  },
  {
    name: 'a character that does not fit whole is dropped whole; a shorter one still fits',
    typed: [`${full.slice(1)}éb\r`],
    reads: [`${full.slice(1)}b\n`],
    shown: `${full.slice(1)}\x07b\r\n`,
  },
];

for (const { name, typed, reads, shown, capacity = 8192 } of limitCases) {
  lineCases.push({ name, typed, reads, shown, capacity });
}

for (const { name, typed, reads, shown, capacity } of lineCases) {
  test(name, async () => {
    const terminal = recordingTerminal();
    const discipline = new LineDiscipline(terminal);
    terminal.type(...typed);
    assert.deepEqual(await readAll(discipline, reads.length, capacity), reads);
    assert.equal(terminal.shown, shown);
  });
}

test('a read waits for Enter', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  let line = null;
  discipline.read(64).then((bytes) => (line = decode(bytes)));
  terminal.type('12');
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(line, null);
  terminal.type('\r');
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(line, '12\n');
});

test('a tab is echoed as blanks up to the next tab stop and erased whole', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  discipline.write(new TextEncoder().encode('\x1b[H\x1b[2Jab'));
  terminal.type('\t', '\x7f', '\t', 'c\r');
  assert.deepEqual(await readAll(discipline, 1), ['\tc\n']);
  assert.equal(terminal.shown, '\x1b[H\x1b[2Jab' + '      ' + '\b \b'.repeat(6) + '      c\r\n');
});

// Escape then Tab leaves the terminal (leave_keys.js); the Escape goes with the focus.
test('a lone Escape is dropped when the focus leaves the terminal, and the line stays as it was', async () => {
  const terminal = recordingTerminal();
  terminal.textarea = new EventTarget(); // where the page's terminal takes the focus
  const discipline = new LineDiscipline(terminal);
  terminal.type('12', '\x1b');
  terminal.textarea.dispatchEvent(new Event('blur'));
  terminal.type('3\r');
  assert.deepEqual(await readAll(discipline, 1), ['123\n']);
  assert.equal(terminal.shown, '123\r\n');
});

test('an Escape typed before the key wait is its key; at the wait an Escape ends it at once', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  terminal.type('\x1b');
  await discipline.takeKey();
  let ended = false;
  discipline.takeKey().then(() => (ended = true));
  terminal.type('\x1b');
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(ended, true);
  assert.equal(terminal.shown, '');
});

test('output goes out with a carriage return before each line feed', () => {
  const terminal = recordingTerminal();
  new LineDiscipline(terminal).write(new TextEncoder().encode('a\n\nb'));
  assert.equal(terminal.shown, 'a\r\n\r\nb');
});

// All that waits unread, the line being edited included, holds 64 KiB: a paste of many lines
// keeps the lines that fit and the start of the next, ringing once, and a read makes room.
test('a paste of many lines keeps 64 KiB unread, ringing once, until a read makes room', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  const line = 'a'.repeat(4000);
  terminal.type(`${line}\r`.repeat(20));
  const kept = 16 * 4001; // sixteen lines and their line feeds
  const partial = 64 * 1024 - kept;
  assert.equal(terminal.shown, `${line}\r\n`.repeat(16) + 'a'.repeat(partial) + '\x07');
  assert.deepEqual(await readAll(discipline, 16, 8192), Array(16).fill(`${line}\n`));
  terminal.type('\r');
  assert.deepEqual(await readAll(discipline, 1, 8192), ['a'.repeat(partial) + '\n']);
});

test('a hang-up ends the waiting read and every later one, ends a key wait, and shows nothing more', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  terminal.type('half a li');
  const waiting = discipline.read(64);
  discipline.hangUp();
  assert.equal(decode(await waiting), '');
  assert.deepEqual(await readAll(discipline, 2), ['', '']);
  await discipline.takeKey(); // resolves at once
  const shownBefore = terminal.shown;
  discipline.write(new TextEncoder().encode('after\n'));
  assert.equal(terminal.shown, shownBefore);
  assert.equal(terminal.listener, null, 'the terminal is no longer listened to');
});
