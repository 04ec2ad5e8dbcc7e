// Runs a program built on the WASI half under node's WASI as a shell would run it: its name and
// arguments, the current folder as its folder, the process's standard descriptors as its own,
// and its exit status as the process's. The key wait (console.take_key) takes one byte of
// standard input.
//
// Usage: node run_wasi.mjs PROGRAM.wasm NAME [ARGUMENT...]
import fs from 'node:fs';
import { WASI } from 'node:wasi';

const [file, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args, env: {}, preopens: { '.': '.' },
                        returnOnExit: true });
const WASI_EIO = 29;
const console_imports = {
  take_key() {
    try {
      return fs.readSync(0, Buffer.alloc(1)) === 1 ? 0 : WASI_EIO;
    } catch {
      return WASI_EIO;
    }
  },
};
const module = await WebAssembly.compile(fs.readFileSync(file));
const instance = await WebAssembly.instantiate(
    module, { wasi_snapshot_preview1: wasi.wasiImport, console: console_imports });
try {
  process.exitCode = wasi.start(instance);
} catch (error) {
  if (!(error instanceof WebAssembly.RuntimeError)) {
    throw error;
  }
  process.exitCode = 134;
}
