// Each program's page in headless Chromium, driven as a person would: the sessions of the
// program's guide typed at the page's terminal (with Backspace, Enter and Ctrl-D), a key for
// the key wait, and the screen and the exit status compared; fileecho's TEXT across two page
// loads; each page checked by axe-core and at a phone's width, in both themes. DEMO_PAGE names
// the program; screenshots of its page are kept in DEMO_SCREENSHOTS.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  exitStatus,
  faultsInEveryLook,
  screen,
  site,
  until,
  untilExit,
  untilScreen,
} from './browser.js';
import { servedSite } from './served_site.js';

const program = process.env.DEMO_PAGE;

const served = servedSite();

// A page of the program in a browser context of its own, so with empty storage; context
// gives another page the same storage.
async function open(context) {
  context ??= await served.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1600, height: 900 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  await page.goto(`${served.server.url}${program}.html`);
  return { page, context, errors };
}

// Types each step: text as typed, a key name for puppeteer ("Enter", "ArrowUp"), with
// "Control+" before it for a key pressed with Ctrl, or text pasted into the terminal at once.
async function type(page, steps) {
  for (const step of steps) {
    if (typeof step === 'string') {
      await page.keyboard.type(step);
      continue;
    }
    if (step.paste !== undefined) {
      await page.evaluate((text) => window.consoleDemo.terminal.paste(text), step.paste);
      continue;
    }
    const [modifier, key] = step.key.includes('+') ? step.key.split('+') : [null, step.key];
    if (modifier) {
      await page.keyboard.down(modifier);
    }
    await page.keyboard.press(key);
    if (modifier) {
      await page.keyboard.up(modifier);
    }
  }
}

const press = (key) => ({ key });
const enter = press('Enter');
const ctrlD = press('Control+d');

async function expectScreen(page, text) {
  const shown = await untilScreen(page, text);
  assert.equal(shown.text, text);
  return shown;
}

// A session: what to see first, what to type, the screen the program then shows, and for a
// program with a key wait, the key that ends it while the status is still unknown.
async function runSession(page, { prompt, typed = [], shows, key }) {
  if (prompt !== undefined) {
    await expectScreen(page, prompt);
  }
  await type(page, typed);
  const shown = await expectScreen(page, shows);
  if (key) {
    // The program must still be waiting a moment after its report, until the key comes.
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await exitStatus(page), null, 'the program ended before the key');
    await type(page, [key]);
  }
  assert.equal(await untilExit(page), 0);
  return shown;
}

const rows = (...lines) => lines.join('\n');

// cityread's screen: the echo of the line typed at the first prompt (none when the input has
// ended), the three reports, and the echo of a line typed at the third prompt.
const cityreadScreen = (firstEcho, word, line, thirdEcho, lastLine) =>
  rows(
    'Enter city name : ',
    ...firstEcho,
    `City Name : ${word}`,
    '',
    'Enter city name again : ',
    `City name now : ${line}`,
    '',
    'Enter another city name : ',
    ...thirdEcho,
    `New City name : ${lastLine}`,
  );

const scalevecPrompt = 'Enter elements of vector m ';
const scalevecReport = (typed, m, p) =>
  `${scalevecPrompt}\n${typed}\n\nm = ${m}\n\np = ${p}\nq = (4, 8, 12)`;

const sessions = {
  scalevec: [
    {
      name: 'typed with Backspace, the report, then a cursor key ends the wait',
      prompt: scalevecPrompt,
      typed: ['1 2 4', press('Backspace'), '3', enter],
      shows: scalevecReport('1 2 3', '(1, 2, 3)', '(2, 4, 6)'),
      key: press('ArrowUp'),
      cursor: { row: 7, column: 0 },
      screenshot: true,
    },
    {
      name: 'products wrap at 16 bits',
      prompt: scalevecPrompt,
      typed: ['20000 -20000 32767', enter],
      shows: scalevecReport('20000 -20000 32767', '(20000, -20000, 32767)', '(-25536, 25536, -2)'),
      key: press('x'),
    },
    {
      name: 'reading wraps and takes the base from the prefix',
      prompt: scalevecPrompt,
      typed: ['70000 0x1A 017', enter],
      shows: scalevecReport('70000 0x1A 017', '(4464, 26, 15)', '(8928, 52, 30)'),
      key: press('F2'),
    },
    {
      name: 'a 0 without octal digits is a number of its own',
      prompt: scalevecPrompt,
      typed: ['08 1 2', enter],
      shows: scalevecReport('08 1 2', '(0, 8, 1)', '(0, 16, 2)'),
      key: press('Escape'),
    },
    {
      name: 'a letter stops the reading; Enter ends the wait',
      prompt: scalevecPrompt,
      typed: ['12abc', enter],
      shows: scalevecReport('12abc', '(12, 0, 0)', '(24, 0, 0)'),
      key: enter,
    },
    {
      name: 'numbers after the third stay unread in cin and do not end the wait',
      prompt: scalevecPrompt,
      typed: ['1 2 3 4 5', enter],
      shows: scalevecReport('1 2 3 4 5', '(1, 2, 3)', '(2, 4, 6)'),
      key: press('q'),
    },
    {
      name: 'Ctrl-D on an empty line ends the input',
      prompt: scalevecPrompt,
      typed: ['1 2', enter, ctrlD],
      shows: scalevecReport('1 2', '(1, 2, 0)', '(2, 4, 0)'),
      key: press('Space'),
    },
    {
      // The first Ctrl-D hands over "1 2 3" without a line end, so the last number is not
      // complete until the second one ends the input; the report starts where the echo ended.
      name: 'Ctrl-D mid-line hands the line over, a second one ends the input',
      prompt: scalevecPrompt,
      typed: ['1 2 3', ctrlD, ctrlD],
      shows: `${scalevecPrompt}\n1 2 3\nm = (1, 2, 3)\n\np = (2, 4, 6)\nq = (4, 8, 12)`,
      key: press('Control+c'),
    },
    {
      // The rest of the paste reaches the terminal out of its line mode, so nothing of it
      // shows, as at a terminal.
      name: 'a paste at the key wait ends it on its first key, and nothing of the rest shows',
      prompt: scalevecPrompt,
      typed: [{ paste: '1 2 3\n' }],
      shows: scalevecReport('1 2 3', '(1, 2, 3)', '(2, 4, 6)'),
      key: { paste: 'xyz\nmore\n' },
    },
  ],
  strjoin: [
    {
      name: 'the report after the clear, then Ctrl-C is a key that ends the wait',
      shows: rows(
        '',
        't1 = Mirvex ',
        't2 = BCA ',
        't3 = Mirvex BCA College',
        '',
        '',
        '"Mirvex " smaller than "Mirvex BCA College"',
      ),
      key: press('Control+c'),
      cursor: { row: 7, column: 0 },
      screenshot: true,
    },
  ],
  cityread: [
    {
      name: 'the first line read finds the line end the word read left',
      prompt: 'Enter city name : ',
      typed: ['Oslo', enter, 'Berlin', enter],
      shows: cityreadScreen(['Oslo'], 'Oslo', '', ['Berlin'], 'Berl'),
      screenshot: true,
    },
    {
      name: 'a word that does not end the line',
      prompt: 'Enter city name : ',
      typed: ['New York', enter],
      shows: cityreadScreen(['New York'], 'New', ' Yor', [], 'k'),
    },
    {
      name: 'a word longer than the buffer',
      prompt: 'Enter city name : ',
      typed: ['Amsterdam', enter, 'Rome', enter],
      shows: cityreadScreen(['Amsterdam'], 'Amst', 'erda', [], 'm'),
    },
    {
      name: 'after Ctrl-D every read reads nothing and none waits',
      prompt: 'Enter city name : ',
      typed: [ctrlD],
      shows: cityreadScreen([], '', '', [], ''),
    },
  ],
  twobase: [
    {
      name: 'the report',
      shows: 'm = 10\nn = 20\nm * n = 200',
      screenshot: true,
    },
  ],
  fileecho: [
    {
      name: 'a word is stored and echoed',
      prompt: 'Enter a string',
      typed: ['elephant', enter],
      shows: 'Enter a string\nelephant\nelephant',
      screenshot: true,
    },
  ],
};

for (const session of sessions[program] ?? []) {
  test(`${program}: ${session.name}`, async () => {
    const { page, errors } = await open();
    const shown = await runSession(page, session);
    if (session.cursor) {
      assert.deepEqual(shown.cursor, session.cursor);
    }
    assert.deepEqual(errors, []);
  });
}

// The page with its program's report on the screen, as the session marked for it leaves it.
const shownSession = (sessions[program] ?? []).find((session) => session.screenshot);
if (shownSession) {
  test(`${program}: no serious accessibility fault and nothing out of reach, in either theme, on a phone or wide`, async () => {
    const { page, errors } = await open();
    await runSession(page, shownSession);
    assert.deepEqual(await faultsInEveryLook(page, program), []);
    assert.deepEqual(errors, []);
  });
}

if (program === 'twobase') {
  test('twobase: Run again runs the program once more on a clean screen', async () => {
    const { page } = await open();
    await runSession(page, sessions.twobase[0]);
    assert.match(await page.$eval('#end-line', (line) => line.textContent), /ended with status 0/);
    // Text that only a clean screen removes, so that the old report cannot pass for the new one.
    await page.evaluate(() => window.consoleDemo.terminal.write('left from before'));
    await page.click('#run-again');
    await runSession(page, sessions.twobase[0]);
  });
}

if (program === 'scalevec') {
  // As a keyboard alone or a screen reader meets the page: a way out of the terminal and back
  // that leaves the line as it was, the program's rows in the accessibility tree, and the key
  // wait said in the live end line.
  test('scalevec: Escape then Tab leaves the terminal, Shift+Tab comes back; rows and the key wait are read aloud', async () => {
    const { page, errors } = await open();
    const inTerminal = () =>
      page.evaluate(() => document.activeElement === window.consoleDemo.terminal.textarea);
    await expectScreen(page, scalevecPrompt);
    await type(page, ['1 2', press('Escape'), press('Tab')]);
    assert.equal(await inTerminal(), false, 'the focus left the terminal');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'edit');
    await type(page, [press('Shift+Tab')]);
    assert.equal(await inTerminal(), true, 'the focus is back in the terminal');
    await type(page, [' 3', enter]);
    await expectScreen(page, scalevecReport('1 2 3', '(1, 2, 3)', '(2, 4, 6)'));
    const endLine = await page.$('#end-line');
    assert.equal((await page.accessibility.snapshot({ root: endLine })).role, 'status');
    const keyWaitSaid = async () =>
      (await endLine.evaluate((line) => line.textContent)).includes('key') || undefined;
    await until(page, keyWaitSaid, 'the key wait said');
    assert.equal(await endLine.evaluate((line) => line.textContent), 'scalevec is waiting for a key');
    // The rows follow the screen a moment later, as xterm.js gathers its changes.
    const rowRead = async () =>
      JSON.stringify(await page.accessibility.snapshot()).includes('m = (1, 2, 3)') || undefined;
    await until(page, rowRead, "the program's row in the accessibility tree");
    await type(page, [press('Escape')]);
    assert.equal(await untilExit(page), 0);
    assert.equal(await page.$eval('#end-line', (line) => line.textContent), 'scalevec ended with status 0');
    assert.deepEqual(errors, []);
  });

  test('scalevec: keys after the end start nothing; Run again waits anew', async () => {
    const { page, errors } = await open();
    const [session] = sessions.scalevec;
    const ended = await runSession(page, session);
    // As a terminal's keys after a program's end, these do not reach the page's controls.
    await type(page, [enter, press('Space'), 'typed after the end']);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await exitStatus(page), 0);
    assert.deepEqual(await screen(page), ended);
    await page.click('#run-again');
    assert.equal(await exitStatus(page), null);
    await expectScreen(page, scalevecPrompt);
    await runSession(page, { ...session, prompt: undefined });
    assert.deepEqual(errors, []);
  });
}

if (program === 'strjoin') {
  test('strjoin: run again, the clear leaves only the new report on the screen', async () => {
    const { page } = await open();
    await runSession(page, sessions.strjoin[0]);
    // Text that only the clear removes, so that the old report cannot pass for the new one.
    await page.evaluate(() => window.consoleDemo.terminal.write('left from before'));
    await page.click('#run-again');
    const shown = await runSession(page, sessions.strjoin[0]);
    assert.deepEqual(shown.cursor, sessions.strjoin[0].cursor);
  });
}

if (program === 'fileecho') {
  test('fileecho: TEXT is kept across page loads, and forgotten on request', async () => {
    const first = await open();
    await runSession(first.page, sessions.fileecho[0]);
    await first.page.close();

    // A shorter word leaves the older word's tail, as on disk.
    const { page, errors } = await open(first.context);
    await runSession(page, {
      prompt: 'Enter a string',
      typed: ['cat', enter],
      shows: 'Enter a string\ncat\ncatphant',
    });
    // Ctrl-D stores nothing: the file is echoed as it is.
    await page.click('#run-again');
    await runSession(page, {
      typed: [ctrlD],
      shows: 'Enter a string\ncatphant',
    });
    assert.equal(await page.$eval('#forget', (button) => button.textContent), 'Forget TEXT');
    await page.click('#forget');
    await page.waitForSelector('#forget', { hidden: true });
    await page.reload();
    await runSession(page, {
      prompt: 'Enter a string',
      typed: ['cat', enter],
      shows: 'Enter a string\ncat\ncat',
    });
    assert.deepEqual(errors, []);
  });
}

if (program === 'fileecho') {
  const endLine = (page) => page.$eval('#end-line', (line) => line.textContent);

  // As two programs on one disk: a run that starts while another tab's run has the folder
  // waits, says so, and then sees what that run stored; what it stores is never overwritten by
  // the older copy of a tab opened before it.
  test('fileecho: tabs share TEXT, each run starting from the last stored', async () => {
    const first = await open();
    await expectScreen(first.page, 'Enter a string');
    const second = await open(first.context);
    const waits = async (page) => ((await endLine(page)).includes('waits') ? true : undefined);
    await until(second.page, waits, 'the waiting line');
    assert.equal(await endLine(second.page), 'fileecho waits for its run in another tab to end');
    assert.equal((await screen(second.page)).text, '');

    await first.page.bringToFront();
    await runSession(first.page, {
      typed: ['elephant', enter],
      shows: 'Enter a string\nelephant\nelephant',
    });
    await second.page.bringToFront();
    await runSession(second.page, {
      prompt: 'Enter a string',
      typed: ['cat', enter],
      shows: 'Enter a string\ncat\ncatphant',
    });
    // The first tab, run again, and a fresh tab both start from the second tab's TEXT.
    await first.page.bringToFront();
    await first.page.click('#run-again');
    await runSession(first.page, { typed: [ctrlD], shows: 'Enter a string\ncatphant' });
    const third = await open(first.context);
    await runSession(third.page, {
      prompt: 'Enter a string',
      typed: ['x', enter],
      shows: 'Enter a string\nx\nxatphant',
    });
    assert.deepEqual([...first.errors, ...second.errors, ...third.errors], []);
  });

  // A TEXT that is a folder, with a file and a folder in it, as another program may leave it:
  // the run's open fails, and Forget TEXT removes all of it.
  test('fileecho: Forget TEXT removes a TEXT that is a folder', async () => {
    const { page, context, errors } = await open();
    await runSession(page, { prompt: 'Enter a string', typed: [ctrlD], shows: 'Enter a string' });
    await page.evaluate(async () => {
      const { openFolder } = await import('./shared/storage.js');
      const folder = await openFolder('/fileecho');
      const timestamp = new Date();
      const file = { mode: 0o100600, timestamp, contents: new TextEncoder().encode('kept') };
      await folder.store(
        new Map([
          ['TEXT', { mode: 0o40700, timestamp }],
          ['TEXT/inner', { mode: 0o40500, timestamp }],
          ['TEXT/inner/file', { ...file, mode: 0o100000 }],
          ['TEXT/file', file],
        ]),
      );
      folder.release();
    });
    await page.click('#run-again');
    await expectScreen(page, 'Enter a string');
    await type(page, ['cat', enter]);
    assert.equal(await untilExit(page), 1);
    const refused = 'Enter a string\ncat\nfileecho: TEXT: Is a directory';
    assert.equal((await screen(page)).text, refused);
    assert.equal(await page.$eval('#forget', (button) => button.textContent), 'Forget TEXT');
    await page.click('#forget');
    await page.waitForSelector('#forget', { hidden: true });
    const fresh = await open(context);
    await runSession(fresh.page, {
      prompt: 'Enter a string',
      typed: ['cat', enter],
      shows: 'Enter a string\ncat\ncat',
    });
    assert.deepEqual([...errors, ...fresh.errors], []);
  });
}

if (program === 'fileecho') {
  // Stored bytes that ask the terminal to repeat a character 2147483647 times: the terminal
  // repeats it as often as its screen has cells, so that this run and every later one end.
  test("fileecho: a stored repeat sequence repeats the character one screen's worth", async () => {
    const { page, errors } = await open();
    const screenful = Array(24).fill('x'.repeat(80));
    await runSession(page, {
      prompt: 'Enter a string',
      typed: ['x', press('Escape'), '[2147483647b', enter],
      shows: rows('Enter a string', 'x^[[2147483647b', ...screenful, 'x'),
    });
    await page.click('#run-again');
    await runSession(page, { typed: [ctrlD], shows: rows('Enter a string', ...screenful, 'x') });
    assert.deepEqual(errors, []);
  });
}

if (program === 'cityread') {
  // A line holds 4095 bytes, as at a terminal: the rest of the paste is dropped with one bell,
  // and neither the page's heap nor its time to answer grows with the paste.
  test('cityread: a paste of a megabyte keeps a line of 4095 bytes', async () => {
    const { page, errors } = await open();
    await expectScreen(page, 'Enter city name : ');
    await page.evaluate(() => {
      window.bells = 0;
      window.consoleDemo.terminal.onBell(() => (window.bells += 1));
    });
    await type(page, [{ paste: 'a'.repeat(1 << 20) }]);
    const { JSHeapUsedSize: heap } = await page.metrics();
    assert.ok(heap < 32 * 1024 * 1024, `the page's heap holds ${heap} bytes after the paste`);
    await type(page, [enter]);
    const echo = [...Array(51).fill('a'.repeat(80)), 'a'.repeat(15)];
    await runSession(page, { shows: cityreadScreen(echo, 'aaaa', 'aaaa', [], 'aaaa') });
    assert.equal(await page.evaluate(() => window.bells), 1);
    assert.deepEqual(errors, []);
  });
}

// In the order of the index, which is the README's.
const listings = {
  scalevec: ['main.cpp', 'vector.h'],
  strjoin: ['main.cpp', 'string.h'],
  twobase: ['main.cpp', 'classes.h'],
  fileecho: ['main.cpp'],
  cityread: ['main.cpp'],
};

if (program in listings) {
  test(`${program}: its source files are listed beside the terminal, highlighted`, async () => {
    const { page } = await open();
    const names = await page.$$eval('.source h2', (headings) => headings.map((h) => h.textContent));
    assert.deepEqual(names, listings[program]);
    const main = await page.$eval('.source code', (listing) => listing.innerHTML);
    assert.match(main, /<span class="hljs-type">int<\/span> <span class="hljs-title">main<\/span>/);
  });
}

if (program === 'index') {
  test('index: no serious accessibility fault and nothing out of reach, in either theme, on a phone or wide', async () => {
    const page = await (await served.browser.createBrowserContext()).newPage();
    await page.goto(served.server.url);
    assert.deepEqual(await faultsInEveryLook(page, 'index'), []);
  });

  test('index: a page opened as a file says that it needs a web server', async () => {
    const page = await (await served.browser.createBrowserContext()).newPage();
    await page.goto(`file://${join(site, 'scalevec.html')}`);
    const line = await page.$eval('#end-line', (element) => element.textContent);
    assert.match(line, /^scalevec runs only from a web server/);
  });


  test('index: each program with its line, and a link to its page', async () => {
    const page = await (await served.browser.createBrowserContext()).newPage();
    await page.goto(served.server.url);
    const items = await page.$$eval('.programs li', (rows) =>
      rows.map((row) => [row.querySelector('a').getAttribute('href'), row.textContent]),
    );
    assert.deepEqual(
      items.map(([href]) => href),
      Object.keys(listings).map((name) => `${name}.html`),
    );
    for (const [href, text] of items) {
      assert.match(text, /^\w+: \S.{20,}/, `the line of ${href}`);
    }
  });
}
