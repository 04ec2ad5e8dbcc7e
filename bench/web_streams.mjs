// The cost of the streams beside the terminal, on the edit page in headless Chromium from a
// server on 127.0.0.1: a program that makes a call to the system for every one of its many
// output operations (each << written out at once), run
// - with its calls not watched at all (the baseline),
// - watched, with the view hidden,
// - watched, with the view shown,
// the modes taking turns, one run of each in every round, each run timed by the program itself
// (its main, from its first call to its last: no start-up, no page). Each program makes
// 1,200,000 calls, so that a run takes about half a second and what a run pays once (the first
// looks at the streams, in code not yet compiled) weighs as little as in a long run; the
// slowdown is the median of the rounds' own ratios, each run against the baseline of its
// round, so that the machine's other work, which falls on a round's runs alike, cancels.
// Goals: the run with the view shown,
// and the run with it hidden, each at most 5 % slower than the baseline; the moments the view
// keeps at most 2000 however many calls the program makes; the page's JavaScript heap after the
// long runs with the view at most 20 MB above the baseline's. Prints the figures; exits
// non-zero when one is missed.
//
// Run from the web build: cmake --build --preset web --target bench
import { launch, serve, untilExit } from '../web/tests/browser.js';
import { goalReport } from './goals.mjs';

const slowdownGoal = 1.05;
const momentsGoal = 2000;
const heapGoal = 20 * 1000 * 1000;
const rounds = 9;
const lines = 400000;
const calls = 3 * lines; // each << is one write, as each echoed character is

// The program's own time, written last: "took N µs".
const timed = (body) => `#include <platform/fstream.h>
#include <platform/iostream.h>

#include <chrono>

int main() {
    auto start = std::chrono::steady_clock::now();
${body}
    auto took = std::chrono::steady_clock::now() - start;
    long micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    platform::cout << "\\ntook " << micros << " us\\n";
    return 0;
}
`;

// Two programs whose calls go to files, so that the run is the program's own: a program that
// writes to the terminal is paced by the page's drawing (a batch of output waits for the next
// frame once two are undrawn), which made a run of 130 ms wait from 35 to 100 ms, differently
// each run. One writes lines to a file through a stream that writes out each << (each write a
// moment of its own, the file's position having moved); one echoes a file to another
// character by character, as fileecho reads its file.
const programs = {
  output: timed(`    platform::ofstream log("log.txt");
    log << platform::unitbuf;
    for (int i = 0; i < ${lines}; ++i) {
        log << "line " << i << "\\n";
    }`),
  echo: timed(`    platform::fstream file("TEXT", platform::ios::in | platform::ios::out | platform::ios::trunc);
    for (int i = 0; i < ${calls}; ++i) {
        file.put(static_cast<char>('a' + i % 26));
    }
    file.seekg(0);
    platform::ofstream copy("COPY");
    copy << platform::unitbuf;
    char ch = 0;
    while (file.get(ch)) {
        copy << ch;
    }`),
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The program's own milliseconds, as it wrote them on the terminal before it ended.
async function timedRun(page) {
  await page.evaluate(() => window.consoleDemo.run());
  await untilExit(page);
  const micros = await page.evaluate(() => {
    const buffer = window.consoleDemo.terminal.buffer.active;
    for (let row = buffer.length - 1; row >= 0; row -= 1) {
      const took = /took (\d+) us/.exec(buffer.getLine(row).translateToString(true));
      if (took) {
        return Number(took[1]);
      }
    }
    return null;
  });
  if (micros === null) {
    throw new Error('the program did not say how long it took');
  }
  return micros / 1000;
}

async function heapUsed(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  const { JSHeapUsedSize } = await page.metrics();
  await session.detach();
  return JSHeapUsedSize;
}

const BASELINE = 'not watched';
const HIDDEN = 'watched, the view hidden';
const SHOWN = 'watched, the view shown';
const modes = [
  [BASELINE, { watch: false, shown: true }],
  [HIDDEN, { watch: true, shown: false }],
  [SHOWN, { watch: true, shown: true }],
];

// Runs program in each mode by turns; prints the medians; returns the median ratios to the
// baseline, the heap after the last round, and the moments the view kept after its last run
// shown.
async function measure(page, name, program) {
  await page.evaluate((text) => window.consoleDemo.setSource('main.cpp', text), program);
  await timedRun(page); // compiled once, and the workers warm
  const each = Object.fromEntries(modes.map(([mode]) => [mode, []]));
  const heaps = {};
  let kept = 0;
  for (let round = 0; round < rounds; round += 1) {
    // The order turns each round, so that no mode always runs right after the same other one
    // (after its worker has ended, after the view was toggled).
    const order = modes.map((_, index) => modes[(index + round) % modes.length]);
    for (const [mode, { watch, shown }] of order) {
      await page.evaluate((on) => window.consoleDemo.watchStreams(on), watch);
      const hidden = await page.$eval('#stream-view-body', (body) => body.hidden);
      if (hidden === shown) {
        await page.click('.stream-view-toggle');
      }
      each[mode].push(await timedRun(page));
      if (round === rounds - 1) {
        heaps[mode] = await heapUsed(page);
        if (mode === SHOWN) {
          kept = await page.$eval('#stream-moment', (scrub) => Number(scrub.max) + 1);
        }
      }
    }
  }
  const ratios = {};
  for (const [mode] of modes) {
    ratios[mode] = median(each[mode].map((time, round) => time / each[BASELINE][round]));
    const time = median(each[mode]).toFixed(1).padStart(7);
    console.log(`${name}: ${mode.padEnd(26)} ${time} ms (median of ${rounds})`);
  }
  const perCall = ((ratios[SHOWN] - 1) * median(each[BASELINE]) * 1000) / calls;
  console.log(`${name}: the view's cost per call to the system ${perCall.toFixed(3)} µs`);
  return { ratios, heaps, kept };
}

const server = await serve();
const browser = await launch();
const goals = goalReport();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(`${server.url}scalevec.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  for (const [name, program] of Object.entries(programs)) {
    const { ratios, heaps, kept } = await measure(page, name, program);
    for (const [mode, words] of [
      [SHOWN, 'the view shown'],
      [HIDDEN, 'the view hidden'],
    ]) {
      goals.report(`${name}: ${words}, against not watched`, ratios[mode], slowdownGoal, 'x', 1);
    }
    if (name === 'echo') {
      goals.report(`${name}: moments kept after ${calls} calls`, kept, momentsGoal, '', 1);
      const grown = heaps[SHOWN] - heaps[BASELINE];
      goals.report(`${name}: heap with the view, above the baseline's`, grown, heapGoal, 'MB', 1e6);
    }
  }
} finally {
  await browser.close();
  await server.close();
}
process.exitCode = goals.exitStatus();
