// The learner's edits in the edit page, in headless Chromium: kept and removed as they should
// be, shared between tabs, a compile that Stop cancels, and a changed program sent by a link.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { gatherErrors, untilScreen } from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite();

async function open(context, path, { withoutPromiseIntegration = false } = {}) {
  const page = gatherErrors(await context.newPage(), { consoleErrors: false });
  page.requested = [];
  page.on('request', (request) => page.requested.push(request.url()));
  if (withoutPromiseIntegration) {
    await page.evaluateOnNewDocument(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(`${served.server.url}${path}`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  return page;
}

async function editing(context, path = 'scalevec.html') {
  const page = await open(context, path);
  await page.evaluate(() => window.consoleDemo.edit());
  return page;
}

const call = (page, method, ...args) =>
  page.evaluate((name, values) => window.consoleDemo[name](...values), method, args);
const source = (page, name = 'main.cpp') =>
  page.evaluate((file) => window.consoleDemo.sources[file], name);
const kept = (page, name = 'main.cpp') =>
  page.evaluate((file) => localStorage.getItem(`console-demos:scalevec:${file}`), name);
const notice = (page) =>
  page.$eval('#edit-notice', (line) => (line.hidden ? '' : line.textContent));

async function untilNotice(page, pattern) {
  await page.waitForFunction(
    (text) => new RegExp(text).test(document.getElementById('edit-notice')?.textContent ?? ''),
    {},
    pattern.source,
  );
  return notice(page);
}

async function choose(page, label) {
  const [button] = await page.$$(`xpath/.//p[@id="edit-notice"]//button[text()="${label}"]`);
  assert.ok(button, `the notice offers ${label}`);
  await button.click();
}

test('Reset removes the kept edit rather than keeping the shipped text', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await editing(context);
  const shipped = await source(page);
  await call(page, 'setSource', 'main.cpp', `${shipped}// mine\n`);
  assert.equal(await kept(page), `${shipped}// mine\n`);
  await call(page, 'reset');
  assert.equal(await source(page), shipped);
  assert.equal(await kept(page), null, 'nothing kept: a later site shows its own text');
  await context.close();
});

test("another tab's edit of the same program is offered: take it, or keep one's own", async () => {
  const context = await served.browser.createBrowserContext();
  const first = await editing(context);
  const second = await editing(context);
  const shipped = await source(first);

  await call(second, 'setSource', 'main.cpp', `${shipped}// second\n`);
  await first.bringToFront();
  assert.match(
    await untilNotice(first, /changed in another tab/),
    /^main\.cpp was changed in another tab\./,
  );
  await choose(first, 'Take that change');
  assert.equal(await source(first), `${shipped}// second\n`);

  await call(first, 'setSource', 'main.cpp', `${shipped}// first\n`);
  await second.bringToFront();
  await untilNotice(second, /changed in another tab/);
  await choose(second, 'Keep mine');
  assert.equal(await kept(second), `${shipped}// second\n`);
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});

test('an edit too large to keep is refused with a message, and leaves no older text', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await editing(context);
  await call(page, 'setSource', 'main.cpp', 'int main() {}\n');
  await call(page, 'setSource', 'main.cpp', `int main() {}\n//${'x'.repeat(1_200_000)}\n`);
  assert.match(
    await untilNotice(page, /too large/),
    /^main\.cpp is too large to keep in this browser \(1200017 characters, at most 1000000\): it is lost on a reload\.$/,
  );
  assert.equal(await kept(page), null);
  await context.close();
});

// About a hundred thousand functions: a compile of some seconds.
const longCompile = Array.from({ length: 60000 }, (_, i) => `int f${i}(int x) { return x * ${i}; }`)
  .concat(['int main() { return f1(1); }', ''])
  .join('\n');

test('Stop cancels a compile, and the next compile runs', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await editing(context);
  const shipped = await source(page);
  await call(page, 'setSource', 'main.cpp', longCompile);
  const running = call(page, 'run');
  await page.waitForFunction(
    () => document.getElementById('edit-status').textContent === 'Compiling…',
  );
  await new Promise((resolve) => setTimeout(resolve, 300));
  await call(page, 'stop');
  assert.deepEqual(await running, { ok: false, diagnostics: [], cancelled: true });
  assert.equal(
    await page.$eval('#edit-status', (line) => line.textContent),
    'The compile was stopped.',
  );
  await call(page, 'setSource', 'main.cpp', shipped);
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  await untilScreen(page, 'Enter elements of vector m ');
  await context.close();
});

test("a link holds the changed program; opened, it shows it, and Edit takes it beside one's own edits", async () => {
  const sender = await served.browser.createBrowserContext();
  const page = await editing(sender);
  const shipped = await source(page);
  const changed = shipped.replace('p = 2 * m;', 'p = 7 * m;');
  await call(page, 'setSource', 'main.cpp', changed);
  const link = await call(page, 'share');
  assert.ok(link.startsWith(`${served.server.url}scalevec.html#share=1.`), link);
  assert.equal(await page.$eval('#share-link', (field) => field.value), link);
  await sender.close();

  const receiver = await served.browser.createBrowserContext();
  const own = await open(receiver, 'scalevec.html');
  await own.evaluate(() =>
    localStorage.setItem('console-demos:scalevec:main.cpp', 'int main() {}\n'),
  );
  await own.close();
  const opened = await open(receiver, link.slice(served.server.url.length));
  assert.match(
    await opened.$eval('#link-line', (line) => line.textContent),
    /^This link holds a changed scalevec: Edit shows its sources and runs them/,
  );
  await untilScreen(opened, 'Enter elements of vector m ');
  assert.deepEqual(
    opened.requested.filter((url) => /clang-|platform-|editor\.mjs|\/edit\//.test(url)),
    [],
    'nothing of the compiler before Edit',
  );
  await opened.evaluate(() => window.consoleDemo.edit());
  assert.equal(await source(opened), changed);
  assert.equal(await kept(opened), 'int main() {}\n', 'the own edit kept as it was');
  assert.match(
    await notice(opened),
    /the scalevec of the link you opened; your own edits are kept/,
  );
  assert.deepEqual(await call(opened, 'run'), { ok: true, diagnostics: [] });
  await untilScreen(opened, 'Enter elements of vector m ');
  await choose(opened, 'Back to my own edits');
  assert.equal(await source(opened), 'int main() {}\n');
  assert.equal(await opened.evaluate(() => location.hash), '');
  assert.deepEqual(opened.errors, []);
  await receiver.close();
});

test('a link is untrusted text: only the own files, as text, shown read-only where the browser cannot edit', async () => {
  const context = await served.browser.createBrowserContext();
  const maker = await open(context, 'scalevec.html');
  const fragment = await maker.evaluate(async () => {
    const { shareLink } = await import('./shared/share.js');
    const link = await shareLink(
      'x',
      { 'main.cpp': '<img src=x onerror="window.injected = 1">', 'evil.html': '<script>' },
      {},
    );
    return link.slice(1);
  });
  await maker.close();
  const page = await open(context, `scalevec.html${fragment}`, { withoutPromiseIntegration: true });
  await page.waitForSelector('#link-line');
  const listing = await page.$eval('.listing', (element) => ({
    text: element.textContent,
    images: element.querySelectorAll('img').length,
    files: [...element.querySelectorAll('h2')].map((heading) => heading.textContent),
  }));
  assert.match(listing.text, /<img src=x onerror="window\.injected = 1">/);
  assert.equal(listing.images, 0);
  assert.deepEqual(listing.files, ['main.cpp', 'vector.h']);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.match(
    await page.$eval('#link-line', (line) => line.textContent),
    /^This link holds a changed scalevec: its sources are shown beside the terminal/,
  );
  assert.match(
    await page.$eval('#cannot-edit', (line) => (line.hidden ? '' : line.textContent)),
    /Chrome or Edge 137/,
  );
  await context.close();
});

test('a link over 1.5 MB is refused when made, with a message', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await editing(context);
  // Random digits barely compress.
  const digits = Array.from({ length: 3_000_000 }, () => Math.floor(Math.random() * 10)).join('');
  await call(page, 'setSource', 'main.cpp', `// ${digits}\nint main() {}\n`);
  await assert.rejects(call(page, 'share'), /more than a link can carry/);
  assert.match(
    await notice(page),
    /^No link was made: the link would be .* MB, more than a link can carry \(1\.5 MB\)\.$/,
  );
  await context.close();
});
