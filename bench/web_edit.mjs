// The edit page's budgets, in headless Chromium from a server on 127.0.0.1, on scalevec's page:
// - loading the page (until its first output and a second more) fetches nothing of the editor
//   or the compiler;
// - what Edit fetches before the compiler (the edit page's modules, the editor, the workers,
//   the program's sources and guide) is at most 250 KB gzipped;
// - a first visit with Edit is at most 30 MB on the wire, every response gzipped as a static
//   host would send it, the site that the service worker then keeps for use offline included;
// - with the compiler cached, from Run after a one-line edit to the program's first output at
//   most 1 s, the median of several runs;
// - the tab (its renderer process, which runs the workers too) at most 600 MiB at its peak,
//   on the first visit (which fetches and compiles the compiler) and on a second one in the
//   same browser (which finds the compiler kept);
// - a learner's program of 280 lines with templates, <vector>, <map> and <algorithm>
//   (fixtures/gradebook.cpp): from Run to its first output at most 2.5 s, the median of several
//   runs after a one-line edit each, its compile at most 1.5 times native clang's compile and
//   link of the same file to WebAssembly (Debian's clang 22 against the same sysroot, when the
//   build has it), and the tab at most 600 MiB meanwhile.
// Prints the figures; exits non-zero when one is missed.
//
// Run from the web build: cmake --build --preset web --target bench
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch, serve, site } from '../web/tests/browser.js';
import { goalReport } from './goals.mjs';

const editorGoal = 250 * 1000;
const wireGoal = 30 * 1000 * 1000;
const runGoal = 1000;
const largerRunGoal = 2500;
const compileRatioGoal = 1.5;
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

const here = dirname(fileURLToPath(import.meta.url));
const gradebook = readFileSync(join(here, 'fixtures/gradebook.cpp'), 'utf8');

// Milliseconds from Run to the first output of the program in main.cpp, and to the end of its
// compile (when run() resolves, the program has started).
function runToFirstOutput(page, text) {
  return page.evaluate(async (source) => {
    const demo = window.consoleDemo;
    demo.setSource('main.cpp', source);
    const start = performance.now();
    const written = new Promise((resolve) => {
      const listener = demo.terminal.onWriteParsed(() => {
        listener.dispose();
        resolve(performance.now());
      });
    });
    const result = await demo.run();
    const compiled = performance.now();
    const first = await written;
    await demo.stop();
    return { ok: result.ok, compile: compiled - start, first: first - start };
  }, text);
}

// Native clang's compile and link of the same file with the page's flags, in ms (the best of
// three), or null without the build's WASI sysroot or clang 22.
function nativeCompile() {
  const build = dirname(site);
  const sysroot = join(build, 'wasi-sysroot');
  const prefix = join(build, 'wasi-platform');
  if (!existsSync(sysroot) || !existsSync(prefix)) {
    return null;
  }
  const flags = JSON.parse(
    execFileSync('tar', ['-xOf', platformArchive(), 'platform/flags.json'], { encoding: 'utf8' }),
  );
  const folder = mkdtempSync(join(tmpdir(), 'web-edit-'));
  const args = [
    '--target=wasm32-wasip1',
    `--sysroot=${sysroot}`,
    ...flags.compile.map((flag) => (flag === '-Iplatform/include' ? `-I${prefix}/include` : flag)),
    join(here, 'fixtures/gradebook.cpp'),
    join(prefix, 'lib/libconsole_platform.a'),
    ...flags.link.map((flag) => (flag === '-Lplatform/lib' ? `-L${prefix}/lib` : flag)),
    '-o',
    join(folder, 'gradebook.wasm'),
  ];
  try {
    const times = [];
    for (let i = 0; i < 3; i += 1) {
      const start = performance.now();
      execFileSync('clang++-22', args, { stdio: 'ignore' });
      times.push(performance.now() - start);
    }
    return Math.min(...times);
  } catch {
    return null;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The platform's archive in the site, which holds the page's flags.
function platformArchive() {
  return join(site, JSON.parse(readFileSync(join(site, 'edit/scalevec.json'), 'utf8')).platform);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sum = (urls) => [...new Set(urls)].reduce((total, url) => total + wireSize(url), 0);

const server = await serve();
const browser = await launch();
const stopWatching = watchMemory(browser);
const goals = goalReport();
const { report } = goals;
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
  if (beforeEdit.length) {
    goals.miss();
  }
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
  // The visit is whole once the service worker has kept the rest of the site for use offline.
  await page.evaluate(() => window.consoleDemo.offline);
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

  // The larger program: its first compile fetches the precompiled containers; the runs after
  // it are measured.
  const stopWatchingLarger = watchMemory(browser);
  const larger = [];
  for (let i = 0; i <= runs; i += 1) {
    const run = await runToFirstOutput(page, gradebook.replace('return 0;', `return ${i % 2};`));
    if (!run.ok) {
      throw new Error('the 280-line program did not compile in the page');
    }
    if (i > 0) {
      larger.push(run);
    }
  }
  report(
    `280 lines with containers: Run to first output (median of ${runs})`,
    median(larger.map((run) => run.first)),
    largerRunGoal,
    'ms',
    1,
  );
  const pageCompile = median(larger.map((run) => run.compile));
  const native = nativeCompile();
  if (native === null) {
    console.log('280 lines: no native clang 22 or WASI sysroot to compare the compile with');
  } else {
    const figures = `the page's ${pageCompile.toFixed(0)} ms, native ${native.toFixed(0)} ms`;
    console.log(`280 lines, the compile: ${figures}`);
    const ratio = pageCompile / native;
    report("280 lines: the page's compile over native clang's", ratio, compileRatioGoal, 'x', 1);
  }
  const largerPeak = stopWatchingLarger();
  const mebibyte = 1024 * 1024;
  report('the tab at its peak with the 280-line program', largerPeak, memoryGoal, 'MiB', mebibyte);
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
process.exit(goals.exitStatus());
