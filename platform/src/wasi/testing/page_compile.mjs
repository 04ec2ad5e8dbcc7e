// A program compiled as the edit page compiles one, with the machine's clang 22 in place of the
// page's own: the page's flags, the installed WASI platform's headers, its library and its link
// options, and for the step mode -O0, line tables and PLATFORM_STREAM_STEPS with the step
// library. The environment names the tools: DEMO_CLANG (clang++-22), DEMO_WASI_SYSROOT and
// DEMO_WASI_PLATFORM (the installed prefix), as the web build's tests and benchmarks set them.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// Compiles source (a file) into wasm (a file), with the step library when steps, else with the
// platform's own at optimisation (-O1, the page's); throws with the compiler's messages.
export function compileAsThePage(source, wasm, { steps = false, optimisation = '-O1' } = {}) {
  const prefix = process.env.DEMO_WASI_PLATFORM;
  const linkOptions = readFileSync(join(prefix, 'lib/console_platform_link_options.txt'), 'utf8')
    .split(';')
    .filter((option) => option !== '');
  const mode = steps
    ? ['-O0', '-gline-tables-only', '-DPLATFORM_STREAM_STEPS']
    : [optimisation];
  const compile = spawnSync(
    process.env.DEMO_CLANG,
    [
      '--target=wasm32-wasip1',
      `--sysroot=${process.env.DEMO_WASI_SYSROOT}`,
      '-std=c++20',
      '-fwasm-exceptions',
      ...mode,
      '-Wall',
      '-Wextra',
      '-Werror',
      `-I${join(prefix, 'include')}`,
      source,
      `-L${join(prefix, 'lib')}`,
      steps ? '-lconsole_platform_steps' : '-lconsole_platform',
      ...linkOptions,
      '-o',
      wasm,
    ],
    { encoding: 'utf8' },
  );
  if (compile.status !== 0) {
    throw new Error(`${source} did not compile:\n${compile.stderr}`);
  }
}
