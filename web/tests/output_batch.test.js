// The run worker's output on its way to the page (web/src/edit/output_batch.js), on a clock the
// test moves: what goes out in which batch, and when a write waits for the page to draw.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BATCH_BYTES, OutputBatch } from '../src/edit/output_batch.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A batch posting to a list, on a clock at clock.now.
function recorded() {
  const clock = { now: 100 };
  const posted = [];
  const post = (fd, bytes) => posted.push({ fd, text: decoder.decode(bytes) });
  const batch = new OutputBatch(post, () => clock.now);
  return { batch, clock, posted };
}

const write = (batch, fd, ...texts) => batch.write(fd, texts.map((text) => encoder.encode(text)));

test('the first write goes out at once; writes within 8 ms of a batch wait for the next', () => {
  const { batch, clock, posted } = recorded();
  write(batch, 1, 'a');
  clock.now += 3;
  write(batch, 1, 'b', 'c');
  clock.now += 4;
  write(batch, 1, 'd');
  assert.deepEqual(posted, [{ fd: 1, text: 'a' }]);
  clock.now += 1;
  write(batch, 1, 'e');
  assert.deepEqual(posted, [{ fd: 1, text: 'a' }, { fd: 1, text: 'bcde' }]);
});

test('before the program waits, what is gathered goes out; a change of stream keeps the order', () => {
  const { batch, posted } = recorded();
  write(batch, 1, 'prompt');
  write(batch, 1, ': ');
  write(batch, 2, 'warning');
  batch.flush();
  batch.flush();
  assert.deepEqual(posted, [
    { fd: 1, text: 'prompt' },
    { fd: 1, text: ': ' },
    { fd: 2, text: 'warning' },
  ]);
});

test('a batch holds 64 KiB: a larger write goes out in full batches, nothing lost', () => {
  const { batch, posted } = recorded();
  const text = 'x'.repeat(BATCH_BYTES * 2 + 10);
  write(batch, 1, 'a'); // the first batch, at once
  write(batch, 1, text);
  batch.flush();
  assert.deepEqual(
    posted.map((p) => p.text.length),
    [1, BATCH_BYTES, BATCH_BYTES, 10],
  );
  assert.equal(posted.map((p) => p.text).join(''), 'a' + text);
});

test('once two batches wait undrawn a write waits, until the page has drawn one', async () => {
  const { batch, clock } = recorded();
  assert.equal(write(batch, 1, 'one'), undefined);
  clock.now += 10;
  const waiting = write(batch, 1, 'two');
  assert.ok(waiting instanceof Promise, 'the second undrawn batch holds the program');
  let resumed = false;
  waiting.then(() => (resumed = true));
  await null;
  assert.equal(resumed, false);
  batch.acknowledge();
  await waiting;
  assert.equal(write(batch, 1, 'three'), undefined, 'one batch undrawn: the program goes on');
});
