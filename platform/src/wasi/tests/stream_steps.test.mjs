// The step variant on the WASI half: snippets compiled as the edit page's step mode compiles a
// program (-O0, line tables, PLATFORM_STREAM_STEPS, the page's warnings made errors) and linked
// with the installed step library and the platform's own link options, each run on the page's
// WASI host (@bjorn3/browser_wasi_shim) under node, whose console.stream_step records every
// report: the operation, the stream it names by its buffer (from the platform's table of
// buffers) and its state.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { compileAsThePage } from '../testing/page_compile.mjs';

const shim = await import(
  pathToFileURL(
    join(process.env.DEMO_NODE_MODULES, '@bjorn3/browser_wasi_shim/dist/index.js'),
  ).href
);

// [what, code before the snippet (at namespace scope), the snippet, standard input, the reports:
// 'operation stream state']
const CASES = [
  [
    'a chain of << reports each <<, and nothing of the characters an int16 writes or of endl',
    '',
    'int16 n = -255; cout << "n = " << n << hex << endl;',
    '',
    ['<< cout good', '<< cout good', '<< cout good', '<< cout good'],
  ],
  [
    'a >> into an int16 that fails, after writing out its tie without a report',
    '',
    'int16 a = 0, b = 0; cout << "two numbers: "; cin >> a >> b;',
    '12 x\n',
    ['<< cout good', '>> cin good', '>> cin fail'],
  ],
  [
    'getline after >> takes the line end the word left behind',
    '',
    `char city[5]; std::string line;
     cin >> city; cin.getline(city, 5); getline(cin, line); getline(cin, line);`,
    'Rome\nParis\n',
    ['>> cin good', 'getline cin good', 'getline cin good', 'getline cin eof+fail'],
  ],
  [
    "a file stream's open, put, seekg, get and close",
    '',
    `fstream file("TEXT", ios::in | ios::out);
     file.put('h'); file.put('i'); file.seekg(0);
     char c; file.get(c); file.get(c); file.get(c); file.close();`,
    '',
    [
      'open TEXT good',
      'put TEXT good',
      'put TEXT good',
      'seekg TEXT good',
      'get TEXT good',
      'get TEXT good',
      'get TEXT eof+fail',
      'close TEXT eof+fail',
    ],
  ],
  [
    "a file stream's constructor opens and its destructor closes",
    '',
    '{ ofstream out("LOG"); out << 7; } ifstream missing("NONE", ios::in | ios::nocreate);',
    '',
    ['open LOG good', '<< LOG good', 'close LOG good', 'open unlisted bad+fail'],
  ],
  [
    "a program's own operator<< reports each << it calls, and is none itself",
    `struct point { int16 x, y; };
     ostream& operator<<(ostream& out, const point& p) {
         return out << '(' << p.x << ", " << p.y << ')';
     }`,
    'cout << point{1, 2} << endl;',
    '',
    Array(6).fill('<< cout good'),
  ],
  [
    'nothing reports while an exception unwinds',
    'struct noisy { ~noisy() { cout << "gone"; } };',
    `int16 n = 0; cin.exceptions(ios::failbit);
     try { cin >> n; } catch (const ios::failure&) { cout << "caught"; }
     try { noisy here; throw 1; } catch (int) { cerr << "after"; }`,
    'x',
    ['exceptions cin good', '<< cout good', '<< cerr good'],
  ],
  [
    'each other operation by its own name',
    '',
    `cin.peek(); cin.get(); cin.unget(); cin.ignore(2); ws(cin); cin >> ws;
     char two[2]; cin.read(two, 2); cin.readsome(two, 2); cin.sync(); cin.putback('x');
     cout.write("ok", 2).put(' ').flush(); endl(cout); clog << setw(3) << 1;
     cout.setf(ios::hex); hex(cout); cout.width(3); cin.setstate(ios::eofbit); cin.clear();
     istringstream in("7"); int16 n; in >> n;`,
    'ab c\n',
    [
      'peek cin good',
      'get cin good',
      'unget cin good',
      'ignore cin good',
      'ws cin good',
      '>> cin good',
      'read cin good',
      'readsome cin good',
      'sync cin good',
      'putback cin good',
      'write cout good',
      'put cout good',
      'flush cout good',
      'endl cout good',
      '<< clog good',
      '<< clog good',
      'setf cout good',
      'hex cout good',
      'width cout good',
      'setstate cin eof',
      'clear cin good',
      '>> unlisted eof',
    ],
  ],
];

const STATES = [
  [1, 'bad'],
  [2, 'eof'],
  [4, 'fail'],
];
const stateWords = (state) =>
  STATES.filter(([bit]) => (state & bit) !== 0)
    .map(([, word]) => word)
    .join('+') || 'good';

// One program of every snippet, each in a namespace of its own, main running the one its first
// argument names.
function programText() {
  const rows = CASES.map(
    ([, outside, snippet], index) =>
      `namespace row_${index} {\n${outside}\nvoid run() {\n${snippet}\n}\n}\n`,
  );
  const runs = CASES.map((_, index) => `row_${index}::run`).join(', ');
  return `#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>
#include <platform/sstream.h>

#include <cstdlib>
#include <string>

using namespace platform;

${rows.join('\n')}
int main(int argc, char** argv) {
    void (*const runs[])() = {${runs}};
    if (argc == 2) {
        runs[std::atoi(argv[1])]();
    }
    return 0;
}
`;
}

let folder;
let program;

before(() => {
  folder = mkdtempSync(join(tmpdir(), 'stream-steps-'));
  writeFileSync(join(folder, 'snippets.cpp'), programText());
  compileAsThePage(join(folder, 'snippets.cpp'), join(folder, 'snippets.wasm'), { steps: true });
  program = new WebAssembly.Module(readFileSync(join(folder, 'snippets.wasm')));
});

after(() => rmSync(folder, { recursive: true, force: true }));

function cString(memory, address) {
  const bytes = new Uint8Array(memory.buffer);
  return new TextDecoder().decode(bytes.subarray(address, bytes.indexOf(0, address)));
}

// The stream whose buffer is at address: a console stream's name, or the name a file was
// opened by while the table lists it (kept, so that its close, after which it is no longer
// listed, is named too); 'unlisted' for any other buffer (a string stream's, a file not opened).
function streamNamer(instance) {
  const known = new Map();
  return (address) => {
    const memory = instance.exports.memory;
    const view = new DataView(memory.buffer);
    const table = instance.exports.platform_stream_table.value;
    const consoleBuffers = view.getUint32(table + 24, true);
    ['cin', 'cout', 'cerr', 'clog'].forEach((name, index) =>
      known.set(view.getUint32(consoleBuffers + 4 * index, true), name),
    );
    const files = view.getUint32(table + 28, true);
    for (let entry = table + 32; entry < table + 32 + 12 * files; entry += 12) {
      const buffer = view.getUint32(entry, true);
      if (buffer !== 0) {
        known.set(buffer, cString(memory, view.getUint32(entry + 8, true)));
      }
    }
    return known.get(address) ?? 'unlisted';
  };
}

// The reports of row index with input on standard input, in an empty folder of its own.
function reportsOf(index, input) {
  const fds = [
    new shim.OpenFile(new shim.File(new TextEncoder().encode(input))),
    new shim.ConsoleStdout(() => {}),
    new shim.ConsoleStdout(() => {}),
    new shim.PreopenDirectory('.', new Map()),
  ];
  const host = new shim.WASI(['snippets', String(index)], [], fds, { debug: false });
  const reports = [];
  let nameOf = null;
  const instance = new WebAssembly.Instance(program, {
    wasi_snapshot_preview1: host.wasiImport,
    console: {
      take_key: () => 0,
      stream_step: (operation, buffer, state) =>
        reports.push(
          `${cString(instance.exports.memory, operation)} ${nameOf(buffer)} ${stateWords(state)}`,
        ),
    },
  });
  nameOf = streamNamer(instance);
  assert.equal(host.start(instance), 0);
  return reports;
}

for (const [what, , , input, expected] of CASES) {
  test(what, () => {
    assert.deepEqual(reportsOf(CASES.findIndex(([name]) => name === what), input), expected);
  });
}
