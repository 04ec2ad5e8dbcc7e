// C++ exceptions in a program compiled as the edit page compiles it: the site's own compiler
// (@yowasp/clang, under node), flags, precompiled header, platform and C++ runtime from the
// site's platform archive, the program run under node's WASI; beside it the same source built
// with the machine's compiler against the POSIX build's platform. Each row's standard output
// and exit status are the same bytes both ways; where the program ends by terminate, both
// standard errors name the same exception (each runtime words it its own way).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { pchArguments, PCH, PCH_HEADER } from '../src/edit/pch.js';
import { tree } from '../src/edit/tar.js';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '../..');
const site = process.env.DEMO_SITE;
const native = process.env.DEMO_NATIVE_BUILD;
const runWasi = join(source, 'platform/src/wasi/tests/run_wasi.mjs');
const ABORTED = 134; // 128 + SIGABRT, as a shell reports an abort

const prelude = `#include <platform/iostream.h>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>
using namespace platform;
`;

// The page's runtime on a terminate of its compiler's own making (a throw out of a cleanup while
// another unwinds), where WebAssembly's catch of everything holds no exception to name.
const UNNAMED = 'libc++abi: terminating\n';

// [what, the program's body after the prelude, standard input, UNNAMED where the page's
// message cannot name the exception]
const CASES = [
  [
    "the program's own class",
    `struct too_far { int at; };
void walk(int n) { if (n > 2) throw too_far{n}; walk(n + 1); }
int main() {
    try { walk(0); } catch (const too_far& e) { cout << "too far at " << e.at << "\\n"; }
    return 0;
}`,
  ],
  [
    'std::runtime_error, caught as std::exception',
    `int main() {
    try { throw std::runtime_error("no room"); }
    catch (const std::exception& e) { cout << "caught: " << e.what() << "\\n"; }
    return 0;
}`,
  ],
  [
    'a rethrow reaches the outer catch',
    `int main() {
    try {
        try { throw 7; } catch (int n) { cout << "inner " << n << "\\n"; throw; }
    } catch (int n) { cout << "outer " << n << "\\n"; }
    return 0;
}`,
  ],
  [
    'destructors run while unwinding, innermost first',
    `struct noisy { const char* name; ~noisy() { cout << "~" << name << "\\n"; } };
void inner() { noisy b{"b"}; throw std::logic_error("deep"); }
void outer() { noisy a{"a"}; inner(); }
int main() {
    try { outer(); } catch (const std::logic_error& e) { cout << "caught " << e.what() << "\\n"; }
    return 0;
}`,
  ],
  [
    'ios::failure from a failed read, with the value kept',
    `int main() {
    int n = 5;
    cin.exceptions(ios::failbit);
    try { cin >> n; } catch (const ios::failure&) { cout << "failed, n is " << n << "\\n"; }
    return 0;
}`,
    'x\n',
  ],
  [
    "std::stoi and std::stod: the library's own throws",
    `int main() {
    try { (void)std::stoi("abc"); } catch (const std::invalid_argument&) { cout << "stoi\\n"; }
    try { (void)std::stod("1e999"); } catch (const std::out_of_range&) { cout << "stod\\n"; }
    return 0;
}`,
  ],
  [
    'vector::at out of range',
    `int main() {
    std::vector<int> v(3);
    try { (void)v.at(3); } catch (const std::out_of_range&) { cout << "at\\n"; }
    return 0;
}`,
  ],
  [
    'a throw from a destructor while unwinding terminates',
    `struct loud { ~loud() noexcept(false) { throw std::runtime_error("from a destructor"); } };
int main() {
    cout << "before\\n";
    cout.flush();
    try { loud l; throw 1; } catch (...) { cout << "never\\n"; }
    return 0;
}`,
    '',
    UNNAMED,
  ],
  [
    "exit() leaves through the start routine's catch of everything, with its status",
    `struct last { ~last() { cout << "static destroyed\\n"; } } at_exit;
int main() {
    try { std::exit(3); } catch (...) { cout << "never\\n"; }
}`,
  ],
  [
    'uncaught in main: terminate, and no end of run',
    `int main() {
    cout << "lost with the buffer\\n";
    throw std::runtime_error("left main");
}`,
  ],
];

let clang;
let platform;
let flags;
let folder;

before(async () => {
  const clangFolder = readdirSync(join(site, 'shared')).find((name) => name.startsWith('clang-'));
  ({
    commands: { 'clang++': clang },
  } = await import(pathToFileURL(join(site, 'shared', clangFolder, 'bundle.js')).href));
  const edit = join(site, 'shared/edit');
  const archive = readdirSync(edit).find((name) => /^platform-.*\.tar$/.test(name));
  platform = tree(new Uint8Array(readFileSync(join(edit, archive))));
  flags = JSON.parse(new TextDecoder().decode(platform.platform['flags.json']));
  folder = mkdtempSync(join(tmpdir(), 'demo-exceptions-'));
});

after(() => rmSync(folder, { recursive: true, force: true }));

// The program as the page compiles it (compile_worker.js), written to a file.
async function pageBuild(text, output) {
  let messages = '';
  const files = {
    platform: { include: platform.platform.include, lib: platform.platform.lib },
    [PCH_HEADER]: platform[PCH_HEADER],
    [PCH]: platform[PCH],
    'main.cpp': new TextEncoder().encode(text),
  };
  const args = [
    ...pchArguments(flags.compile),
    'main.cpp',
    'platform/lib/libconsole_platform.a',
    ...flags.link,
    '-o',
    'program.wasm',
  ];
  const stderr = (bytes) => (messages += bytes ? new TextDecoder().decode(bytes) : '');
  const made = await clang(args, files, { stderr, stdout: stderr, fetchProgress: () => {} });
  assert.equal(messages, '', 'the page compiles it without a message');
  writeFileSync(output, made['program.wasm']);
}

function nativeBuild(text, output) {
  const file = `${output}.cpp`;
  writeFileSync(file, text);
  const built = spawnSync('c++', [
    '-std=c++20',
    `-I${join(source, 'platform/include')}`,
    file,
    join(native, 'platform/libconsole_platform.a'),
    '-ltinfo',
    '-o',
    output,
  ]);
  assert.equal(built.status, 0, built.stderr.toString());
}

// A run's standard output, standard error and status (an abort as a shell gives it).
function ran(command, args, input) {
  const run = spawnSync(command, args, { cwd: folder, input: input ?? '' });
  return {
    stdout: run.stdout.toString('latin1'),
    stderr: run.stderr.toString(),
    status: run.signal === 'SIGABRT' ? ABORTED : run.status,
  };
}

// The exception an uncaught-exception message names: its type, and what() when it has one, as
// libstdc++ ("terminate called after throwing an instance of 'T'\n  what():  W") and libc++abi
// ("libc++abi: terminating due to uncaught exception of type T: W") word it.
const GNU_TERMINATE = /terminate called after throwing an instance of '([^']+)'\n(?: {2}what\(\): {2}(.*)\n)?/;
const LLVM_TERMINATE = /libc\+\+abi: terminating due to uncaught exception of type (.+?)(?:: (.*))?\n/;
function namedException(stderr) {
  const found = GNU_TERMINATE.exec(stderr) ?? LLVM_TERMINATE.exec(stderr);
  return found ? { type: found[1], what: found[2] ?? null } : stderr;
}

for (const [what, body, input, unnamed] of CASES) {
  test(what, async () => {
    const name = what.replace(/\W+/g, '_');
    const text = prelude + body;
    await pageBuild(text, join(folder, `${name}.wasm`));
    nativeBuild(text, join(folder, name));
    const wasm = join(folder, `${name}.wasm`);
    const page = ran(process.execPath, ['--no-warnings', runWasi, wasm, name], input);
    const elsewhere = ran(join(folder, name), [], input);
    assert.equal(page.stdout, elsewhere.stdout);
    assert.equal(page.status, elsewhere.status);
    if (unnamed) {
      assert.equal(page.stderr, unnamed);
      assert.notEqual(namedException(elsewhere.stderr), elsewhere.stderr, 'a terminate natively');
    } else if (elsewhere.status === ABORTED) {
      assert.deepEqual(namedException(page.stderr), namedException(elsewhere.stderr));
    } else {
      assert.equal(page.stderr, elsewhere.stderr);
    }
  });
}
