// The stream view's reading of a program, under node: the programs built on the WASI half, run
// on the page's WASI host with piped input, their calls to the system watched as the run
// worker watches them, and the moments the watch sends read back as the page would.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { watchedCalls } from '../src/edit/stream_calls.js';
import { LookingBudget } from '../src/stream_budget.js';
import { StreamTable, StreamWatch } from '../src/stream_table.js';

const shim = await import(
  pathToFileURL(
    join(process.env.DEMO_NODE_MODULES, '@bjorn3/browser_wasi_shim/dist/index.js'),
  ).href
);
const programs = process.env.DEMO_WASI_PROGRAMS;
const encoder = new TextEncoder();

// Runs program with input in a folder of files (name -> text); resolves to the moments seen,
// each the whole state then ({ call, streams: name -> state }), the whole state sent with each
// batch of them (name -> state), and what it wrote.
async function watchedRun(program, input, files = {}, { quiet = false } = {}) {
  const contents = new Map(
    Object.entries(files).map(([name, text]) => [name, new shim.File(encoder.encode(text))]),
  );
  let output = '';
  const fds = [
    new shim.OpenFile(new shim.File(encoder.encode(input))),
    new shim.ConsoleStdout((bytes) => (output += new TextDecoder().decode(bytes))),
    new shim.ConsoleStdout(() => {}),
    new shim.PreopenDirectory('.', contents),
  ];
  const host = new shim.WASI([program], [], fds);
  const wasm = await WebAssembly.compile(readFileSync(join(programs, program, program)));
  let instance = null;
  const memory = () => instance.exports.memory.buffer;
  const table = new StreamTable(
    memory,
    () => instance.exports.platform_stream_table.value,
    (fd) => {
      const open = host.fds[fd];
      return open?.file ? { position: Number(open.file_pos), contents: open.file.data } : undefined;
    },
  );
  const moments = [];
  const state = new Map();
  const latests = [];
  const watch = new StreamWatch(table, (sent, latest) => {
    latests.push(new Map(latest.map((stream) => [stream.name, stream])));
    for (const { call, changed, left } of sent) {
        for (const name of left) {
          state.delete(name);
        }
        for (const stream of changed) {
          state.set(stream.name, stream);
        }
      moments.push({ call, streams: new Map(state) });
    }
  }, 0); // each moment sent at once, with the whole state then
  watch.quiet = quiet;
  const calls = watchedCalls(host.wasiImport, memory, table, watch);
  instance = await WebAssembly.instantiate(wasm, {
    wasi_snapshot_preview1: calls,
    console: { take_key: () => 0 },
  });
  host.inst = instance;
  try {
    host.start(instance);
  } catch (error) {
    if (!(error instanceof shim.WASIProcExit)) {
      throw error;
    }
  }
  watch.call('exit');
  watch.flush();
  return { moments, latests, output };
}

// The first moment at which check(streams) holds.
function firstWhere(moments, check) {
  return moments.find(({ streams }) => check(streams));
}

test('cityread: the word read leaves the rest of the line unread in cin', async () => {
  const { moments } = await watchedRun('cityread', 'New York\nRome\n');
  const afterWord = firstWhere(moments, (s) => s.get('cin')?.taken === 'New');
  assert.ok(afterWord, 'cin was never seen with "New" taken');
  const cin = afterWord.streams.get('cin');
  assert.equal(cin.unread, ' York\nRome\n');
  assert.equal(cin.position, 3);
});

test('fileecho: the word pending in the file, the position after the write and after seekg', async () => {
  const { moments, output } = await watchedRun('fileecho', 'cat\n', { TEXT: 'elephant' });
  assert.equal(output, 'Enter a string\ncatphant');
  const pending = firstWhere(moments, (s) => s.get('TEXT')?.pending === 'cat');
  assert.ok(pending, 'TEXT was never seen holding "cat" to write');
  assert.equal(pending.streams.get('TEXT').position, 3);
  // At the read after seekg(0): nothing pending, the file's bytes written, at offset 0.
  const moved = firstWhere(
    moments,
    (s) => s.get('TEXT')?.position === 0 && s.get('TEXT').file?.after === 'catphant',
  );
  assert.ok(moved, 'TEXT was never seen back at 0 with its new bytes');
  assert.equal(moved.streams.get('TEXT').pending, '');
  // Read to the end, then closed: the stream leaves the view.
  assert.ok(firstWhere(moments, (s) => s.get('TEXT')?.taken === 'catphant'));
  assert.equal(moments.at(-1).streams.has('TEXT'), false);
  assert.equal(moments.at(-1).streams.get('cout').position, output.length);
});

test('scalevec: >> stops at the first byte that is not a digit', async () => {
  const { moments } = await watchedRun('scalevec', '1 x 3\n');
  const last = moments.at(-1).streams.get('cin');
  assert.equal(last.taken, '1 ');
  assert.equal(last.unread, 'x 3\n');
});

test('the console streams are always there, named as the program knows them', async () => {
  const { moments } = await watchedRun('twobase', '');
  assert.deepEqual([...moments.at(-1).streams.keys()], ['cin', 'cout', 'cerr', 'clog']);
});

test('a moment keeps the first bytes read ahead; the latest state sent keeps them all', async () => {
  const old = 'x'.repeat(1000);
  const { moments, latests } = await watchedRun('fileecho', 'cat\n', { TEXT: old });
  const unread = (streams) => streams.get('TEXT')?.unread.length ?? 0;
  assert.equal(Math.max(...moments.map(({ streams }) => unread(streams))), 256);
  assert.equal(Math.max(...latests.map(unread)), 999);
  // The last batch ends the run: its whole state is the last moment's.
  const last = moments.at(-1).streams;
  assert.deepEqual([...latests.at(-1).values()], [...last.values()]);
});

test('a run of writes by one console stream is one moment, until another stream moves', () => {
  let states = [];
  const sent = [];
  const watch = new StreamWatch(
    { read: () => states, readWhole: () => states },
    (moments) => sent.push(...moments),
    Infinity,
  );
  const cin = (taken) => ({ name: 'cin', unread: '', pending: '', position: 0, taken, written: '' });
  const cout = (written) => ({ name: 'cout', unread: '', pending: '', position: 0, taken: '', written });
  // As the table gives them: the same object for a stream that did not move.
  const [before, after] = [cin(''), cin('x')];
  const steps = [
    ['read', [before, cout('')]],
    ['write', [before, cout('a')]],
    ['write', [before, cout('b')]],
    ['write', [after, cout('c')]],
    ['write', [after, cout('d')]],
    ['seek', [after, cout('e')]],
  ];
  for (const [call, now] of steps) {
    states = now;
    watch.call(call);
  }
  watch.flush();
  assert.deepEqual(
    sent.map(({ call, changed }) => [call, changed.map((s) => `${s.name}:${s.taken}${s.written}`)]),
    [
      ['read', ['cin:', 'cout:']],
      ['write', ['cout:ab']],
      ['write', ['cin:x', 'cout:c']],
      ['write', ['cout:d']],
      ['seek', ['cout:e']],
    ],
  );
});

test('hidden, the streams are read only at a wait or the end, as of the last call', async () => {
  let reads = 0;
  let states = [];
  const sent = [];
  const table = {
    read: () => ((reads += 1), states),
    readWhole: () => states,
  };
  const watch = new StreamWatch(table, (moments, latest) => sent.push({ moments, latest }), 0);
  watch.quiet = true;
  const cout = (written) => ({ name: 'cout', unread: '', pending: '', position: 0, written });
  for (const written of ['a', 'b', 'c']) {
    states = [cout(written)];
    watch.call('write');
  }
  assert.equal(reads, 0);
  assert.equal(sent.length, 0);
  watch.flush(); // the program waits
  assert.equal(reads, 1);
  // The one moment, after the two writes that passed unseen.
  assert.deepEqual(sent.at(-1).moments, [
    { call: 'write', changed: [states[0]], left: [], passed: 2 },
  ]);
  // Shown again, the streams are read at once, and then at each call.
  states = [cout('d')];
  watch.call('seek');
  watch.setQuiet(false);
  assert.equal(reads, 2);
  assert.equal(sent.at(-1).moments[0].call, 'seek');
  watch.call('write');
  assert.equal(reads, 3);
});

test('a run watched while the view is hidden ends in the same streams as one watched throughout', async () => {
  const run = (quiet) => watchedRun('fileecho', 'cat\n', { TEXT: 'old' }, { quiet });
  const [shown, hidden] = [await run(false), await run(true)];
  assert.ok(hidden.moments.length < shown.moments.length);
  assert.deepEqual([...hidden.latests.at(-1).values()], [...shown.latests.at(-1).values()]);
  assert.deepEqual([...hidden.moments.at(-1).streams.values()], [...shown.moments.at(-1).streams.values()]);
});

test('a run that calls the system often: looked at under the budget, every wait and the end always', () => {
  const clock = { now: 0 };
  let position = 0;
  const table = {
    read() {
      clock.now += 0.01; // a look costs ten calls' time
      return [{ name: 'TEXT', unread: '', pending: '', position, written: '' }];
    },
    readWhole: () => table.read(),
  };
  const sent = [];
  const budget = new LookingBudget(() => clock.now);
  const send = (moments, latest) => sent.push({ moments, latest });
  const watch = new StreamWatch(table, send, 16, budget);
  const calls = 100_000;
  for (let call = 1; call <= calls; call += 1) {
    position = call;
    clock.now += 0.001;
    watch.call('seek');
  }
  watch.flush(); // the program waits
  const moments = sent.flatMap(({ moments: kept }) => kept);
  assert.ok(moments.length < calls / 10, `${moments.length} moments`);
  // Each call is a moment or passed unseen before one; the last is the latest state.
  assert.equal(moments.reduce((sum, { passed }) => sum + 1 + passed, 0), calls);
  assert.ok(moments.some(({ passed }) => passed > 0));
  assert.equal(moments.at(-1).changed[0].position, calls);
  assert.equal(sent.at(-1).latest[0].position, calls);
});
