// The line table of a WebAssembly module (src/edit/line_table.js), held to LLVM's own reading of
// it: a small program of two files (a header's inline function called on two lines), compiled
// for wasm32 by the machine's clang 22 with DWARF 4 and with DWARF 5, at -O0 with line tables
// only, as the page's step compiles are. Every row that llvm-dwarfdump lists gives the same file
// and line at the offset in the module where its code starts and where it ends.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { lineTable } from '../src/edit/line_table.js';

const tools = process.env.DEMO_LLVM_BIN;
const folder = mkdtempSync(join(tmpdir(), 'line-table-'));
after(() => rmSync(folder, { recursive: true, force: true }));

writeFileSync(join(folder, 'twice.h'), 'inline int twice(int x) {\n    return 2 * x;\n}\n');
writeFileSync(
  join(folder, 'main.cpp'),
  `#include "twice.h"
extern "C" __attribute__((export_name("run"))) int run(int x) {
    int y = twice(x);

    return y + twice(y);
}
`,
);

// The program compiled with flags into name.wasm.
function compiled(name, flags) {
  const wasm = join(folder, `${name}.wasm`);
  const args = ['--target=wasm32', '-O0', ...flags, '-nostdlib', '-Wl,--no-entry'];
  execFileSync(join(tools, 'clang++'), [...args, '-o', wasm, 'main.cpp'], { cwd: folder });
  return wasm;
}

// LLVM's reading: the Code section's start, and each row, { address, end, file, line, column }, end
// being where the next row of its sequence starts.
function llvmRows(wasm) {
  const sections = execFileSync(join(tools, 'llvm-objdump'), ['-h', wasm], { encoding: 'utf8' });
  const code = parseInt(/^\s*\d+ CODE\s+\S+\s+([0-9a-f]+)/m.exec(sections)[1], 16);
  const dump = execFileSync(join(tools, 'llvm-dwarfdump'), ['--debug-line', wasm], {
    encoding: 'utf8',
  });
  const files = new Map(
    [...dump.matchAll(/file_names\[\s*(\d+)\]:\s*name: (?:[^"\n]*= )?"([^"]+)"/g)].map((m) => [
      Number(m[1]),
      m[2],
    ]),
  );
  const rows = [];
  let sequence = [];
  for (const m of dump.matchAll(/^0x([0-9a-f]+)\s+(\d+)\s+(\d+)\s+(\d+)\s.*$/gm)) {
    const row = {
      address: parseInt(m[1], 16),
      line: Number(m[2]),
      column: Number(m[3]),
      file: files.get(Number(m[4])),
    };
    if (sequence.length > 0) {
      sequence.at(-1).end = row.address;
    }
    if (m[0].includes('end_sequence')) {
      rows.push(...sequence.filter((r) => r.end > r.address));
      sequence = [];
    } else {
      sequence.push(row);
    }
  }
  return { code, rows };
}

for (const dwarf of ['dwarf-4', 'dwarf-5']) {
  test(`${dwarf}: every row's file, line and column, where its code starts and ends`, () => {
    const wasm = compiled(dwarf, ['-gline-tables-only', `-g${dwarf}`]);
    const table = lineTable(readFileSync(wasm));
    const { code, rows } = llvmRows(wasm);
    assert.ok(rows.some((row) => row.file === 'twice.h'), 'a row of the header');
    assert.ok(rows.some((row) => row.line === 5), 'a row of the second call');
    assert.ok(
      rows.some((row) => row.line === 5 && row.column === 16),
      'a row of the second call at its column',
    );
    for (const { address, end, file, line, column } of rows) {
      for (const at of [address, end - 1]) {
        const found = table.lookup(code + at);
        // Named relative to the compilation's folder, as the compiler was given them.
        const path = file === 'main.cpp' ? 'main.cpp' : `./${file}`;
        assert.equal(found?.path, path, `the file at 0x${at.toString(16)}`);
        assert.equal(found.line, line, `the line at 0x${at.toString(16)}`);
        assert.equal(found.column, column, `the column at 0x${at.toString(16)}`);
      }
    }
    assert.equal(table.lookup(code + rows.at(-1).end + 1000), null, 'past the code');
  });
}

test('a module without a line table says nothing of its code', () => {
  const wasm = compiled('bare', []);
  assert.equal(lineTable(readFileSync(wasm)).lookup(100), null);
});
