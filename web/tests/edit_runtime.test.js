// A learner's program compiled in the edit page, in headless Chromium, as a C++ course uses it:
// exceptions caught after a read that waited for the terminal, deep recursion and one without
// end, the console's commands through system(), memory that runs out, long double. Each program
// replaces twobase's main.cpp (its own classes stay beside it, unused).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exitStatus, gatherErrors, screen, untilExit, untilScreen } from './browser.js';
import { servedSite } from './served_site.js';

const served = servedSite({ shareContext: true });

const prelude = `#include <platform/console.h>
#include <platform/iostream.h>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
using namespace platform;
`;

// twobase's page in the edit mode, with errors on the page gathered for expectNoErrors.
async function editing() {
  const page = gatherErrors(await served.context.newPage());
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(`${served.server.url}twobase.html`);
  await page.waitForFunction(() => window.consoleDemo !== undefined);
  await page.evaluate(() => window.consoleDemo.edit());
  return page;
}

// Compiles and starts main as the program's main.cpp.
async function run(page, main) {
  await page.evaluate((text) => window.consoleDemo.setSource('main.cpp', text), prelude + main);
  const compiled = await page.evaluate(() => window.consoleDemo.run());
  assert.deepEqual(compiled, { ok: true, diagnostics: [] });
}

async function expectScreen(page, text) {
  assert.equal((await untilScreen(page, text)).text, text);
}

const endLine = (page) => page.$eval('#end-line', (e) => e.textContent);

test('exceptions are caught after a read that waited for the terminal, and exit is none', async () => {
  const page = await editing();
  await run(
    page,
    `int main() {
    int n = 5;
    cout << "n? ";
    cin.exceptions(ios::failbit);
    try {
        cin >> n;
    } catch (const ios::failure&) {
        cout << "not a number, n is still " << n << "\\n";
    }
    try {
        (void)std::stoi("abc");
    } catch (const std::invalid_argument&) {
        cout << "stoi threw\\n";
    }
    return 0;
}`,
  );
  await expectScreen(page, 'n? ');
  assert.equal(await exitStatus(page), null, 'the read waits');
  await page.keyboard.type('x\n');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'n? x\nnot a number, n is still 5\nstoi threw');

  // The host's end of the program is no C++ exception: no catch takes it.
  await run(page, 'int main() {\n    try {\n        std::exit(3);\n    } catch (...) {\n    }\n}');
  assert.equal(await untilExit(page), 3);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a deep recursion works; one without end says the stack is full, and the page runs again', async () => {
  const page = await editing();
  await run(
    page,
    `long depth(long n) {
    volatile char room[16];
    room[0] = char(n);
    return n == 0 ? 0 : depth(n - 1) + 1 + room[0] - room[0];
}
int main() {
    cout << depth(10000) << "\\n";
    return 0;
}`,
  );
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, '10000');

  for (const room of [16, 4096]) {
    await run(
      page,
      `long endless(long n) {
    volatile char room[${room}];
    room[0] = char(n);
    return n < 0 ? 0 : endless(n + 1) + room[0];
}
int main() {
    cout << "down\\n";
    return int(endless(0));
}`,
    );
    assert.equal(await untilExit(page), 'stack', `a ${room}-byte frame`);
    assert.equal(
      await endLine(page),
      'twobase ended abnormally: its stack is full (a recursion too deep, or one without end)',
    );
    await expectScreen(page, 'down');
  }
  await run(page, 'int main() {\n    cout << "again\\n";\n    return 0;\n}');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('system("cls") clears the screen, system("pause") waits for a key, others fail', async () => {
  const page = await editing();
  await run(
    page,
    `int main() {
    cout << "gone\\n";
    system("cls");
    cout << "dir gives " << system("dir") << "\\n";
    system("pause");
    cout << "after the key\\n";
    system("clear");
    cout << "clear\\n";
    return 0;
}`,
  );
  await expectScreen(page, 'dir gives -1\nPress any key to continue . . . ');
  assert.equal(await exitStatus(page), null, 'the pause waits');
  await page.keyboard.press('q');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'clear');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('memory runs out at the cap: bad_alloc to catch, or an end that says so', async () => {
  const page = await editing();
  await run(
    page,
    `char* volatile kept;
int main() {
    long mebibytes = 0;
    try {
        for (;;) {
            kept = new char[1 << 20]();
            ++mebibytes;
        }
    } catch (const std::bad_alloc&) {
        const bool near_the_cap = mebibytes > 200 && mebibytes < 256;
        cout << "bad_alloc " << (near_the_cap ? "near the cap" : "elsewhere") << "\\n";
    }
    return 0;
}`,
  );
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, 'bad_alloc near the cap');

  await run(
    page,
    `char* volatile kept;
int main() {
    for (;;) {
        kept = new char[1 << 20]();
    }
}`,
  );
  assert.equal(await untilExit(page), 'memory');
  assert.equal(await endLine(page), 'twobase ended abnormally: it ran out of memory');
  assert.match(
    (await screen(page)).text,
    /^libc\+\+abi: terminating due to uncaught exception of type std::bad_alloc/,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('long double is read and written as natively', async () => {
  const page = await editing();
  await run(
    page,
    `int main() {
    long double x = 0;
    cin >> x;
    cout << x * 2 << " " << 0.1L << " " << 1e-4940L << "\\n";
    return 0;
}`,
  );
  await page.keyboard.type('2.5e4000\n');
  assert.equal(await untilExit(page), 0);
  await expectScreen(page, '2.5e4000\n5e+4000 0.1 1e-4940');
  assert.deepEqual(page.errors, []);
  await page.close();
});
