// Editing a program in its page, in headless Chromium: the page's compiler and the WASI
// platform, driven through window.consoleDemo as a learner's clicks would, and the terminal's
// screen compared. One browser context keeps the compiler (the service worker's cache) and the
// precompiled header for every test after the first, as a learner's browser keeps them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  exitStatus,
  faultsInEveryLook,
  gatherErrors,
  rendererMemory,
  screen,
  until,
  untilExit,
  untilScreen,
} from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite({ shareContext: true });

// A program's page, in the shared context unless another is given; errors on the page fail
// the test that opened it (checked by expectNoErrors).
async function open(
  program,
  { inContext = served.context, withoutPromiseIntegration = false } = {},
) {
  // The WASI shim's debug lines ("wasi: ...") are not for the learner's console either.
  const counts = (message) => message.text().includes('wasi:');
  const page = gatherErrors(await inContext.newPage(), { counts });
  await page.setViewport({ width: 1600, height: 1000 });
  if (withoutPromiseIntegration) {
    await page.evaluateOnNewDocument(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(`${served.server.url}${program}.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  return page;
}

async function editing(program, options) {
  const page = await open(program, options);
  await page.evaluate(() => window.consoleDemo.edit());
  return page;
}

function expectNoErrors(page) {
  assert.deepEqual(page.errors, []);
}

const call = (page, method, ...args) =>
  page.evaluate((name, values) => window.consoleDemo[name](...values), method, args);
const sources = (page) => page.evaluate(() => ({ ...window.consoleDemo.sources }));

async function replaceIn(page, name, from, to) {
  const text = (await sources(page))[name];
  assert.ok(text.includes(from), `${name} holds ${from}`);
  await call(page, 'setSource', name, text.replace(from, to));
}

// The line beside the terminal that says which program it runs.
const programLine = (page) => page.$eval('#terminal-program', (e) => e.textContent);

async function expectScreen(page, text) {
  const shown = await untilScreen(page, text);
  assert.equal(shown.text, text);
}

const scalevecReport = (p) =>
  `Enter elements of vector m \n1 2 3\n\nm = (1, 2, 3)\n\np = ${p}\nq = (4, 8, 12)`;

test('scalevec: a changed factor runs in the page, the page says which program runs, and the edit survives a reload until Reset', async () => {
  let page = await editing('scalevec');
  await replaceIn(page, 'main.cpp', 'p = 2 * m;', 'p = 3 * m;');
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  await expectScreen(page, 'Enter elements of vector m ');
  await page.keyboard.type('1 2 3\n');
  await expectScreen(page, scalevecReport('(3, 6, 9)'));
  assert.equal(await exitStatus(page), null, 'the key wait holds the program');
  assert.equal(await programLine(page), 'The terminal runs your changed scalevec.');
  await page.keyboard.press('x');
  assert.equal(await untilExit(page), 0);
  expectNoErrors(page);
  await page.close();

  page = await open('scalevec');
  assert.equal(
    await programLine(page),
    'The terminal runs scalevec as shipped. ' +
      'Your changes to it are kept in this browser: Edit opens them.',
  );
  await page.evaluate(() => window.consoleDemo.edit());
  assert.match((await sources(page))['main.cpp'], /p = 3 \* m;/);
  await call(page, 'reset');
  assert.match((await sources(page))['main.cpp'], /p = 2 \* m;/);
  await page.reload();
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  assert.equal(await programLine(page), 'The terminal runs scalevec as shipped.');
  await page.evaluate(() => window.consoleDemo.edit());
  assert.match((await sources(page))['main.cpp'], /p = 2 \* m;/);
  await page.close();
});

test('scalevec: a compile error is reported on its line, in the editor and as clang writes it', async () => {
  const page = await editing('scalevec');
  const text = (await sources(page))['main.cpp'];
  const line = text.split('\n').findIndex((l) => l.includes('p = 2 * m;')) + 1;
  await replaceIn(page, 'main.cpp', 'p = 2 * m;', 'p = 2 * m');
  const { ok, diagnostics } = await call(page, 'run');
  assert.equal(ok, false);
  const error = diagnostics.find((d) => d.severity === 'error');
  assert.equal(error.file, 'main.cpp');
  assert.ok(
    error.line === line || error.line === line + 1,
    `error on line ${error.line}, near ${line}`,
  );
  assert.match(error.message, /expected ';'/);
  const messages = await page.$eval('#diagnostics', (e) => e.textContent);
  assert.match(
    messages,
    new RegExp(`main\\.cpp:${error.line}:${error.column}: error: expected ';'`),
  );
  assert.match(messages, /\|\s+p = 2 \* m\n\s+\|\s+\^/, 'the excerpt with its caret');
  await page.waitForSelector('.cm-lintRange-error');
  await page.waitForSelector('.cm-lint-marker-error');

  // The guide's next step without its fix: the platform refuses 3 * m in its own header, and
  // the error is marked on the learner's line with the platform's text; its message, wrapped
  // in the box, moves the cursor there.
  await call(page, 'reset');
  const shown = 'cout << "q = " << q << "\\n";';
  await replaceIn(page, 'main.cpp', shown, `${shown}\n    cout << "3m = " << 3 * m << "\\n";`);
  const added = text.split('\n').findIndex((l) => l.includes(shown)) + 2;
  const refused = await call(page, 'run');
  assert.equal(refused.ok, false);
  assert.deepEqual(
    refused.diagnostics.map(({ file, line, severity }) => [file, line, severity]),
    [['main.cpp', added, 'error']],
  );
  assert.match(refused.diagnostics[0].message, /^this type cannot be written with <</);
  assert.match(
    await page.$eval('#edit-status', (e) => e.textContent),
    new RegExp(`^The program did not compile: 1 error; the first at main\\.cpp line ${added}: this type`),
  );
  const box = await page.$eval('#diagnostics', (e) => e.scrollWidth - e.clientWidth);
  assert.equal(box, 0, 'the messages wrap inside their box');
  await page.click('#diagnostics .message-list button');
  const cursorAt = await page.evaluate(() => {
    const editor = document.querySelector('.cm-content[aria-label="main.cpp"]');
    const lines = [...editor.querySelectorAll('.cm-line')];
    return {
      focused: document.activeElement === editor,
      line: lines.indexOf(editor.querySelector('.cm-activeLine')) + 1,
    };
  });
  assert.deepEqual(cursorAt, { focused: true, line: added }, 'the cursor on the marked line');

  // The platform's own first error for a standard manipulator reads as it does elsewhere.
  const mistake = 'platform::cout << std::hex << 255;';
  const program = `#include <iomanip>\n#include <platform/iostream.h>\nint main() {\n    ${mistake}\n}\n`;
  await call(page, 'setSource', 'main.cpp', program);
  const manipulator = await call(page, 'run');
  assert.equal(manipulator.ok, false);
  assert.match(
    manipulator.diagnostics.find((d) => d.severity === 'error').message,
    /platform::hex/,
  );
  await call(page, 'reset');
  await page.close();
});

test('scalevec: Stop ends an endless loop at once, and Run runs again afterwards', async () => {
  const page = await editing('scalevec');
  await call(page, 'setSource', 'main.cpp', 'int main() {\n    for (;;) {\n    }\n}\n');
  assert.equal((await call(page, 'run')).ok, true);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await exitStatus(page), null, 'the loop runs');
  const started = Date.now();
  await call(page, 'stop');
  assert.equal(await exitStatus(page), 'was stopped');
  assert.ok(Date.now() - started < 1000, 'stopped at once');
  assert.equal(await page.$eval('#end-line', (e) => e.textContent), 'scalevec was stopped');
  await call(page, 'reset');
  assert.equal((await call(page, 'run')).ok, true);
  await expectScreen(page, 'Enter elements of vector m ');
  await call(page, 'stop');
  expectNoErrors(page);
  await page.close();
});

// How long the page takes to answer, and what the tab holds, polled every 100 ms while work
// runs; resolves to the slowest answer in ms and the growth of memory after the first three
// seconds (while the garbage collector finds its pace).
async function watchPage(page, work) {
  let slowest = 0;
  let settled = null;
  let peak = 0;
  let done = false;
  const started = Date.now();
  const watching = (async () => {
    while (!done) {
      const asked = Date.now();
      await page.evaluate(() => document.getElementById('stop').disabled);
      slowest = Math.max(slowest, Date.now() - asked);
      const memory = rendererMemory(served.browser);
      if (Date.now() - started > 3000) {
        settled ??= memory;
        peak = Math.max(peak, memory);
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  })();
  const result = await work();
  done = true;
  await watching;
  return { result, slowest, growth: settled === null ? 0 : peak - settled };
}

const endless =
  '#include <platform/iostream.h>\nint main() {\n    long i = 0;\n' +
  '    for (;;) {\n        platform::cout << i++ << " ";\n    }\n}\n';

test('an endless output loop is held back: the page answers, its memory stays flat, Stop ends it', async () => {
  const page = await editing('scalevec');
  await call(page, 'setSource', 'main.cpp', endless);
  assert.equal((await call(page, 'run')).ok, true);
  const { slowest, growth } = await watchPage(page, async () => {
    await new Promise((resolve) => setTimeout(resolve, 8000));
    assert.equal(await exitStatus(page), null, 'the loop runs');
    assert.match((await screen(page)).text, /\d+ \d+ \d+/);
  });
  assert.ok(slowest < 1000, `the page answered within ${slowest} ms`);
  // Unheld, the tab grew by 170 MB a second.
  assert.ok(growth < 200 * 1024 * 1024, `the tab grew by ${growth / 1024 / 1024} MiB`);
  const pressed = Date.now();
  await page.click('#stop');
  assert.equal(await until(page, async (p) => (await exitStatus(p)) ?? undefined, 'stop'), 'was stopped');
  assert.ok(Date.now() - pressed < 1000, 'stopped within a second');
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

test('two million lines all reach the terminal, the page answering throughout', async () => {
  const page = await editing('scalevec');
  const lines =
    '#include <platform/iostream.h>\nint main() {\n    for (long i = 0; i < 2000000; ++i) {\n' +
    '        platform::cout << "line " << i << "\\n";\n    }\n}\n';
  await call(page, 'setSource', 'main.cpp', lines);
  assert.equal((await call(page, 'run')).ok, true);
  const { result, slowest } = await watchPage(page, () =>
    until(page, async (p) => (await exitStatus(p)) ?? undefined, 'the end', 60000),
  );
  assert.equal(result, 0);
  assert.ok(slowest < 1000, `the page answered within ${slowest} ms`);
  assert.match((await screen(page)).text, /line 1999998\nline 1999999$/);
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

test('Check stops a program that does not end and says so; Stop ends a Check at once', async () => {
  const page = await editing('twobase');
  await call(page, 'setSource', 'main.cpp', endless);
  const { result, slowest } = await watchPage(page, () => call(page, 'check'));
  const results = [...result.unchanged, ...result.exercises];
  assert.ok(
    results.every(({ ok }) => !ok),
    JSON.stringify(result),
  );
  assert.ok(slowest < 1000, `the page answered within ${slowest} ms`);
  const report = await page.$eval('#check-report', (e) => e.textContent);
  assert.match(report, /\$ twobase: it (did not end within 5 s|wrote more than 1 MiB) and was stopped/);

  const spin = 'int main() {\n    for (;;) {\n    }\n}\n';
  await call(page, 'setSource', 'main.cpp', spin);
  const checking = call(page, 'check');
  await page.waitForFunction(() => document.getElementById('check').disabled);
  await new Promise((resolve) => setTimeout(resolve, 1500)); // compiled, the first session runs
  const pressed = Date.now();
  await page.click('#stop');
  const stopped = await checking;
  assert.ok(Date.now() - pressed < 1000, 'Check ended within a second of Stop');
  assert.ok([...stopped.unchanged, ...stopped.exercises].every(({ ok }) => !ok));
  assert.match(await page.$eval('#check-report', (e) => e.textContent), /Check was stopped/);
  assert.equal(await page.$eval('#stop', (e) => e.disabled), true);
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

// Each exercise of the guide in the page, done as its text says: the changes, as replacements
// in the shipped sources.
const solutions = {
  scalevec: [
    [['main.cpp', 'p = 2 * m;', 'p = 3 * m;']],
    [
      ['main.cpp', 'cout << "q = " << q << "\\n";', 'cout << "q = " << q << "\\n";\n    cout << "3m = " << 3 * m << "\\n";'],
      ['vector.h', 'ostream& dout, vector& b', 'ostream& dout, const vector& b'],
    ],
  ],
  strjoin: [[['main.cpp', 't3 = s1 + s2 + s3;', 't3 = s3 + s2 + s1;']]],
  fileecho: [[['main.cpp', '    file.seekg(0);', "    file.put('.');\n    file.seekg(0);"]]],
  cityread: [
    [
      ['main.cpp', 'char city[5];', 'char city[20];'],
      ['main.cpp', 'int16 size = 5;', 'int16 size = 20;'],
    ],
  ],
  twobase: [
    [['classes.h', '<< m * n << "\\n";', '<< m * n << "\\n";\n    platform::cout << "m + n = " << m + n << "\\n";']],
  ],
};

const allOk = (results) => results.every((result) => result.ok);

test("scalevec: Check, unchanged and after an exercise: the exercise green, the shipped sessions' changed lines marked, the report in view", async () => {
  const page = await editing('scalevec');
  const unchanged = await call(page, 'check');
  assert.ok(unchanged.unchanged.length >= 3);
  assert.ok(allOk(unchanged.unchanged), JSON.stringify(unchanged));
  assert.deepEqual(
    unchanged.exercises.map((e) => e.ok),
    [false, false],
  );
  for (const [name, from, to] of solutions.scalevec[0]) {
    await replaceIn(page, name, from, to);
  }
  const changed = await call(page, 'check');
  assert.deepEqual(
    changed.exercises.map((e) => e.ok),
    [true, false],
  );
  assert.ok(
    changed.unchanged.every((result) => !result.ok),
    JSON.stringify(changed),
  );
  const summary = await page.$eval('#check-summary', (e) => e.textContent);
  assert.match(summary, /^Check: Exercise 1: three times m: done; Exercise 2: .*: not yet; /);
  const marked = await page.$$eval('#check-report mark', (marks) => marks.map((m) => m.textContent));
  assert.ok(marked.includes('p = (2, 4, 6)') && marked.includes('p = (3, 6, 9)'), marked.join('|'));
  assert.ok(!marked.includes('q = (4, 8, 12)'), 'a line that is the same is not marked');
  const inView = await page.$eval('#check-summary', (e) => {
    const box = e.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= innerHeight;
  });
  assert.ok(inView, 'the report comes into view');
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

test("every guide's sessions match its unchanged program, and each exercise done as it says is green", async () => {
  for (const program of Object.keys(solutions)) {
    const page = await editing(program);
    const unchanged = await call(page, 'check');
    assert.ok(unchanged.unchanged.length >= 1, program);
    assert.ok(allOk(unchanged.unchanged), `${program}: ${JSON.stringify(unchanged)}`);
    for (const [index, changes] of solutions[program].entries()) {
      await call(page, 'reset');
      for (const [name, from, to] of changes) {
        await replaceIn(page, name, from, to);
      }
      const results = await call(page, 'check');
      assert.deepEqual(
        results.exercises.map((e) => e.ok),
        results.exercises.map((_, i) => i === index),
        `${program}, exercise ${index + 1}: ${JSON.stringify(results)}`,
      );
    }
    await call(page, 'reset');
    expectNoErrors(page);
    await page.close();
  }
});

test('every edit page: no serious accessibility fault and nothing out of reach, in either theme, on a phone or wide', async () => {
  for (const program of ['scalevec', 'strjoin', 'twobase', 'fileecho', 'cityread']) {
    const page = await editing(program);
    await page.waitForSelector('#run:not([disabled])', { timeout: 60000 });
    if (program === 'scalevec') {
      // With Check's report of a changed program, and the compiler's messages, shown too.
      await replaceIn(page, 'main.cpp', 'p = 2 * m;', 'p = 4 * m;');
      await call(page, 'check');
      await replaceIn(page, 'main.cpp', 'p = 4 * m;', 'p = 4 * m');
      await call(page, 'run');
    }
    assert.deepEqual(await faultsInEveryLook(page, `${program}-edit`), [], program);
    await call(page, 'reset');
    expectNoErrors(page);
    await page.close();
  }
});

// A learner who types a program in the editor: each line's own text and Enter, the editor
// indenting, a closing brace dedenting; no bracket or quote doubled, a long line wrapped with
// the start of every line in view; Ctrl+Enter runs, and a program that reads nothing gives the
// focus back to the editor.
const typedProgram = `#include "classes.h"

// ${'a long comment that goes on '.repeat(8)}
int main() {
    P p;
    if (sizeof(p) > 0) {
        p.get_m(3);
    }
    p.get_n(4);
    p.display();
    return 0;
}
`;

test('twobase: Edit from the keyboard, a program typed key by key is that program; Ctrl+Enter runs it and the focus comes back', async () => {
  const page = await open('twobase');
  await page.focus('#edit');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#run:not([disabled])', { timeout: 60000 });
  const editor = '.cm-content[aria-label="main.cpp"]';
  const inEditor = (selector) => document.activeElement.matches(selector);
  assert.ok(await page.evaluate(inEditor, editor), 'the keys go on in the first editor');
  await call(page, 'setSource', 'main.cpp', '');
  for (const line of typedProgram.trimEnd().split('\n')) {
    await page.keyboard.type(line.trimStart());
    await page.keyboard.press('Enter');
  }
  assert.equal((await sources(page))['main.cpp'], typedProgram);
  const scrolled = await page.$eval('.cm-scroller', (s) => [s.scrollLeft, s.scrollWidth - s.clientWidth]);
  assert.deepEqual(scrolled, [0, 0], 'nothing of any line is out of view sideways');

  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await expectScreen(page, 'm = 3\nn = 4\nm * n = 12');
  assert.equal(await untilExit(page), 0);
  await until(
    page,
    async () => (await page.evaluate(inEditor, editor)) || undefined,
    'the focus back in the editor',
  );
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

test('fileecho: the shipped page and the edited program share one TEXT', async () => {
  const own = await served.browser.createBrowserContext();
  let page = await open('fileecho', { inContext: own });
  await expectScreen(page, 'Enter a string');
  await page.keyboard.type('elephant\n');
  assert.equal(await untilExit(page), 0);
  await page.evaluate(() => window.consoleDemo.edit());
  await replaceIn(page, 'main.cpp', '"Enter a string"', '"Type a word"');
  assert.equal((await call(page, 'run')).ok, true);
  await expectScreen(page, 'Type a word');
  await page.keyboard.type('cat\n');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'Type a word\ncat\ncatphant');
  expectNoErrors(page);
  await page.close();

  page = await open('fileecho', { inContext: own });
  await expectScreen(page, 'Enter a string');
  await page.keyboard.type('x\n');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'Enter a string\nx\nxatphant');
  await page.close();
  await own.close();
});

// A learner's own program of the course: file streams, manipulators, a class with << of its
// own, and a throw, which ends the program as an uncaught exception does.
const learnerProgram = `#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>
#include <stdexcept>

using platform::cin;
using platform::cout;
using platform::ifstream;
using platform::ofstream;
using platform::setw;
using platform::hex;
using platform::int16;

struct point {
    int16 x, y;
};

platform::ostream& operator<<(platform::ostream& out, const point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

int main() {
    int16 n = 0;
    cin >> n;
    {
        ofstream out("numbers.txt");
        for (int16 i = 1; i <= n; ++i) {
            out << setw(4) << i * 100 << "\\n";
        }
    }
    ifstream in("numbers.txt");
    int16 value = 0;
    int16 sum = 0;
    while (in >> value) {
        sum += value;
    }
    cout << "sum " << sum << " hex " << hex << sum << "\\n";
    cout << point{n, sum} << "\\n";
    if (n > 5) {
        throw std::runtime_error("no");
    }
    return 0;
}
`;

test('a learner program with file streams and manipulators compiles and runs in the page; a throw ends it', async () => {
  const page = await editing('twobase');
  const names = Object.keys(await sources(page));
  for (const name of names) {
    await call(page, 'setSource', name, name === 'main.cpp' ? learnerProgram : '');
  }
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  await page.keyboard.type('4\n');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, '4\nsum 1000 hex 3e8\n(4, 3e8)'); // hex stays, as it does elsewhere

  assert.equal((await call(page, 'run')).ok, true);
  await page.keyboard.type('6\n');
  assert.equal(await untilExit(page), 'trap');
  await expectScreen(
    page,
    '6\nsum 2100 hex 834\n(6, 834)\n' +
      'libc++abi: terminating due to uncaught exception of type std::runtime_error: no',
  );
  await call(page, 'reset');
  expectNoErrors(page);
  await page.close();
});

// A learner's program with the standard containers and algorithms: a class template over a
// std::map, std::vector and std::sort.
const containersProgram = `#include <platform/iostream.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

template <typename Key>
class tally {
public:
    void add(const Key& key) { ++counts_[key]; }
    std::vector<std::pair<Key, int>> sorted() const {
        std::vector<std::pair<Key, int>> all(counts_.begin(), counts_.end());
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        return all;
    }

private:
    std::map<Key, int> counts_;
};

int main() {
    tally<std::string> words;
    for (const char* word : {"b", "a", "b", "c", "b", "a"}) {
        words.add(word);
    }
    for (const auto& [word, count] : words.sorted()) {
        platform::cout << word << " " << count << "\\n";
    }
}
`;

test('a program with the standard containers compiles with their precompiled header, which only it fetches', async () => {
  const own = await served.browser.createBrowserContext();
  const page = await editing('scalevec', { inContext: own });
  const containers = () => served.server.requested.filter((path) => /\/containers-/.test(path)).length;
  const before = containers();
  assert.equal((await call(page, 'run')).ok, true);
  await expectScreen(page, 'Enter elements of vector m ');
  assert.equal(containers(), before, 'the five programs fetch no containers');
  await call(page, 'setSource', 'main.cpp', containersProgram);
  assert.deepEqual(await call(page, 'run'), { ok: true, diagnostics: [] });
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'b 3\na 2\nc 1');
  assert.equal(containers(), before + 1, 'fetched once, when a program needed it');
  await call(page, 'reset');
  expectNoErrors(page);
  await own.close();
});

test('without Promise Integration the page runs its program as before and says which browsers can edit', async () => {
  const own = await served.browser.createBrowserContext();
  const page = await open('scalevec', { inContext: own, withoutPromiseIntegration: true });
  await expectScreen(page, 'Enter elements of vector m ');
  assert.equal(await page.$eval('#edit', (e) => e.hidden), true);
  const sentence = await page.$eval('#cannot-edit', (e) => (e.hidden ? '' : e.textContent));
  assert.match(sentence, /Chrome or Edge 137/);
  await page.keyboard.type('1 2 3\n');
  await expectScreen(page, scalevecReport('(2, 4, 6)'));
  await own.close();
});
