// The bound on the counts of control sequences in a program's output, one row per case: what
// the program writes (in one or several writes) and what goes to the terminal. The bound here
// is the page's, 80 columns by 24 rows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BoundedOutput } from '../src/terminal/bounded_output.js';

const bound = 80 * 24;
const bytes = (text) => (typeof text === 'string' ? new TextEncoder().encode(text) : text);

const cases = [
  { name: 'text, line ends and colours pass', writes: ['ab\r\n\x1b[1;31mé\x1b[0m'] },
  {
    name: 'a repeat count above the screen is held to its cells',
    writes: ['x\x1b[2147483647b'],
    shown: `x\x1b[${bound}b`,
  },
  { name: 'a count of exactly the screen passes', writes: [`x\x1b[${bound}b`] },
  { name: 'one above it is held', writes: [`\x1b[${bound + 1}b`], shown: `\x1b[${bound}b` },
  {
    name: 'a count far beyond any number is held',
    writes: [`\x1b[${'9'.repeat(400)}S`],
    shown: `\x1b[${bound}S`,
  },
  {
    name: 'each number of a sequence, and of the next one',
    writes: ['\x1b[99999;77777H\x1b[5000@\x1b[3000L'],
    shown: `\x1b[${bound};${bound}H\x1b[${bound}@\x1b[${bound}L`,
  },
  { name: 'defaults and small counts pass', writes: ['\x1b[b\x1b[;5H\x1b[0S\x1b[12A'] },
  { name: 'leading zeros say the same count', writes: ['\x1b[0005b'], shown: '\x1b[5b' },
  {
    name: 'a count with an intermediate is held too',
    writes: ["\x1b[99999 @\x1b[99999'}"],
    shown: `\x1b[${bound} @\x1b[${bound}'}`,
  },
  {
    name: 'modes and colours keep their numbers',
    writes: ['\x1b[?2004h\x1b[?1049l\x1b[>4;2m\x1b[38;2;255;128;0m\x1b[38:5:200m'],
  },
  {
    name: 'the one-character introducer, U+009B',
    writes: ['x\u009b99999b'],
    shown: `x\u009b${bound}b`,
  },
  {
    name: 'a sequence split across writes',
    writes: ['x\x1b', '[21474', '83647', 'b'],
    shown: `x\x1b[${bound}b`,
  },
  {
    name: 'U+009B split across writes',
    writes: [new Uint8Array([0x78, 0xc2]), new Uint8Array([0x9b, ...bytes('99999b')])],
    shown: `x\u009b${bound}b`,
  },
  {
    // The terminal carries out a control character met inside a sequence and goes on with
    // the sequence: the number around it is still one number.
    name: 'a control character inside a count does not split it',
    writes: ['\x1b[19\x0799999\x7fb'],
    shown: `\x1b[\x07\x7f${bound}b`,
  },
  {
    name: 'a control character between ESC and [ keeps the sequence',
    writes: ['\x1b\x0799999\x1b\r[99999b'],
    shown: `\x1b\x0799999\x1b\r[${bound}b`,
  },
  {
    name: 'digits after a sequence ended, cancelled or left are text',
    writes: ['\x1b[5b99999\x1b[3\x1899999\x1b(99999\x1b[2é99999'],
  },
  {
    name: 'a sequence inside a title string is still bounded',
    writes: ['\x1b]0;title\x1b[99999b'],
    shown: `\x1b]0;title\x1b[${bound}b`,
  },
  {
    name: 'bytes that are no UTF-8 show as U+FFFD and end a sequence',
    writes: [new Uint8Array([...bytes('\x1b[1'), 0xff, ...bytes('99999b')])],
    shown: '\x1b[1\ufffd99999b',
  },
];

for (const { name, writes, shown } of cases) {
  test(name, () => {
    const output = new BoundedOutput(bound);
    const got = writes.map((write) => output.filter(bytes(write))).join('');
    const unchanged = writes.map((write) => new TextDecoder().decode(bytes(write))).join('');
    const expected = shown ?? unchanged;
    assert.equal(got, expected);
  });
}
