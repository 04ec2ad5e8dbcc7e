// Files in the edit page, in headless Chromium from a server on 127.0.0.1: a changed program
// that appends a line to a log and closes it, 3,000 times, then writes 64 MiB in 64 KiB blocks,
// timed by the program itself, with its files stored as it closes them:
// - the 3,000 appends within 2 s, the tab's memory (its renderer processes) growing by at most
//   100 MiB meanwhile;
// - the 64 MiB within 5 s.
// Prints the figures; exits non-zero when one is missed.
//
// Run from the web build: cmake --build --preset web --target bench
import { readFileSync } from 'node:fs';

import { launch, serve, untilExit } from '../web/tests/browser.js';
import { goalReport } from './goals.mjs';

const appendGoal = 2000;
const appendMemoryGoal = 100 * 1024 * 1024;
const writeGoal = 5000;

const program = `#include <platform/fstream.h>
#include <platform/iostream.h>

#include <chrono>

static long long milliseconds_since(std::chrono::steady_clock::time_point start) {
    using std::chrono::duration_cast;
    return duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

int main() {
    platform::cout << "ready\\n";
    platform::cin.get();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i) {
        platform::ofstream log("log.txt", platform::ios::app);
        log << "line " << i << "\\n";
    }
    platform::cout << "appends " << static_cast<int>(milliseconds_since(start)) << "\\n";
    platform::cin.get();
    static char block[64 * 1024];
    start = std::chrono::steady_clock::now();
    platform::ofstream big("big.bin", platform::ios::binary);
    for (int i = 0; i < 1024; ++i) {
        big.write(block, sizeof block);
    }
    big.close();
    platform::cout << "written " << static_cast<int>(milliseconds_since(start)) << "\\n";
    return big ? 0 : 1;
}
`;

// The resident memory of the browser's renderer processes, summed, now.
function rendererMemory(browser) {
  let total = 0;
  const visit = (pid) => {
    let children = [];
    try {
      children = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ');
    } catch {}
    for (const child of children.filter(Boolean)) {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) {
          const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${child}/status`, 'utf8'));
          total += Number(rss[1]) * 1024;
        }
      } catch {}
      visit(child);
    }
  };
  visit(browser.process().pid);
  return total;
}

const server = await serve();
const browser = await launch();
const goals = goalReport();
const { report } = goals;
const screenText = (page) =>
  page.evaluate(() => {
    const buffer = window.consoleDemo.terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < buffer.length; row += 1) {
      rows.push(buffer.getLine(row).translateToString(true));
    }
    return rows.join('\n');
  });
async function untilShown(page, pattern) {
  for (;;) {
    const match = pattern.exec(await screenText(page));
    if (match) {
      return match;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${server.url}twobase.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  await page.evaluate((text) => {
    const demo = window.consoleDemo;
    for (const name of Object.keys(demo.sources)) {
      demo.setSource(name, name === 'main.cpp' ? text : '');
    }
  }, program);
  await page.evaluate(() => window.consoleDemo.run());
  await untilShown(page, /ready/);
  const before = rendererMemory(browser);
  let peak = before;
  const watch = setInterval(() => (peak = Math.max(peak, rendererMemory(browser))), 50);
  await page.keyboard.type('\n');
  const [, appends] = await untilShown(page, /appends (\d+)/);
  clearInterval(watch);
  report('3,000 appends of a line, each closed', Number(appends), appendGoal, 'ms', 1);
  report('the tab grew meanwhile by', peak - before, appendMemoryGoal, 'MiB', 1024 * 1024);
  await page.keyboard.type('\n');
  const [, written] = await untilShown(page, /written (\d+)/);
  report('64 MiB written in 64 KiB blocks', Number(written), writeGoal, 'ms', 1);
  if ((await untilExit(page)) !== 0) {
    console.log('the program failed  MISSED');
    goals.miss();
  }
} finally {
  await browser.close();
  await server.close();
}
process.exit(goals.exitStatus());
