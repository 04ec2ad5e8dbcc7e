// The line being edited: what each character echoes and how much an erase takes back, one row
// per kind of character, and the 4095 bytes a line holds.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LINE_LIMIT, LineEditor } from '../src/terminal/line_editor.js';

const erased = (columns) => '\b \b'.repeat(columns);
const echoCases = [
  { name: 'a letter echoes itself', typed: 'a', column: 0, echo: 'a', erase: erased(1) },
  {
    name: 'a tab echoes blanks to the next stop',
    typed: '\t', column: 5, echo: '   ', erase: erased(3),
  },
  { name: 'a control character echoes ^X', typed: '\x03', column: 0, echo: '^C', erase: erased(2) },
  {
    name: 'an 8-bit control echoes Escape and its character',
    typed: '\u009b', column: 0, echo: '^[[', erase: erased(3),
  },
  { name: 'four bytes echo in one column', typed: '😀', column: 0, echo: '😀', erase: erased(1) },
];

for (const { name, typed, column, echo, erase } of echoCases) {
  test(name, () => {
    const line = new LineEditor();
    assert.equal(line.append(typed, column, 80, 1000), echo);
    assert.equal(line.erase(1), erase);
    assert.equal(line.bytes, 0);
  });
}

test('a character that does not fit in the line or in the room left is dropped whole', () => {
  const line = new LineEditor();
  for (let i = 0; i < LINE_LIMIT - 1; i += 1) {
    line.append('a', 0, 80, Infinity);
  }
  assert.equal(line.append('é', 0, 80, Infinity), null, 'two bytes in one left');
  assert.equal(line.append('b', 0, 80, 0), null, 'no room left to wait unread');
  assert.equal(line.append('b', 0, 80, 1), 'b');
  assert.equal(line.take([0x0a]).length, LINE_LIMIT + 1);
  assert.equal(line.length, 0);
});

test("the key wait takes a whole character's bytes from the line's start", () => {
  const line = new LineEditor();
  for (const character of 'éb') {
    line.append(character, 0, 80, Infinity);
  }
  line.dropFirst(2);
  assert.deepEqual([...line.asBytes()], [0x62]);
});
