// The site without the network, in headless Chromium: after one visit with Edit its service
// worker keeps every page and what it needs, one version of the site at a time, and a damaged
// compiler or platform in its cache is fetched anew. The network is taken away with the
// browser's own emulation, for the page and for the service worker.
import assert from 'node:assert/strict';
import {
  cpSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { writeServiceWorker } from '../tools/edit_site.mjs';
import { gatherErrors, launch, screen, serve, site, untilExit, untilScreen } from './browser.js';

let browser;
const copies = [];
const servers = [];

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
  for (const server of servers) {
    await server.close();
  }
  for (const copy of copies) {
    rmSync(copy, { recursive: true, force: true });
  }
});

// A copy of the site to change, served on its own port (the compiler's folder linked, not
// copied).
async function servedCopy() {
  const copy = mkdtempSync(join(tmpdir(), 'demo-site-'));
  copies.push(copy);
  for (const name of readdirSync(site)) {
    if (name !== 'shared') {
      cpSync(join(site, name), join(copy, name), { recursive: true });
    }
  }
  // The folder first: the listing may name the compiler's folder before anything copied.
  mkdirSync(join(copy, 'shared'), { recursive: true });
  for (const name of readdirSync(join(site, 'shared'))) {
    const from = join(site, 'shared', name);
    if (name.startsWith('clang-')) {
      symlinkSync(from, join(copy, 'shared', name));
    } else {
      cpSync(from, join(copy, 'shared', name), { recursive: true });
    }
  }
  return { folder: copy, server: await served(copy) };
}

// Waits until the terminal's screen matches pattern.
async function untilShown(page, pattern, limit = 10000) {
  const start = Date.now();
  for (;;) {
    const { text } = await screen(page);
    if (pattern.test(text)) {
      return;
    }
    assert.ok(
      Date.now() - start < limit,
      `no ${pattern} within ${limit} ms; the screen shows:\n${text}`,
    );
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The site (or a copy) on a port of its own, closed after the tests.
async function served(folder = site) {
  const server = await serve(folder);
  servers.push(server);
  return server;
}

async function open(context, url) {
  const page = gatherErrors(await context.newPage(), { consoleErrors: false });
  await page.goto(url);
  return page;
}

async function openProgram(context, server, program) {
  const page = await open(context, `${server.url}${program}.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  return page;
}

// Edit, and the site kept whole by the service worker.
async function visitWithEdit(context, server) {
  const page = await openProgram(context, server, 'scalevec');
  await page.evaluate(() => window.consoleDemo.edit());
  assert.equal(await page.evaluate(() => window.consoleDemo.offline), true, 'the site is kept');
  return page;
}

const noNetwork = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };

// Takes the network away from the context's pages and from the site's service worker.
async function goOffline(context, page) {
  await page.setOfflineMode(true);
  const worker = await context.waitForTarget((target) => target.type() === 'service_worker');
  const session = await worker.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', noNetwork);
}

test('after one visit with Edit, every page runs without the network: reload, Edit, Run, Check', async () => {
  const server = await served();
  const context = await browser.createBrowserContext();
  const page = await visitWithEdit(context, server);
  await goOffline(context, page);

  await page.reload();
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await untilScreen(page, 'Enter elements of vector m ');
  await page.evaluate(() => window.consoleDemo.edit());
  const text = await page.evaluate(() => window.consoleDemo.sources['main.cpp']);
  await page.evaluate(
    (changed) => window.consoleDemo.setSource('main.cpp', changed),
    text.replace('p = 2 * m;', 'p = 5 * m;'),
  );
  assert.deepEqual(await page.evaluate(() => window.consoleDemo.run()), {
    ok: true,
    diagnostics: [],
  });
  await untilScreen(page, 'Enter elements of vector m ');
  await page.keyboard.type('1 2 3\n');
  await untilShown(page, /p = \(5, 10, 15\)/);
  await page.evaluate(() => window.consoleDemo.reset());
  const { unchanged } = await page.evaluate(() => window.consoleDemo.check());
  assert.ok(unchanged.length > 0 && unchanged.every(({ ok }) => ok), JSON.stringify(unchanged));

  await page.goto(`${server.url}index.html`);
  assert.ok((await page.$$('a[href="fileecho.html"]')).length > 0, 'the index');
  await page.goto(`${server.url}fileecho.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await untilScreen(page, 'Enter a string');
  await page.keyboard.type('cat\n');
  assert.equal(await untilExit(page), 0);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the step archive, fetched at the first Run step by step, is kept: stepping works offline after', async () => {
  const server = await served();
  const context = await browser.createBrowserContext();
  const page = await visitWithEdit(context, server);
  const stepRun = async () => {
    await page.click('#stream-step');
    assert.deepEqual(await page.evaluate(() => window.consoleDemo.run()), {
      ok: true,
      diagnostics: [],
    });
    await page.waitForFunction(() => window.consoleDemo.paused() !== null, { timeout: 30000 });
  };
  await stepRun();
  const stepArchive = /\/steps-[0-9a-f]+\.tar$/;
  assert.equal(server.requested.filter((path) => stepArchive.test(path)).length, 1, 'fetched once');
  await goOffline(context, page);
  await page.reload();
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  await stepRun();
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a new version of the site replaces the kept one once its pages are closed, never mixed', async () => {
  const { folder, server } = await servedCopy();
  const context = await browser.createBrowserContext();
  const first = await visitWithEdit(context, server);
  await first.close();

  const index = join(folder, 'index.html');
  const text = await (await fetch(`${server.url}index.html`)).text();
  writeFileSync(index, text.replace('</main>', '<p>the second version</p></main>'));
  writeServiceWorker(folder);
  const isNew = (page) =>
    page.evaluate(() => document.body.textContent.includes('the second version'));

  // A page open across the rebuild keeps the version it has, and the new one waits for it.
  const open1 = await open(context, `${server.url}index.html`);
  assert.equal(await isNew(open1), false);
  await open1.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    while (registration.waiting === null && registration.installing !== null) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  });
  await open1.reload();
  assert.equal(await isNew(open1), false, 'a reload while it is open keeps the old version');
  await open1.close();

  let later;
  for (let attempt = 0; attempt < 50; attempt += 1) {
    later = await open(context, `${server.url}index.html`);
    if (await isNew(later)) {
      break;
    }
    await later.close();
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(await isNew(later), true, 'the new version, once no page of the old was open');
  const names = await later.evaluate(async () =>
    (await caches.keys()).filter((name) => name.startsWith('console-demos-')),
  );
  assert.equal(names.length, 1, `one version kept: ${names}`);
  await context.close();
});

// The platform's archive as a captive portal or a cut connection may leave it.
const damaged = new TextEncoder().encode('<!DOCTYPE html><title>Sign in to the network</title>');

test('a damaged platform in the cache is fetched anew; where the network gives no better, one line says so', async () => {
  const server = await served();
  const context = await browser.createBrowserContext();
  const page = await visitWithEdit(context, server);
  const platformUrl = await page.evaluate(async (bytes) => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        if (/platform-[0-9a-f]+\.tar$/.test(request.url)) {
          await cache.put(request, new Response(new Uint8Array(bytes)));
          return request.url;
        }
      }
    }
    return null;
  }, [...damaged]);
  assert.ok(platformUrl, 'the platform was kept');
  await page.reload();
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  assert.deepEqual(await page.evaluate(() => window.consoleDemo.run()), {
    ok: true,
    diagnostics: [],
  });
  await untilScreen(page, 'Enter elements of vector m ');
  const keptSize = await page.evaluate(async (url) => {
    const kept = await caches.match(url);
    return kept ? (await kept.arrayBuffer()).byteLength : 0;
  }, platformUrl);
  assert.ok(keptSize > 100000, `the platform kept whole again (${keptSize} bytes)`);
  await context.close();

  const copy = await servedCopy();
  const platformFile = readdirSync(join(copy.folder, 'shared/edit')).find((name) =>
    /^platform-.*\.tar$/.test(name),
  );
  writeFileSync(join(copy.folder, 'shared/edit', platformFile), damaged);
  const fresh = await browser.createBrowserContext();
  const shipped = await openProgram(fresh, copy.server, 'scalevec');
  await assert.rejects(shipped.evaluate(() => window.consoleDemo.edit()));
  assert.match(
    await shipped.$eval('#edit-status', (line) => line.textContent),
    /^The compiler could not be loaded \(.+\): the terminal runs scalevec as shipped\.$/,
  );
  await untilScreen(shipped, 'Enter elements of vector m ');
  await shipped.keyboard.type('1 2 3\n');
  await untilShown(shipped, /p = \(2, 4, 6\)/);
  await fresh.close();
});
