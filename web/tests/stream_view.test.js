// The streams beside the terminal, in headless Chromium: each program's page run as a person
// runs it, the streams' latest state read through window.consoleDemo.streamView(), the moments
// before it looked back at with the scrub bar from the keyboard, as its rows' words say them;
// and the edit page, on a learner's program with a file stream. A screenshot of each page with
// its streams is kept in DEMO_SCREENSHOTS.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { until, untilExit, untilScreen } from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite();

const open = (program) => served.open(program);

const streamView = (page) => page.evaluate(() => window.consoleDemo.streamView());

// Waits until the view's stream name holds what expected gives, and returns the whole view.
async function untilStream(page, name, expected) {
  return until(
    page,
    async (p) => {
      const view = await streamView(p);
      const stream = view.find((s) => s.name === name);
      const holds = stream && Object.entries(expected).every(([key, value]) => stream[key] === value);
      return holds ? view : undefined;
    },
    `${name} holding ${JSON.stringify(expected)}`,
  );
}

// Every moment kept, from the first, as the scrub bar shows it when moved by the keyboard:
// [{ moment, rows: name -> the row's words }].
async function lookBack(page) {
  await page.focus('#stream-moment');
  await page.keyboard.press('Home');
  const seen = [];
  for (;;) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    const shown = await page.evaluate(() => ({
      moment: document.getElementById('stream-moment-text').textContent,
      rows: Object.fromEntries(
        [...document.querySelectorAll('.stream-row')].map((row) => [
          row.querySelector('.stream-name').textContent,
          row.querySelector('.stream-words').textContent,
        ]),
      ),
    }));
    seen.push(shown);
    if (shown.moment.includes('(the latest)')) {
      return seen;
    }
    await page.keyboard.press('ArrowRight');
  }
}

async function screenshot(page, name) {
  const folder = process.env.DEMO_SCREENSHOTS;
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `streams-${name}.png`) });
}

const consoleNames = ['cin', 'cout', 'cerr', 'clog'];

test('scalevec: where >> stopped, at the key wait', async () => {
  const page = await open('scalevec');
  await untilScreen(page, 'Enter elements of vector m ');
  await page.keyboard.type('12abc');
  await page.keyboard.press('Enter');
  const view = await untilStream(page, 'cin', { unread: 'abc\n' });
  assert.deepEqual(
    view.map((s) => s.name),
    consoleNames,
  );
  assert.deepEqual(view[0], { name: 'cin', unread: 'abc\n', pending: '', position: 2 });
  const row = await page.$eval('.stream-row .stream-words', (words) => words.textContent);
  assert.equal(row, 'taken “12”; unread “abc⏎”; 2 taken in all');
  await screenshot(page, 'scalevec');
  await page.keyboard.press('q');
  assert.equal(await untilExit(page), 0);
  assert.deepEqual(page.errors, []);
});

test('cityread: the word read leaves the line end for the line read', async () => {
  const page = await open('cityread');
  await untilScreen(page, 'Enter city name : ');
  await page.keyboard.type('Oslo');
  await page.keyboard.press('Enter');
  // Waiting at the third prompt: the first line read took only the line end.
  await untilStream(page, 'cin', { unread: '', position: 5 });
  const moments = await lookBack(page);
  assert.ok(
    moments.some(({ rows }) => rows.cin === 'taken “Oslo”; unread “⏎”; 4 taken in all'),
    'no moment shows the line end left behind',
  );
  await screenshot(page, 'cityread');
  await page.evaluate(() => window.consoleDemo.terminal.focus());
  await page.keyboard.type('Berlin\n');
  assert.equal(await untilExit(page), 0);
  assert.deepEqual(page.errors, []);
});

test('fileecho: the word held for TEXT, the position after the write and after seekg', async () => {
  const page = await open('fileecho');
  await untilScreen(page, 'Enter a string');
  await page.keyboard.type('elephant\n');
  assert.equal(await untilExit(page), 0);
  const view = await streamView(page);
  assert.deepEqual(
    view.map((s) => s.name),
    consoleNames,
    'TEXT, closed, has left the view',
  );
  assert.deepEqual(view[0], { name: 'cin', unread: '\n', pending: '', position: 8 });
  // The prompt and the echo of the file: what was typed is the terminal's echo, not cout's.
  assert.equal(view[1].position, 'Enter a string\nelephant'.length);
  const text = (await lookBack(page)).map(({ rows }) => rows.TEXT).filter(Boolean);
  assert.ok(text.includes('position 8; the file has 0 bytes; holds “elephant” to write'), text);
  assert.ok(text.includes('position 8; the file has 8 bytes'), text);
  assert.ok(text.includes('position 0; the file has 8 bytes'), text);
  assert.ok(text.includes('position 1; the file has 8 bytes; read ahead “lephant”'), text);
  // The scrub bar stays at a moment that shows TEXT, for the screenshot.
  await page.focus('#stream-moment');
  const index = (await lookBack(page)).findIndex(({ rows }) =>
    rows.TEXT?.startsWith('position 1; the file has 8'),
  );
  await page.keyboard.press('Home');
  for (let i = 0; i < index; i += 1) {
    await page.keyboard.press('ArrowRight');
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  await screenshot(page, 'fileecho');
  assert.deepEqual(page.errors, []);
});

test('strjoin and twobase: what each wrote in all, nothing held at the end', async () => {
  const twobase = await open('twobase');
  assert.equal(await untilExit(twobase), 0);
  const [, cout] = await streamView(twobase);
  assert.deepEqual(cout, {
    name: 'cout',
    unread: '',
    pending: '',
    position: 'm = 10\nn = 20\nm * n = 200\n'.length,
  });
  await screenshot(twobase, 'twobase');

  const strjoin = await open('strjoin');
  await untilStream(strjoin, 'cout', { pending: '' });
  await untilScreen(strjoin, '\nt1 = Mirvex \nt2 = BCA \nt3 = Mirvex BCA College\n\n\n"Mirvex " smaller than "Mirvex BCA College"');
  await strjoin.keyboard.press('Enter');
  assert.equal(await untilExit(strjoin), 0);
  const [cin, written] = await streamView(strjoin);
  assert.equal(cin.position, 0, 'the key wait reads past cin');
  assert.equal(written.pending, '');
  await screenshot(strjoin, 'strjoin');
  assert.deepEqual([...twobase.errors, ...strjoin.errors], []);
});

test('the view hides and shows from the keyboard, its words kept for a screen reader', async () => {
  const page = await open('twobase');
  assert.equal(await untilExit(page), 0);
  const toggle = await page.$('.stream-view-toggle');
  await toggle.focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#stream-view-body', (body) => body.hidden), true);
  assert.equal(await toggle.evaluate((b) => b.getAttribute('aria-expanded')), 'false');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#stream-view-body', (body) => body.hidden), false);
  // The cells are drawn for the eye; the words say the same to a screen reader.
  const names = [];
  const collect = (node) => {
    names.push(node.name);
    node.children?.forEach(collect);
  };
  collect(await page.accessibility.snapshot({ interestingOnly: true }));
  assert.ok(names.includes('holds nothing; last wrote “⏎”; 26 written in all'), names);
  assert.ok(!names.includes('▲'), 'the caret is not read out');
  // Stepping is the edit page's: the shipped program's page does not offer it.
  assert.equal(await page.$eval('#stream-step', (choice) => choice.checkVisibility()), false);
  assert.deepEqual(page.errors, []);
});

const learnerProgram = `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    platform::ofstream notes("notes.txt");
    notes << "abc";
    char word[16];
    platform::cout << "word? ";
    platform::cin >> word;
    notes << word;
    notes.close();
    platform::cout << "again? ";
    platform::cin >> word;
    return 0;
}
`;

test("the edit page: a learner program's file, held to write while the program waits, then closed", async () => {
  const page = await open('fileecho');
  await page.evaluate(() => window.consoleDemo.edit());
  await page.evaluate((text) => window.consoleDemo.setSource('main.cpp', text), learnerProgram);
  const { ok } = await page.evaluate(() => window.consoleDemo.run());
  assert.equal(ok, true);
  await untilScreen(page, 'word? ', 60000);
  const waiting = await untilStream(page, 'notes.txt', { pending: 'abc' });
  assert.deepEqual(
    waiting.find((s) => s.name === 'notes.txt'),
    { name: 'notes.txt', unread: '', pending: 'abc', position: 3 },
  );
  await screenshot(page, 'edit');
  await page.keyboard.type('xyz\n');
  const again = await untilStream(page, 'cin', { position: 4, unread: '' });
  assert.deepEqual(
    again.map((s) => s.name),
    consoleNames,
    'notes.txt, closed, has left the view',
  );
  await page.keyboard.type('q\n');
  assert.equal(await untilExit(page), 0);
  assert.deepEqual(page.errors, []);
});

const busyProgram = `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    platform::ofstream log("log.txt");
    log << platform::unitbuf;
    for (int i = 0; i < 50000; ++i) {
        log << i % 10;
    }
    log << platform::nounitbuf << "held";
    platform::cout << "word? ";
    char word[16];
    platform::cin >> word;
    return 0;
}
`;

test('the edit page: 50,000 writes looked at now and then, and exactly at the wait', async () => {
  const page = await open('twobase');
  await page.evaluate(() => window.consoleDemo.edit());
  await page.evaluate((text) => window.consoleDemo.setSource('main.cpp', text), busyProgram);
  const { ok } = await page.evaluate(() => window.consoleDemo.run());
  assert.equal(ok, true);
  await untilScreen(page, 'word? ', 60000);
  const waiting = await untilStream(page, 'log.txt', { pending: 'held' });
  assert.deepEqual(
    waiting.find((s) => s.name === 'log.txt'),
    { name: 'log.txt', unread: '', pending: 'held', position: 50004 },
  );
  // The last moments, as the scrub bar says them: some of the calls, each moment after calls
  // that passed unseen saying how many.
  await page.focus('#stream-moment');
  await page.keyboard.press('End');
  const said = [];
  for (let i = 0; i < 3; i += 1) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    said.push(await page.$eval('#stream-moment-text', (text) => text.textContent));
    await page.keyboard.press('ArrowLeft');
  }
  assert.match(said[0], /^\d+ of \d+, at a read \(the latest\)/);
  const kept = Number(/ of (\d+)/.exec(said[0])[1]);
  assert.ok(kept < 2000, said[0]);
  assert.ok(
    said.some((text) => /; [\d,]+ calls since the moment before passed unseen$/.test(text)),
    said.join('\n'),
  );
  await page.evaluate(() => window.consoleDemo.terminal.focus());
  await page.keyboard.type('x\n');
  assert.equal(await untilExit(page), 0);
  assert.deepEqual(page.errors, []);
});
