// What the browser tests and the benchmark share: the site served as static files on
// 127.0.0.1, Debian's Chromium driven headless through puppeteer-core, and the terminal's
// screen as text.
import {
  createReadStream,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

// The build's npm packages (web/CMakeLists.txt installs them there).
const require = createRequire(join(process.env.DEMO_NODE_MODULES, 'package.json'));
const puppeteer = require('puppeteer-core');

export const site = process.env.DEMO_SITE;

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// A static host with no special headers. Resolves to { url, close, requested }, requested
// listing the path of every request it answered.
export function serve(folder = site) {
  const requested = [];
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
    requested.push(path);
    const file = join(folder, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(folder) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
        requested,
      });
    });
  });
}

// Gathers in page.errors what the page throws and leaves uncaught, and, unless consoleErrors is
// false, what it logs as an error or what counts(message) picks out of its console too: each a
// fault a test expects none of.
export function gatherErrors(page, { consoleErrors = true, counts = () => false } = {}) {
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (consoleErrors) {
    page.on('console', (message) => {
      if (message.type() === 'error' || counts(message)) {
        page.errors.push(message.text());
      }
    });
  }
  return page;
}

// Headless Chromium with a profile of its own, removed on close; the sandbox is left out only
// where Chromium refuses it, when running as root.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'demo-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.geteuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.DEMO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The terminal's screen: its rows as text up to the last cell written on each (a blank that was
// written counts), without the empty rows below the last one written; and the cursor.
export function screen(page) {
  return page.evaluate(() => {
    if (window.consoleDemo === undefined) {
      return { text: '', cursor: null }; // the terminal is still loading
    }
    const buffer = window.consoleDemo.terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < buffer.length; row += 1) {
      rows.push(buffer.getLine(row).translateToString(true));
    }
    while (rows.length > 0 && rows[rows.length - 1] === '') {
      rows.pop();
    }
    return {
      text: rows.join('\n'),
      cursor: { row: buffer.baseY + buffer.cursorY, column: buffer.cursorX },
    };
  });
}

// null while the program runs, undefined while the page is loading.
export function exitStatus(page) {
  return page.evaluate(() => window.consoleDemo?.exitStatus);
}

// Polls until check(page) gives a value other than undefined, and returns it; after the time
// limit, the last value of describe(page) tells what the page showed instead.
export async function until(page, check, what, limit = 10000) {
  const start = Date.now();
  for (;;) {
    const value = await check(page);
    if (value !== undefined) {
      return value;
    }
    if (Date.now() - start > limit) {
      const shown = await screen(page).catch(() => ({ text: '(no terminal)' }));
      throw new Error(`no ${what} within ${limit} ms; the screen shows:\n${shown.text}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Waits until the screen reads text, for at most limit milliseconds, and returns the screen
// then shown, for the caller to compare.
export async function untilScreen(page, text, limit = 10000) {
  const start = Date.now();
  for (;;) {
    const shown = await screen(page);
    if (shown.text === text || Date.now() - start > limit) {
      return shown;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

export function untilExit(page) {
  return until(
    page,
    async (p) => {
      const status = await exitStatus(p);
      return status === null ? undefined : status;
    },
    'exit status',
  );
}

// The two themes and the two sizes every page is checked and photographed in: a phone of 390
// CSS pixels and a wide screen.
export const looks = [
  { theme: 'light', size: 'phone', viewport: { width: 390, height: 844 } },
  { theme: 'dark', size: 'phone', viewport: { width: 390, height: 844 } },
  { theme: 'light', size: 'wide', viewport: { width: 1600, height: 1000 } },
  { theme: 'dark', size: 'wide', viewport: { width: 1600, height: 1000 } },
];

export async function showAs(page, { theme, viewport }) {
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: theme }]);
  await page.setViewport(viewport);
  // A frame for the layout and the terminal's colours to follow, and one more for the editors,
  // which measure their lines' new heights in the frame after a resize.
  for (let frame = 0; frame < 2; frame += 1) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  }
}

// axe-core's serious and critical findings on the page as it is, against WCAG 2.2 A and AA,
// each as "rule: the elements".
const wcag = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
export async function accessibilityFaults(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations;
  }, wcag);
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// What a narrow screen must not do: scroll the page sideways, or put a button out of reach.
export function outOfReach(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const faults = [];
    if (document.documentElement.scrollWidth > width) {
      faults.push(`the page is ${document.documentElement.scrollWidth} px wide`);
    }
    for (const button of document.querySelectorAll('button')) {
      const box = button.getBoundingClientRect();
      if (button.offsetParent !== null && (box.left < 0 || box.right > width)) {
        faults.push(`${button.textContent} at ${box.left}..${box.right} px`);
      }
    }
    return faults;
  });
}

// The page in every look: what axe-core and outOfReach find in each, as "where: fault"; a
// screenshot of each is kept as NAME-THEME-SIZE.png.
export async function faultsInEveryLook(page, name) {
  const folder = process.env.DEMO_SCREENSHOTS;
  mkdirSync(folder, { recursive: true });
  const faults = [];
  for (const look of looks) {
    await showAs(page, look);
    const where = `${look.theme} at ${look.viewport.width} px`;
    for (const fault of [...(await accessibilityFaults(page)), ...(await outOfReach(page))]) {
      faults.push(`${where}: ${fault}`);
    }
    await page.screenshot({
      path: join(folder, `${name}-${look.theme}-${look.size}.png`),
      fullPage: true,
    });
  }
  return faults;
}

// The resident memory of the browser's renderer processes (a tab's, its workers' too), summed.
export function rendererMemory(browser) {
  const read = (path) => {
    try {
      return readFileSync(path, 'utf8');
    } catch {
      return ''; // a process that ended meanwhile
    }
  };
  let total = 0;
  const visit = (pid) => {
    for (const child of read(`/proc/${pid}/task/${pid}/children`).split(' ').filter(Boolean)) {
      if (read(`/proc/${child}/cmdline`).includes('--type=renderer')) {
        total += Number(/VmRSS:\s+(\d+) kB/.exec(read(`/proc/${child}/status`))?.[1] ?? 0) * 1024;
      }
      visit(child);
    }
  };
  visit(browser.process().pid);
  return total;
}
