// Step by step in the edit page, in headless Chromium: with "Pause at each stream operation"
// chosen, Run compiles the program against the platform's step variant, and the run pauses
// after each stream operation until Next or Continue; each pause names the operation, its
// stream and the learner's line (window.consoleDemo.paused(), the view's status text), the
// editor marks that line, and the stream view shows the streams as the operation left them.
// Screenshots of pauses are kept in DEMO_SCREENSHOTS, in both themes and both sizes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { faultsInEveryLook, until, untilExit, untilScreen } from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite();
const COMPILE_LIMIT = 120000; // the first compile fetches the compiler and the step archive

// The program's page in the edit mode.
async function open(program) {
  const page = await served.open(program);
  await page.evaluate(() => window.consoleDemo.edit());
  return page;
}

// Runs the page's sources (main.cpp replaced by text when given), step by step when steps.
async function run(page, { text, steps = true } = {}) {
  if (text !== undefined) {
    await page.evaluate((t) => window.consoleDemo.setSource('main.cpp', t), text);
  }
  const chosen = await page.$eval('#stream-step', (choice) => choice.checked);
  if (chosen !== steps) {
    await page.click('#stream-step');
  }
  const { ok } = await page.evaluate(() => window.consoleDemo.run());
  assert.equal(ok, true);
}

// The line of the learner's source whose text includes words, from 1.
async function lineOf(page, file, words) {
  const text = await page.evaluate((name) => window.consoleDemo.sources[name], file);
  const index = text.split('\n').findIndex((line) => line.includes(words));
  assert.ok(index >= 0, `no line of ${file} has ${words}`);
  return index + 1;
}

// The pause after the one counted before (0: the first), with what the page shows of it: the
// status text, the editors' marked lines ([{ file, line }]), the gutters' markers and the
// streams.
async function nextPause(page, before = 0) {
  const paused = await until(
    page,
    async (p) => {
      const now = await p.evaluate(() => window.consoleDemo.paused());
      return now !== null && now.count > before ? now : undefined;
    },
    `a pause after pause ${before}`,
    COMPILE_LIMIT,
  );
  const shown = await page.evaluate(() => ({
    text: document.getElementById('stream-step-text').textContent,
    marks: [...document.querySelectorAll('.source.editing')].flatMap((section) => {
      const marked = section.querySelector('.cm-step-line');
      const lines = [...section.querySelectorAll('.cm-content .cm-line')];
      if (!marked) {
        return [];
      }
      // The operation underlined on the line, with the line's text before it.
      const operation = marked.querySelector('.cm-step-operation');
      const range = document.createRange();
      range.setStart(marked, 0);
      if (operation) {
        range.setEndBefore(operation);
      }
      return [
        {
          file: section.querySelector('h2').textContent,
          line: lines.indexOf(marked) + 1,
          operation: operation ? { before: range.toString(), text: operation.textContent } : null,
        },
      ];
    }),
    markers: [...document.querySelectorAll('.cm-step-gutter .cm-gutterElement')]
      .filter((marker) => marker.checkVisibility({ visibilityProperty: true }))
      .map((marker) => marker.textContent)
      .filter((text) => text !== ''),
    streams: window.consoleDemo.streamView(),
  }));
  return { ...paused, ...shown };
}

// Next from the keyboard, on the Next button.
async function next(page) {
  await page.focus('#stream-next');
  await page.keyboard.press('Enter');
}

// Steps with Next until a pause that until(pause) accepts, from the pause counted before;
// returns every pause passed, that one last.
async function stepUntil(page, accepted, before = 0) {
  const passed = [];
  for (;;) {
    const pause = await nextPause(page, passed.at(-1)?.count ?? before);
    passed.push(pause);
    if (accepted(pause)) {
      return passed;
    }
    await next(page);
  }
}

const stream = (pause, name) => pause.streams.find((s) => s.name === name);
const brief = ({ stream: name, operation, file, line }) => ({ name, operation, file, line });

test('cityread: the word read leaves the line end, which the line read then takes', async () => {
  const page = await open('cityread');
  await run(page);
  const prompt = await nextPause(page);
  assert.deepEqual(brief(prompt), {
    name: 'cout',
    operation: '<<',
    file: 'main.cpp',
    line: await lineOf(page, 'main.cpp', '"Enter city name : "'),
  });
  assert.equal(
    prompt.text,
    `Paused after cout << on line ${prompt.line} of main.cpp`,
    'the status says the pause to a screen reader',
  );
  // The first of the line's two <<, the one that has completed, is the one underlined.
  assert.deepEqual(prompt.marks, [
    { file: 'main.cpp', line: prompt.line, operation: { before: '    cout ', text: '<<' } },
  ]);
  assert.deepEqual(prompt.markers, ['▶'], 'the line is marked in the gutter, not by colour alone');
  // A line typed ahead while paused is kept for the word read, which the program pauses after.
  await page.evaluate(() => window.consoleDemo.terminal.focus());
  await page.keyboard.type('Oslo\n');
  await next(page);
  const word = (await stepUntil(page, (p) => p.operation === '>>', prompt.count)).at(-1);
  assert.deepEqual(brief(word), {
    name: 'cin',
    operation: '>>',
    file: 'main.cpp',
    line: await lineOf(page, 'main.cpp', 'cin >> city'),
  });
  assert.equal(word.state, 0);
  assert.deepEqual(stream(word, 'cin'), { name: 'cin', unread: '\n', pending: '', position: 4 });
  assert.deepEqual(word.marks, [
    { file: 'main.cpp', line: word.line, operation: { before: '    cin ', text: '>>' } },
  ]);
  assert.deepEqual(await faultsInEveryLook(page, 'step-cityread'), []);
  await page.setViewport({ width: 1600, height: 1100 });
  await next(page);
  const passed = await stepUntil(page, (p) => p.operation === 'getline', word.count);
  // The three << of one line, each underlined in its turn.
  const echoed = await lineOf(page, 'main.cpp', 'cout << "City Name : "');
  assert.deepEqual(
    passed.filter((pause) => pause.line === echoed).map((pause) => pause.marks[0].operation),
    ['    cout ', '    cout << "City Name : " ', '    cout << "City Name : " << city '].map(
      (before) => ({ before, text: '<<' }),
    ),
  );
  const line = passed.at(-1);
  assert.deepEqual(brief(line), {
    name: 'cin',
    operation: 'getline',
    file: 'main.cpp',
    line: await lineOf(page, 'main.cpp', 'cin.getline(city, size'),
  });
  assert.deepEqual(stream(line, 'cin'), { name: 'cin', unread: '', pending: '', position: 5 });
  assert.deepEqual(line.marks, [
    { file: 'main.cpp', line: line.line, operation: { before: '    cin.', text: 'getline' } },
  ]);
  // Continue: no pause again, the second line read waits for its line, and the run ends.
  await page.click('#stream-continue');
  assert.equal(await page.$eval('#stream-step-text', (t) => t.textContent), '');
  await page.evaluate(() => window.consoleDemo.terminal.focus());
  await page.keyboard.type('Bergen\n');
  assert.equal(await untilExit(page), 0);
  assert.equal(await page.evaluate(() => window.consoleDemo.paused()), null);
  assert.equal(await page.$$eval('.cm-step-line', (marks) => marks.length), 0, 'no mark left');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

const fileProgram = `#include <platform/fstream.h>
#include <platform/iostream.h>

int main() {
    platform::fstream file;
    file.open("notes.txt", platform::ios::in | platform::ios::out);
    file << "abc";
    file.seekg(1);
    char ch = 0;
    file.get(ch);
    file.close();
    file.get(ch);
    platform::cout << ch << "\\n";
    return 0;
}
`;

test("a learner's file stream: its row's position after open, <<, seekg, get and close", async () => {
  const page = await open('fileecho');
  await run(page, { text: fileProgram });
  const upToGet = await stepUntil(page, (p) => p.operation === 'get');
  // The file's row at a pause, in every look.
  assert.deepEqual(await faultsInEveryLook(page, 'step-file'), []);
  await page.setViewport({ width: 1600, height: 1100 });
  await next(page);
  const afterGet = await stepUntil(page, (p) => p.operation === 'close', upToGet.at(-1).count);
  const pauses = [...upToGet, ...afterGet];
  const notes = pauses.filter((p) => p.stream === 'notes.txt');
  assert.deepEqual(
    notes.map((p) => [p.operation, p.line, stream(p, 'notes.txt')?.position]),
    [
      ['open', 6, 0],
      ['<<', 7, 3],
      ['seekg', 8, 1],
      ['get', 10, 2],
      ['close', 11, undefined], // closed, the file has left the view
    ],
  );
  assert.equal(stream(notes[1], 'notes.txt').pending, 'abc', 'held to write after <<');
  assert.equal(stream(notes[3], 'notes.txt').unread, 'c', 'read ahead after get');
  // A get of the closed file fails: the pause names the stream still, and says its state.
  await next(page);
  const failed = await nextPause(page, notes[4].count);
  assert.equal(failed.state, 2 | 4);
  assert.equal(
    failed.text,
    'Paused after notes.txt get on line 12 of main.cpp (notes.txt at end of input, failed)',
  );
  // Hidden, the streams leave the step controls in reach.
  await page.click('.stream-view-toggle');
  assert.equal(await page.$eval('#stream-continue', (button) => button.checkVisibility()), true);
  await page.click('#stream-continue');
  assert.equal(await untilExit(page), 0);
  assert.equal((await untilScreen(page, 'b')).text, 'b');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

// Each program's first pause: [program, its stream, operation, file, the words on its line].
const FIRST_PAUSES = [
  ['scalevec', 'cout', '<<', 'main.cpp', '"Enter elements of vector m "'],
  ['strjoin', 'cout', '<<', 'main.cpp', 'cout << "\\nt1 = ";'],
  ['fileecho', 'cout', '<<', 'main.cpp', '"Enter a string"'],
  ['twobase', 'cout', '<<', 'classes.h', 'cout'],
];

test("the other programs' first pauses", async () => {
  for (const [program, name, operation, file, words] of FIRST_PAUSES) {
    const page = await open(program);
    await run(page);
    const first = await nextPause(page);
    const line = await lineOf(page, file, words);
    assert.deepEqual(brief(first), { name, operation, file, line }, program);
    const marks = first.marks.map((mark) => ({ ...mark, operation: mark.operation?.text }));
    assert.deepEqual(marks, [{ file, line, operation }], program);
    await page.click('#stream-continue');
    await page.browserContext().close();
  }
});

test('unchecked, Run compiles no step variant and the run never pauses', async () => {
  const page = await open('twobase');
  const fetchedBefore = served.server.requested.length;
  await run(page, { steps: false });
  assert.equal(await untilExit(page), 0);
  assert.equal(await page.evaluate(() => window.consoleDemo.paused()), null);
  const fetched = served.server.requested.slice(fetchedBefore);
  assert.deepEqual(
    fetched.filter((path) => /\/steps-/.test(path)),
    [],
    'no step archive fetched',
  );
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});
