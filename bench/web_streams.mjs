// The cost of the streams beside the terminal, on the edit page in headless Chromium from a
// server on 127.0.0.1: a program that makes a call to the system for every one of its many
// output operations (each << on the terminal is written out at once), run
// - with its calls not watched at all (the baseline),
// - watched, with the view hidden,
// - watched, with the view shown,
// the median of several runs each, from the program's start to its end. Goals: the run with
// the view shown, and the run with it hidden, each at most 5 % slower than the baseline; the moments the view keeps at most 2000
// however many calls the program makes; the page's JavaScript heap after the long runs with the
// view at most 20 MB above the baseline's. Prints the figures; exits non-zero when one is
// missed.
//
// Run from the web build: cmake --build --preset web --target bench
import { launch, serve } from '../web/tests/browser.js';

const slowdownGoal = 1.05;
const momentsGoal = 2000;
const heapGoal = 20 * 1000 * 1000;
const runs = 9;
const lines = 4000;
const calls = 3 * lines; // each << on the terminal is one write, as each echoed character is

// Two programs: one whose output runs on (each write joins the moment before), and one that
// echoes a file character by character (each write a moment of its own, the file's position
// having moved before it), as fileecho does.
const programs = {
  output: `#include <platform/iostream.h>

int main() {
    for (int i = 0; i < ${lines}; ++i) {
        platform::cout << "line " << i << "\\n";
    }
    return 0;
}
`,
  echo: `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    platform::fstream file("TEXT", platform::ios::in | platform::ios::out | platform::ios::trunc);
    for (int i = 0; i < ${3 * lines}; ++i) {
        file.put(static_cast<char>('a' + i % 26));
    }
    file.seekg(0);
    char ch = 0;
    while (file.get(ch)) {
        platform::cout << ch;
    }
    return 0;
}
`,
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from the program's start (Run's answer, once compiled) to its end.
async function timedRun(page) {
  await page.evaluate(() => window.consoleDemo.run());
  const start = Date.now();
  await page.waitForFunction(() => window.consoleDemo.exitStatus !== null, {
    polling: 5,
    timeout: 120000,
  });
  return Date.now() - start;
}

async function heapUsed(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  const { JSHeapUsedSize } = await page.metrics();
  await session.detach();
  return JSHeapUsedSize;
}

const server = await serve();
const browser = await launch();
let missed = 0;
const report = (what, value, goal, unit) => {
  const ok = value <= goal;
  missed += ok ? 0 : 1;
  console.log(`${what.padEnd(58)} ${value.toFixed(2).padStart(9)} ${unit} (goal ${goal})  ${ok ? 'ok' : 'MISSED'}`);
};
// Runs program in each mode by turns; prints the medians; returns them and the heap after.
async function measure(page, name, program) {
  await page.evaluate((text) => window.consoleDemo.setSource('main.cpp', text), program);
  await timedRun(page); // compiled once, and the workers warm
  const each = Object.fromEntries(modes.map(([mode]) => [mode, []]));
  const heaps = {};
  // The modes take turns, so that the machine's other work falls on each alike.
  for (let i = 0; i < runs; i += 1) {
    for (const [mode, { watch, shown }] of modes) {
      await page.evaluate((on) => window.consoleDemo.watchStreams(on), watch);
      const hidden = await page.$eval('#stream-view-body', (body) => body.hidden);
      if (hidden === shown) {
        await page.click('.stream-view-toggle');
      }
      each[mode].push(await timedRun(page));
      if (i === runs - 1) {
        heaps[mode] = await heapUsed(page);
      }
    }
  }
  const times = {};
  for (const [mode] of modes) {
    times[mode] = median(each[mode]);
    console.log(`${name}: ${mode.padEnd(26)} ${times[mode].toFixed(0).padStart(6)} ms (median of ${runs})`);
  }
  const perCall = ((times[SHOWN] - times[BASELINE]) * 1000) / calls;
  console.log(`${name}: the view's cost per call to the system ${perCall.toFixed(2)} µs (${calls} calls)`);
  return { times, heaps };
}

const BASELINE = 'not watched';
const HIDDEN = 'watched, the view hidden';
const SHOWN = 'watched, the view shown';
const modes = [
  [BASELINE, { watch: false, shown: true }],
  [HIDDEN, { watch: true, shown: false }],
  [SHOWN, { watch: true, shown: true }],
];

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(`${server.url}scalevec.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  for (const [name, program] of Object.entries(programs)) {
    const { times, heaps } = await measure(page, name, program);
    report(`${name}: the view shown, against not watched`, times[SHOWN] / times[BASELINE], slowdownGoal, 'x');
    report(`${name}: the view hidden, against not watched`, times[HIDDEN] / times[BASELINE], slowdownGoal, 'x');
    if (name === 'echo') {
      const kept = await page.$eval('#stream-moment', (scrub) => Number(scrub.max) + 1);
      report(`${name}: moments kept after ${calls} calls`, kept, momentsGoal, '');
      report(
        `${name}: heap with the view, above the baseline's`,
        (heaps[SHOWN] - heaps[BASELINE]) / 1e6,
        heapGoal / 1e6,
        'MB',
      );
    }
  }
} finally {
  await browser.close();
  await server.close();
}
process.exitCode = missed === 0 ? 0 : 1;
