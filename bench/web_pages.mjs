// The browser build's budget, for each program: its JavaScript and WebAssembly at most 100 KB
// gzipped (the terminal that all pages share apart), and its first output on the terminal
// within 200 ms of the page's load, the median of several loads in headless Chromium from a
// server on 127.0.0.1. Prints the figures; exits non-zero when a program misses either goal.
//
// Run from the web build: cmake --build --preset web --target bench
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, serve, site } from '../web/tests/browser.js';

const programs = ['scalevec', 'strjoin', 'twobase', 'fileecho', 'cityread'];
const sizeGoal = 100 * 1000;
const timeGoal = 200;
const loads = 9;

function gzippedSize(program) {
  return ['js', 'wasm']
    .map((kind) => gzipSync(readFileSync(join(site, `${program}.${kind}`)), { level: 9 }).length)
    .reduce((sum, size) => sum + size);
}

// Milliseconds from the start of the page's navigation to the program's first output.
async function firstOutput(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('first-output').length > 0);
  const time = await page.evaluate(() => performance.getEntriesByName('first-output')[0].startTime);
  await context.close();
  return time;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const server = await serve();
const browser = await launch();
let missed = 0;
try {
  console.log(
    `program   gzipped (goal ${sizeGoal / 1000} KB)` +
      `   first output (goal ${timeGoal} ms, median of ${loads})`,
  );
  for (const program of programs) {
    const size = gzippedSize(program);
    const times = [];
    for (let i = 0; i < loads; i += 1) {
      times.push(await firstOutput(browser, `${server.url}${program}.html`));
    }
    const time = median(times);
    const ok = size <= sizeGoal && time <= timeGoal;
    missed += ok ? 0 : 1;
    console.log(
      `${program.padEnd(9)} ${(size / 1000).toFixed(1).padStart(6)} KB` +
        `${time.toFixed(0).padStart(20)} ms   ${ok ? 'ok' : 'MISSED'}`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
process.exit(missed === 0 ? 0 : 1);
