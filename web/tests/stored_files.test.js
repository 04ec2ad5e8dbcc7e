// The program's folder during a run in the page (web/src/edit/stored_files.js), under node, on
// the WASI host the page uses (the site's copy of it): what a write costs, what a close has to
// store, and the folder's bound.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const edit = join(process.env.DEMO_SITE, 'shared/edit');
const { RunFolder } = await import(pathToFileURL(join(edit, 'stored_files.js')).href);
const { PreopenDirectory, wasi: defs } = await import(
  pathToFileURL(join(edit, 'wasi_shim/index.js')).href
);

const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);
const file = (contents, mode = 0o100644) => ({ mode, timestamp: new Date(0), contents });
const folder = (mode = 0o40755) => ({ mode, timestamp: new Date(0) });

// The run's folder as the host opens it, and the calls a program's file streams make.
function opened(entries, options) {
  const run = new RunFolder(new Map(Object.entries(entries)), options);
  const root = new PreopenDirectory('.', new Map());
  root.dir = run.root;
  const open = (name, oflags = 0, fdFlags = 0) => {
    const { ret, fd_obj: fd } = root.path_open(0, name, oflags, -1n, -1n, fdFlags);
    assert.equal(ret, defs.ERRNO_SUCCESS, `open ${name}`);
    return fd;
  };
  return { run, root, open };
}

const CREATE = defs.OFLAGS_CREAT;
const TRUNCATE = defs.OFLAGS_CREAT | defs.OFLAGS_TRUNC;

// The file's bytes are copied only when its buffer grows, and it grows by doubling.
test('64 MiB written in 64 KiB blocks costs what it writes, and reads back', () => {
  const { run, open } = opened({});
  const block = new Uint8Array(64 * 1024).map((_, i) => i % 251);
  const fd = open('big', TRUNCATE);
  const buffers = new Set();
  for (let i = 0; i < 1024; i += 1) {
    assert.equal(fd.fd_write(block).ret, defs.ERRNO_SUCCESS);
    buffers.add(fd.file.buffer);
  }
  assert.ok(buffers.size <= 11, `${buffers.size} copies of the file as it grew`);
  assert.equal(fd.fd_seek(-1n, defs.WHENCE_END).offset, 64n * 1024n * 1024n - 1n);
  assert.deepEqual(fd.fd_pread(4, BigInt(64 * 1024 * 1000 + 1)).data, block.subarray(1, 5));
  assert.equal(run.changes().put.get('big').contents.length, 64 * 1024 * 1024);
});

test('a close has to store only what changed since the last', () => {
  const { run, root, open } = opened({
    'TEXT': file(bytes('elephant')),
    'notes': folder(),
    'notes/day1': file(bytes('one'), 0o100400),
    'kept': file(bytes('same')),
  });
  assert.deepEqual(run.changes(), { put: new Map(), remove: [] }, 'nothing yet');

  const log = open('log', CREATE, defs.FDFLAGS_APPEND);
  log.fd_write(bytes('line\n'));
  let { put, remove } = run.changes();
  assert.deepEqual([...put.keys()], ['log']);
  assert.deepEqual(remove, []);
  assert.equal(put.get('log').mode, 0o100600, 'a new file as the platform asks for it');

  const again = open('log', 0, defs.FDFLAGS_APPEND);
  again.fd_write(bytes('line\n'));
  ({ put } = run.changes());
  assert.equal(text(put.get('log').contents), 'line\nline\n');

  // A changed file keeps its bits; a removed folder goes with what it held; a folder made
  // where a file was is stored as a folder.
  open('notes/day1', TRUNCATE).fd_write(bytes('two'));
  assert.equal(root.path_unlink_file('TEXT'), defs.ERRNO_SUCCESS);
  assert.equal(root.path_create_directory('TEXT'), defs.ERRNO_SUCCESS);
  open('TEXT/inside', CREATE).fd_write(bytes('x'));
  ({ put, remove } = run.changes());
  assert.deepEqual([...put.keys()].sort(), ['TEXT', 'TEXT/inside', 'notes/day1']);
  assert.deepEqual(remove, ['TEXT']);
  assert.equal(put.get('TEXT').mode, 0o40700);
  assert.equal(put.get('TEXT').contents, undefined);
  assert.equal(put.get('notes/day1').mode, 0o100400);
  assert.equal(text(put.get('notes/day1').contents), 'two');

  assert.equal(root.path_unlink_file('notes/day1'), defs.ERRNO_SUCCESS);
  assert.equal(root.path_remove_directory('notes'), defs.ERRNO_SUCCESS);
  ({ put, remove } = run.changes());
  assert.deepEqual([put.size, remove.sort()], [0, ['notes', 'notes/day1']]);
});

test('3,000 appends of a line, each closed, keep each close small', () => {
  const { run, open } = opened({});
  let stored = 0;
  for (let i = 0; i < 3000; i += 1) {
    open('log', CREATE, defs.FDFLAGS_APPEND).fd_write(bytes(`line ${i}\n`));
    const { put } = run.changes();
    assert.deepEqual([...put.keys()], ['log']);
    stored += put.get('log').contents.length;
  }
  assert.ok(stored < 60 * 1024 * 1024, 'the one file, not a folder, at each close');
});

test('the files may hold no more than the room the storage has: a write beyond fails whole', () => {
  const { run, open } = opened({ old: file(new Uint8Array(100)) }, { limit: 1000 });
  const fd = open('new', TRUNCATE);
  assert.equal(fd.fd_write(new Uint8Array(800)).ret, defs.ERRNO_SUCCESS);
  assert.deepEqual(fd.fd_write(new Uint8Array(101)), { ret: defs.ERRNO_NOSPC, nwritten: 0 });
  assert.equal(fd.fd_filestat_get().filestat.size, 800n, 'nothing of it written');
  assert.equal(fd.fd_write(new Uint8Array(100)).ret, defs.ERRNO_SUCCESS, 'what fits, fits');
  assert.equal(open('new', TRUNCATE).fd_write(new Uint8Array(900)).ret, defs.ERRNO_SUCCESS);
  assert.equal(run.changes().put.get('new').contents.length, 900, 'a truncate gives room back');
});

test('a folder as storage may have left it runs: a file without bytes, a child without folder', () => {
  const { run, open } = opened({
    'TEXT': { mode: 0o100600, timestamp: new Date(0) },
    'lost/child': file(bytes('x')),
    'link': { mode: 0o120777, timestamp: new Date(0), target: 'TEXT' },
  });
  const fd = open('TEXT');
  assert.equal(fd.fd_read(10).data.length, 0);
  assert.deepEqual(run.changes(), { put: new Map(), remove: [] }, 'nothing taken for a change');
});

// What the page applies to a folder held in memory (Check's), as a transaction applies it to
// storage: each row the folder before, the changes, and the names after.
test('changes apply as one store does: removals with what they held, then the entries', async () => {
  const { applyChanges } = await import('../src/storage.js');
  const entry = (name) => [name, { mode: 0o100600, timestamp: new Date(0) }];
  const rows = [
    [['a', 'd', 'd/x', 'd/y', 'dd'], { put: new Map(), remove: ['d'] }, ['a', 'dd']],
    [['d', 'd/x'], { put: new Map([entry('d')]), remove: ['d'] }, ['d']],
    [['a'], { put: new Map([entry('b')]), remove: [] }, ['a', 'b']],
    [['a', 'b'], { clear: true, put: new Map([entry('c')]), remove: [] }, ['c']],
  ];
  for (const [before, changes, after] of rows) {
    const folder = applyChanges(new Map(before.map((name) => entry(name))), changes);
    assert.deepEqual([...folder.keys()].sort(), after, JSON.stringify([before, changes]));
  }
});
