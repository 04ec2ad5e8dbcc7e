// The edit page's budgets, in headless Chromium from a server on 127.0.0.1, on scalevec's page:
// - loading the page (until its first output and a second more) fetches nothing of the editor
//   or the compiler;
// - what Edit fetches before the compiler (the edit page's modules, the editor, the workers,
//   the program's sources and guide) is at most 250 KB gzipped;
// - a first visit with Edit is at most 30 MB on the wire, every response gzipped as a static
//   host would send it;
// - with the compiler cached, from Run after a one-line edit to the program's first output at
//   most 1 s, the median of several runs;
// - the tab (its renderer process, which runs the workers too) at most 600 MiB at its peak,
//   on the first visit (which fetches and compiles the compiler) and on a second one in the
//   same browser (which finds the compiler kept).
// Prints the figures; exits non-zero when one is missed.
//
// Run from the web build: cmake --build --preset web --target bench
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, serve, site } from '../web/tests/browser.js';

const editorGoal = 250 * 1000;
const wireGoal = 30 * 1000 * 1000;
const runGoal = 1000;
const memoryGoal = 600 * 1024 * 1024;
const runs = 7;

const COMPILER = /\/shared\/clang-|\/shared\/edit\/platform-/;
const EDITING = /\/shared\/edit|\/edit\//;

const gzipped = new Map();
function wireSize(url) {
  const path = decodeURIComponent(new URL(url).pathname);
  if (!gzipped.has(path)) {
    const file = join(site, path.endsWith('/') ? `${path}index.html` : path);
    gzipped.set(path, gzipSync(readFileSync(file), { level: 6 }).length);
  }
  return gzipped.get(path);
}

// Every response the page and its workers received, by URL.
function recordResponses(page) {
  const urls = [];
  const record = (response) => {
    if (response.status() === 200 && response.url().startsWith('http')) {
      urls.push(response.url());
    }
  };
  page.on('response', record);
  return urls;
}

// The resident memory of the browser's renderer processes, polled until stopped: their peak.
function watchMemory(browser) {
  const root = browser.process().pid;
  let peak = 0;
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean);
    } catch {
      return [];
    }
  };
  const renderers = () => {
    const found = [];
    const visit = (pid) => {
      for (const child of children(pid)) {
        try {
          if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) {
            found.push(child);
          }
        } catch {}
        visit(child);
      }
    };
    visit(root);
    return found;
  };
  const timer = setInterval(() => {
    for (const pid of renderers()) {
      try {
        const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
        peak = Math.max(peak, Number(rss[1]) * 1024);
      } catch {}
    }
  }, 50);
  return () => {
    clearInterval(timer);
    return peak;
  };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sum = (urls) => [...new Set(urls)].reduce((total, url) => total + wireSize(url), 0);

const server = await serve();
const browser = await launch();
const stopWatching = watchMemory(browser);
let missed = 0;
const report = (what, value, goal, unit, scale) => {
  const ok = value <= goal;
  missed += ok ? 0 : 1;
  console.log(
    `${what.padEnd(52)} ${(value / scale).toFixed(2).padStart(9)} ${unit} (goal ${goal / scale} ${unit})  ${ok ? 'ok' : 'MISSED'}`,
  );
};
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Workers' requests too: the compiler is fetched by one.
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  const fetched = [];
  client.on('Network.responseReceived', ({ response }) => {
    if (response.status === 200 && response.url.startsWith('http')) {
      fetched.push(response.url);
    }
  });
  await client.send('Target.setAutoAttach', {
    autoAttach: true,
    waitForDebuggerOnStart: false,
    flatten: true,
  });
  client.connection().on('sessionattached', async (session) => {
    session.on('Network.responseReceived', ({ response }) => fetched.push(response.url));
    await session.send('Network.enable').catch(() => {});
  });
  recordResponses(page);
  await page.goto(`${server.url}scalevec.html`);
  await page.waitForFunction(() => performance.getEntriesByName('first-output').length > 0);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const beforeEdit = fetched.filter((url) => EDITING.test(url) || COMPILER.test(url));
  console.log(
    `fetched by the page before Edit of the editor or the compiler: ${beforeEdit.length ? beforeEdit.join(', ') : 'nothing'}  ${beforeEdit.length ? 'MISSED' : 'ok'}`,
  );
  missed += beforeEdit.length ? 1 : 0;
  const loaded = fetched.length;

  await page.evaluate(() => window.consoleDemo.edit());
  report(
    'the tab at its peak on a first visit with Edit',
    stopWatching(),
    memoryGoal,
    'MiB',
    1024 * 1024,
  );
  const byEdit = fetched.slice(loaded);
  report(
    'Edit before the compiler, gzipped',
    sum(byEdit.filter((url) => !COMPILER.test(url))),
    editorGoal,
    'KB',
    1000,
  );
  report('a first visit with Edit, gzipped', sum(fetched), wireGoal, 'MB', 1000 * 1000);

  const times = [];
  for (let i = 0; i < runs; i += 1) {
    await page.evaluate((factor) => {
      const demo = window.consoleDemo;
      demo.setSource(
        'main.cpp',
        demo.sources['main.cpp'].replace(/p = \d+ \* m;/, `p = ${factor} * m;`),
      );
    }, i + 3);
    times.push(
      await page.evaluate(async () => {
        const demo = window.consoleDemo;
        const start = performance.now();
        const written = new Promise((resolve) => {
          const listener = demo.terminal.onWriteParsed(() => {
            listener.dispose();
            resolve();
          });
        });
        await demo.run();
        await written;
        return performance.now() - start;
      }),
    );
    await page.evaluate(() => window.consoleDemo.stop());
  }
  report(
    `Run to first output after a one-line edit (median of ${runs})`,
    median(times),
    runGoal,
    'ms',
    1,
  );
  await page.close();

  const again = await context.newPage();
  const stopWatchingAgain = watchMemory(browser);
  await again.goto(`${server.url}scalevec.html`);
  await again.evaluate(() => window.consoleDemo.edit());
  await again.evaluate(() => window.consoleDemo.run());
  await again.evaluate(() => window.consoleDemo.stop());
  report(
    'the tab at its peak on a second visit, Edit and Run',
    stopWatchingAgain(),
    memoryGoal,
    'MiB',
    1024 * 1024,
  );
} finally {
  await browser.close();
  await server.close();
}
process.exit(missed === 0 ? 0 : 1);
