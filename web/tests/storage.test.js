// The program's folder in the browser's storage, as the edited program and the shipped one use
// it, in headless Chromium: what a close stores, what a folder holds, and a store that fails.
// One browser context per test: each starts from an empty storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exitStatus, gatherErrors, screen, untilExit, untilScreen } from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite();

async function open(context, program) {
  const page = gatherErrors(await context.newPage(), { consoleErrors: false });
  await page.goto(`${served.server.url}${program}.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  return page;
}

const call = (page, method, ...args) =>
  page.evaluate((name, values) => window.consoleDemo[name](...values), method, args);

// The page in its editor, with main.cpp holding text and the program's other files empty.
async function editing(context, program, text) {
  const page = await open(context, program);
  await page.evaluate(() => window.consoleDemo.edit());
  const names = Object.keys(await page.evaluate(() => window.consoleDemo.sources));
  for (const name of names) {
    await call(page, 'setSource', name, name === 'main.cpp' ? text : '');
  }
  return page;
}

async function runEdited(page) {
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  return untilExit(page);
}

// The folder's records as stored, name -> { mode, size, timestamp, text (of a small file) }.
function stored(page, program) {
  return page.evaluate(async (path) => {
    const { openFolder } = await import('./shared/storage.js');
    const folder = await openFolder(path);
    folder.release();
    const entries = {};
    for (const [name, { mode, contents, timestamp }] of folder.entries) {
      entries[name] = { mode: mode.toString(8), timestamp: timestamp.getTime() };
      if (contents !== undefined) {
        entries[name].size = contents.length;
        if (contents.length < 100) {
          entries[name].text = new TextDecoder().decode(contents);
        }
      }
    }
    return entries;
  }, `/${program}`);
}

// Stores entries (name -> { mode, text }) as the folder's whole content.
function store(page, program, entries) {
  return page.evaluate(
    async (path, given) => {
      const { openFolder } = await import('./shared/storage.js');
      const folder = await openFolder(path);
      const all = new Map();
      for (const [name, { mode, text }] of Object.entries(given)) {
        const entry = { mode, timestamp: new Date(1000) };
        if (text !== undefined) {
          entry.contents = new TextEncoder().encode(text);
        }
        all.set(name, entry);
      }
      await folder.store(all);
      folder.release();
    },
    `/${program}`,
    entries,
  );
}

// Counts, by record name, the bytes the page hands IndexedDB to store.
function countPuts(page) {
  return page.evaluateOnNewDocument(() => {
    window.putBytes = {};
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const name = String(key).replace(/^\/[^/]+\//, '');
      window.putBytes[name] = (window.putBytes[name] ?? 0) + (value?.contents?.length ?? 0);
      return put.call(this, value, key);
    };
  });
}

const appendAndWrite = `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    for (int i = 0; i < 3000; ++i) {
        platform::ofstream log("log.txt", platform::ios::app);
        log << "line " << i << "\\n";
    }
    static char block[64 * 1024];
    for (int i = 0; i < 64 * 1024; ++i) {
        block[i] = static_cast<char>(i % 251);
    }
    platform::ofstream big("big.bin", platform::ios::binary);
    for (int i = 0; i < 1024; ++i) {
        big.write(block, sizeof block);
    }
    big.close();
    platform::cout << (big ? "written" : "not written") << "\\n";
    return big ? 0 : 1;
}
`;

test('a close stores what it changed: 3,000 appends and 64 MiB in 64 KiB blocks, the rest untouched', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await context.newPage();
  await countPuts(page);
  await page.close();
  const edited = await editing(context, 'twobase', appendAndWrite);
  await countPuts(edited);
  await store(edited, 'twobase', { other: { mode: 0o100600, text: 'x'.repeat(99) } });
  await edited.reload();
  await edited.waitForFunction(() => window.consoleDemo !== undefined);
  await edited.evaluate(() => window.consoleDemo.edit());
  await edited.evaluate(() => (window.putBytes = {}));

  assert.equal(await runEdited(edited), 0);
  assert.equal((await screen(edited)).text, 'written');
  const files = await stored(edited, 'twobase');
  assert.equal(files['big.bin'].size, 64 * 1024 * 1024);
  const lines = Array.from({ length: 3000 }, (_, i) => `line ${i}\n`).join('').length;
  assert.ok([lines, lines + 3000].includes(files['log.txt'].size), 'every line, whatever its end');
  assert.deepEqual(files.other, {
    mode: '100600',
    timestamp: 1000,
    size: 99,
    text: 'x'.repeat(99),
  });
  const puts = await edited.evaluate(() => window.putBytes);
  assert.equal(puts.other, undefined, 'a file the run did not change is not stored again');
  assert.ok(puts['big.bin'] <= 2 * 64 * 1024 * 1024, `big.bin: ${puts['big.bin']} bytes stored`);
  await context.close();
});

const folderForText = `#include <cstdio>
#include <sys/stat.h>

int main() {
    std::remove("TEXT");
    return mkdir("TEXT", 0700) == 0 ? 0 : 1;
}
`;

test('a folder made where TEXT was is a folder: fileecho then refuses it, and later runs run', async () => {
  const context = await served.browser.createBrowserContext();
  const shipped = await open(context, 'fileecho');
  await untilScreen(shipped, 'Enter a string');
  await shipped.keyboard.type('elephant\n');
  assert.equal(await untilExit(shipped), 0);

  const edited = await editing(context, 'fileecho', folderForText);
  assert.equal(await runEdited(edited), 0);
  assert.equal((await stored(edited, 'fileecho')).TEXT.mode, '40700');
  await edited.close();

  await shipped.reload();
  await untilScreen(shipped, 'Enter a string');
  await shipped.keyboard.type('cat\n');
  assert.equal(await untilExit(shipped), 1);
  assert.equal((await screen(shipped)).text, 'Enter a string\ncat\nfileecho: TEXT: Is a directory');

  // What an older page may have left: a file without its bytes, a file in no folder.
  await store(shipped, 'fileecho', {
    'TEXT': { mode: 0o100600 },
    'gone/file': { mode: 0o100600, text: 'x' },
  });
  const again = await editing(context, 'fileecho', 'int main() { return 3; }\n');
  assert.equal(await runEdited(again), 3);
  await shipped.bringToFront();
  await shipped.click('#run-again');
  await untilScreen(shipped, 'Enter a string');
  await shipped.keyboard.type('cat\n');
  assert.equal(await untilExit(shipped), 0);
  assert.equal((await screen(shipped)).text, 'Enter a string\ncat\ncat');
  assert.deepEqual([...shipped.errors, ...again.errors], []);
  await context.close();
});

const writeMegabyte = `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    platform::cout << "ready\\n";
    platform::cin.get();
    static char block[1024 * 1024];
    platform::ofstream big("big.bin", platform::ios::binary);
    big.write(block, sizeof block);
    big.close();
    platform::cout << (big ? "written" : "not written") << "\\n";
    return 0;
}
`;

// The site's data cleared while the program runs, as another tab or the browser's settings may:
// the run's store fails, and says so.
test('a store that fails is a failure: what was not kept and why on the terminal, status 1', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await editing(context, 'twobase', writeMegabyte);
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  await untilScreen(page, 'ready');
  const other = await context.newPage();
  await other.goto(`${served.server.url}index.html`);
  await other.evaluate(
    () =>
      new Promise((deleted, failed) => {
        const request = indexedDB.deleteDatabase('/twobase');
        request.onsuccess = deleted;
        request.onerror = () => failed(request.error);
      }),
  );
  await page.bringToFront();
  await page.keyboard.type('\n');
  assert.equal(await untilExit(page), 1);
  const said = 'ready\n\nwritten\ntwobase: big.bin: Input/output error';
  assert.match((await screen(page)).text, new RegExp(`^${said}`));
  assert.match(
    await page.$eval('#end-line', (line) => line.textContent),
    /^twobase ended with status 1; big\.bin was not kept$/,
  );
  await context.close();
});
