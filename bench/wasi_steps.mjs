// The step variant's own cost: a program that copies a file of 4 MiB character by character
// (get, then put: two stream operations a character, each reported), compiled as the edit page
// compiles one (bench/../platform/src/wasi/testing/page_compile.mjs) and run on the page's WASI
// host (@bjorn3/browser_wasi_shim) under node, with a stream_step that returns at once:
// - as the page runs a program (-O1, the platform's library),
// - at -O0 with the platform's library,
// - as the step mode compiles it (-O0, PLATFORM_STREAM_STEPS, the step library),
// the median of several runs each, taken in turn. What the page then does at each report
// (pausing, marking the line) is the page's, not measured here. Goal: the step mode's run at most
// 0.5 µs a character more than the page's run, so that Continue through a program that reads a
// screenful of text a character at a time is not seen to wait; every operation reported once.
//
// Run from the web build: cmake --build --preset web --target bench
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { compileAsThePage } from '../platform/src/wasi/testing/page_compile.mjs';
import { goalReport } from './goals.mjs';

const shim = await import(
  pathToFileURL(
    join(process.env.DEMO_NODE_MODULES, '@bjorn3/browser_wasi_shim/dist/index.js'),
  ).href
);

const perCharacterGoal = 0.5; // µs
const runs = 7;
const line = 'the quick brown fox jumps over the lazy dog 0123456789\n';
const text = new TextEncoder().encode(line.repeat(Math.ceil((4 << 20) / line.length)));

const source = `#include <platform/fstream.h>

int main() {
    platform::ifstream in("BIG");
    platform::ofstream out("COPY");
    char c;
    while (in.get(c)) {
        out.put(c);
    }
    return 0;
}
`;

const folder = mkdtempSync(join(tmpdir(), 'wasi-steps-bench-'));
const builds = {};
try {
  writeFileSync(join(folder, 'copy.cpp'), source);
  const kinds = {
    page: { optimisation: '-O1' },
    unoptimised: { optimisation: '-O0' },
    steps: { steps: true },
  };
  for (const [kind, options] of Object.entries(kinds)) {
    compileAsThePage(join(folder, 'copy.cpp'), join(folder, `${kind}.wasm`), options);
    builds[kind] = new WebAssembly.Module(readFileSync(join(folder, `${kind}.wasm`)));
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}

// One run of module: its time in milliseconds, the reports it made, and whether it copied the
// file whole.
function timedRun(module) {
  const files = new Map([['BIG', new shim.File(text)]]);
  const fds = [
    new shim.OpenFile(new shim.File(new Uint8Array())),
    new shim.ConsoleStdout(() => {}),
    new shim.ConsoleStdout(() => {}),
    new shim.PreopenDirectory('.', files),
  ];
  const host = new shim.WASI(['copy'], [], fds, { debug: false });
  let reports = 0;
  const instance = new WebAssembly.Instance(module, {
    wasi_snapshot_preview1: host.wasiImport,
    console: { take_key: () => 0, stream_step: () => (reports += 1) },
  });
  const start = performance.now();
  const status = host.start(instance);
  const time = performance.now() - start;
  const copied = status === 0 && files.get('COPY')?.data.length === text.length;
  return { time, reports, copied };
}

const times = Object.fromEntries(Object.keys(builds).map((kind) => [kind, []]));
let stepReports = 0;
let copiedAll = true;
for (let round = 0; round < runs; round += 1) {
  for (const [kind, module] of Object.entries(builds)) {
    const { time, reports, copied } = timedRun(module);
    times[kind].push(time);
    copiedAll &&= copied;
    if (kind === 'steps') {
      stepReports = reports;
    }
  }
}
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const characters = text.length;

const goals = goalReport();
console.log(`A copy of ${characters} characters with get and put, median of ${runs} runs each:`);
for (const kind of Object.keys(builds)) {
  console.log(`  ${kind.padEnd(12)} ${median(times[kind]).toFixed(1).padStart(8)} ms`);
}
goals.report(
  "the step mode's cost a character over the page's run",
  ((median(times.steps) - median(times.page)) * 1000) / characters,
  perCharacterGoal,
  'µs',
  1,
);
// A get and a put a character, the get that meets the end, each file's open and close.
goals.report(
  'reports other than one an operation',
  Math.abs(stepReports - (2 * characters + 1 + 4)),
  0,
  'reports',
  1,
);
if (!copiedAll) {
  console.log('a run did not copy the whole file  MISSED');
  goals.miss();
}
process.exitCode = goals.exitStatus();
