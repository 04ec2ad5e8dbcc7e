// Runs a test program built on the WASI half under node's WASI, as CTest runs a program on the
// system it was built for: its arguments, the current folder as its folder, the system's folders
// by their own paths (a fuzz target's seed inputs, wherever the tree is, /tmp included) and a
// fresh temporary folder as its TMPDIR, by its own path too, the process's standard descriptors
// as its own, and its exit status as the process's.
//
// Usage: node run_table.mjs PROGRAM.wasm [ARGUMENT...]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WASI } from 'node:wasi';

const [file, ...args] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wasi-tables-'));
const wasi = new WASI({ version: 'preview1', args: [path.basename(file), ...args],
                        env: { TMPDIR: scratch }, preopens: { '.': '.', '/': '/' },
                        returnOnExit: true });
const module = await WebAssembly.compile(fs.readFileSync(file));
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi.wasiImport,
  console: { take_key: () => 29 },  // no terminal to take a key from: EIO
});
try {
  process.exitCode = wasi.start(instance);
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
