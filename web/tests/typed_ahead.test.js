// What waits to be read: a read takes at most one line and at most its capacity, the end of
// the input is one read of nothing, and the bytes waiting are counted for the 64 KiB bound.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { END, TypedAhead } from '../src/terminal/typed_ahead.js';

const bytes = (text) => new TextEncoder().encode(text);
const text = (taken) => (taken === null ? null : new TextDecoder().decode(taken));

test('a read takes one line at most, and a long line in pieces of its capacity', () => {
  const ready = new TypedAhead();
  ready.push(bytes('abcde\n'));
  ready.push(bytes('f\n'));
  assert.equal(ready.bytes, 8);
  assert.deepEqual([2, 2, 8, 8, 8].map((capacity) => text(ready.take(capacity))), [
    'ab',
    'cd',
    'e\n',
    'f\n',
    null,
  ]);
  assert.equal(ready.bytes, 0);
});

test('the end of input counts one byte and is read as nothing, once', () => {
  const ready = new TypedAhead();
  ready.push(END);
  ready.push(bytes('x\n'));
  assert.equal(ready.bytes, 3);
  assert.equal(text(ready.take(64)), '');
  assert.equal(text(ready.take(64)), 'x\n');
});

test('a hung-up terminal has only the end of input', () => {
  const ready = TypedAhead.ended();
  assert.equal(ready.length, 1);
  assert.equal(text(ready.take(64)), '');
});
