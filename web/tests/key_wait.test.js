// The key wait's rules: which key it takes, what it leaves to read, and what comes with the
// key of a paste. One row per key; the rest through the line discipline, as the program sees it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { firstKey, keyLength } from '../src/terminal/key_wait.js';
import { LineDiscipline } from '../src/terminal/line_discipline.js';
import { readAll, recordingTerminal } from './recording_terminal.js';

const keyCases = [
  { name: 'a letter', key: 'q' },
  { name: 'a cursor key, all its bytes', key: '\x1b[A' },
  { name: 'a function key, all its bytes', key: '\x1b[15~' },
  { name: 'Escape alone', key: '\x1b' },
  { name: 'Ctrl-C', key: '\x03' },
  { name: 'Ctrl-D', key: '\x04' },
  { name: 'Enter', key: '\r' },
];

for (const { name, key } of keyCases) {
  test(`the key wait takes ${name} unechoed and leaves nothing to read`, async () => {
    const terminal = recordingTerminal();
    const discipline = new LineDiscipline(terminal);
    const taken = discipline.takeKey();
    terminal.type(key);
    await taken;
    terminal.type('next\r');
    assert.deepEqual(await readAll(discipline, 1), ['next\n']);
    assert.equal(terminal.shown, 'next\r\n');
  });
}

// The paste reaches the terminal while it waits for a key, out of its line mode, as a terminal
// takes it: the rest is kept a line at a time, but neither echoed nor edited.
test('the key wait takes the first of several pasted characters; the rest is typed ahead unechoed', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  const taken = discipline.takeKey();
  terminal.type('xyz\x7f\r2\r');
  await taken;
  assert.deepEqual(await readAll(discipline, 2), ['yz\x7f\n', '2\n']);
  assert.equal(terminal.shown, '');
});

test('the rest of a paste at the key wait is typed ahead, lines cut to 4095 bytes', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  const taken = discipline.takeKey();
  terminal.type(`x${'y'.repeat(5000)}\n${'z'.repeat(4096)}`);
  await taken;
  const lines = [`${'y'.repeat(4095)}\n`, 'z'.repeat(4095)];
  assert.deepEqual(await readAll(discipline, 2, 8192), lines);
});

test('the rest of a paste at the key wait is kept within 64 KiB too', async () => {
  const terminal = recordingTerminal();
  const discipline = new LineDiscipline(terminal);
  const taken = discipline.takeKey();
  terminal.type(`x${'y\n'.repeat(40000)}`);
  await taken;
  const reads = await readAll(discipline, 32768, 8);
  assert.deepEqual(reads, Array(32768).fill('y\n'));
  terminal.type('z\r');
  assert.deepEqual(await readAll(discipline, 1), ['z\n'], 'nothing more was kept');
});

const typedAheadCases = [
  { name: 'a line not yet read', typed: ['ab\r'], left: ['b\n'] },
  { name: 'a cursor key in a line not yet read', typed: ['\x1b[Bc\r'], left: ['c\n'] },
  { name: 'a line still being edited', typed: ['éb'], left: ['b\n'], enter: true },
];

for (const { name, typed, left, enter } of typedAheadCases) {
  test(`the key wait takes its key from ${name}`, async () => {
    const terminal = recordingTerminal();
    const discipline = new LineDiscipline(terminal);
    terminal.type(...typed);
    await discipline.takeKey();
    if (enter) {
      terminal.type('\r');
    }
    assert.deepEqual(await readAll(discipline, left.length), left);
  });
}


// What one press sends: a key is found in the bytes typed ahead as the terminal sent it.
const lengthCases = [
  { name: 'an ASCII letter', bytes: [0x71, 0x72], length: 1 },
  { name: "a character's UTF-8 bytes", bytes: [0xc3, 0xa9, 0x61], length: 2 },
  { name: 'a cursor key', bytes: [0x1b, 0x5b, 0x41, 0x61], length: 3 },
  { name: 'a function key with its parameters', bytes: [0x1b, 0x5b, 0x31, 0x35, 0x7e], length: 5 },
  { name: 'an SS3 key (ESC O P)', bytes: [0x1b, 0x4f, 0x50, 0x61], length: 3 },
  { name: 'a sequence cut short', bytes: [0x1b, 0x5b, 0x31], length: 3 },
  { name: 'Escape and a letter (Alt)', bytes: [0x1b, 0x61], length: 1 },
];

for (const { name, bytes, length } of lengthCases) {
  test(`a key typed ahead is ${name}`, () => {
    assert.equal(keyLength(Uint8Array.from(bytes)), length);
  });
}

test('the first key of what the terminal sent is all of an escape sequence, or one character', () => {
  assert.equal(firstKey('\x1b[A'), '\x1b[A');
  assert.equal(firstKey('😀x'), '😀');
  assert.equal(firstKey('ab'), 'a');
});
