// Where the cursor stands after text, which the echo of a tab depends on: one row per case.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { columnAfter } from '../src/terminal/columns.js';

const cases = [
  { name: 'a character moves one column', from: 3, text: 'ab', column: 5 },
  { name: 'a line feed or carriage return goes to column 0', from: 7, text: 'x\r\ny', column: 1 },
  { name: 'a tab goes to the next stop', from: 3, text: '\t', column: 8 },
  { name: 'a tab at a stop goes to the next one', from: 8, text: '\t', column: 16 },
  { name: 'a tab stops at the last column', from: 77, text: '\t', column: 79 },
  { name: 'Backspace moves back, not past column 0', from: 1, text: '\b\b', column: 0 },
  { name: 'a control sequence moves nothing', from: 4, text: '\x1b[31m', column: 4 },
  { name: 'cursor home goes to column 0', from: 40, text: '\x1b[H\x1b[2Jab', column: 2 },
  { name: 'the last column wraps to the next line', from: 79, text: 'a', column: 0 },
  { name: 'a character outside the BMP is one column', from: 0, text: '😀', column: 1 },
];

for (const { name, from, text, column } of cases) {
  test(name, () => {
    assert.equal(columnAfter(from, text, 80), column);
  });
}
