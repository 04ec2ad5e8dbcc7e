// The page's compiler, in a module worker of its own: clang and lld as WebAssembly
// (@yowasp/clang, fetched from a versioned folder of the site), and the platform's archive:
// its headers and library for WASI, the flags every compile uses, and a precompiled header of
// all its headers, which the site's build made with this same compiler and these same flags
// (web/tools/edit_site.mjs); and, fetched the first time a program includes a standard container
// or algorithm, the archive of the larger precompiled header that holds them (pch.js); and,
// fetched at the first compile step by step, the step archive (the platform's step variant
// and its precompiled header, made with the step flags), with its larger header apart.
//
// Messages in: { type: 'prepare', clang, platform, containers, steps, stepsContainers, warmUp }
// (the URLs of the compiler's bundle, of the platform's archive, of the larger header's and of
// the step archives, and sources to compile once while the learner reads);
// { type: 'compile', id, sources, steps } (name -> text; steps true for the step variant). Out:
// { type: 'ready' } or { type: 'failed', message }; { type: 'compiled', id, ok, wasm, messages },
// with crashed true and messages one sentence when the compiler itself failed. The last
// program of each variant is kept: the same sources compile to it again at once.
import {
  CONTAINERS_HEADER,
  CONTAINERS_PCH,
  PCH,
  PCH_HEADER,
  pchArguments,
  stepFlags,
  STEPS_CONTAINERS_PCH,
  STEPS_LIBRARY,
  STEPS_PCH,
  usesContainers,
} from './pch.js';
import { tree } from './tar.js';

const OUTPUT = 'program.wasm';
const CHECK_PROGRAM = '#include <platform/iostream.h>\nint main() { platform::cout << 1; }\n';

let clang = null; // the clang++ command
let platform = null; // the archive's tree: platform/ and the precompiled header beside it
let flags = null; // { compile, link }
let urls = null; // { containers, steps, stepsContainers }: the archives fetched when needed
const fetched = new Map(); // url -> the archive's tree, once a program needed it: a promise
const lastCompiled = new Map(); // variant -> { key, result }

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`${url}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

// Runs clang++ on files (a tree); resolves to { ok, files, messages }, messages being what it
// wrote on standard error.
async function run(args, files) {
  let messages = '';
  const decoder = new TextDecoder();
  const stderr = (bytes) => {
    if (bytes) {
      messages += decoder.decode(bytes, { stream: true });
    }
  };
  try {
    const output = await clang(args, files, { stderr, stdout: stderr, fetchProgress: () => {} });
    return { ok: true, files: output, messages };
  } catch (error) {
    if (error.code === undefined) {
      throw error; // not clang's exit: the compiler itself failed
    }
    return { ok: false, files: error.files ?? {}, messages };
  }
}

// An archive fetched once, when a program first needs it; a fetch that failed is tried again
// next time.
async function archiveAt(url) {
  if (!fetched.has(url)) {
    fetched.set(url, fetchBytes(url).then(tree));
  }
  try {
    return await fetched.get(url);
  } catch (error) {
    fetched.delete(url);
    throw error;
  }
}

// The precompiled header for sources, with the files it needs: the larger one for a program
// that includes what it holds; without it, when it could not be fetched, the program still
// compiles, only slower.
async function precompiled(sources, files) {
  if (!usesContainers(sources)) {
    return PCH;
  }
  try {
    const larger = await archiveAt(urls.containers);
    files[CONTAINERS_HEADER] = larger[CONTAINERS_HEADER];
    files[CONTAINERS_PCH] = larger[CONTAINERS_PCH];
    return CONTAINERS_PCH;
  } catch (error) {
    console.warn('the precompiled containers could not be fetched:', error);
    return PCH;
  }
}

// The same for a step compile: the step archive's library and headers, which it cannot do
// without; resolves to null when they could not be fetched.
async function precompiledSteps(sources, files) {
  try {
    return await stepsArchives(sources, files);
  } catch (error) {
    console.warn('the step variant could not be fetched:', error);
    return null;
  }
}

async function stepsArchives(sources, files) {
  const steps = await archiveAt(urls.steps);
  const library = steps.platform.lib[STEPS_LIBRARY];
  files.platform.lib = { ...files.platform.lib, [STEPS_LIBRARY]: library };
  if (!usesContainers(sources)) {
    files[STEPS_PCH] = steps[STEPS_PCH];
    return STEPS_PCH;
  }
  const larger = await archiveAt(urls.stepsContainers);
  files[CONTAINERS_HEADER] = larger[CONTAINERS_HEADER];
  files[STEPS_CONTAINERS_PCH] = larger[STEPS_CONTAINERS_PCH];
  return STEPS_CONTAINERS_PCH;
}

// The last program of the variant again, when its sources are the same.
async function compile(sources, steps = false) {
  const key = JSON.stringify(Object.entries(sources));
  const last = lastCompiled.get(steps);
  if (last?.key === key) {
    return last.result;
  }
  const result = await compileNow(sources, steps);
  if (result.kept !== false) {
    // A copy of the program's bytes alone: the compiler's output may be a view of far more.
    lastCompiled.set(steps, { key, result: { ...result, wasm: result.wasm?.slice() } });
  }
  return result;
}

async function compileNow(sources, steps) {
  const files = {
    platform: { include: platform.platform.include, lib: platform.platform.lib },
    [PCH_HEADER]: platform[PCH_HEADER],
    [PCH]: platform[PCH],
  };
  const pch = steps ? await precompiledSteps(sources, files) : await precompiled(sources, files);
  if (pch === null) {
    const messages = 'The step variant of the platform could not be fetched; Run tries again.';
    return { ok: false, wasm: undefined, messages, kept: false };
  }
  const units = [];
  for (const [name, text] of Object.entries(sources)) {
    files[name] = new TextEncoder().encode(text);
    if (/\.(cpp|cc|cxx)$/.test(name)) {
      units.push(name);
    }
  }
  const args = [
    ...pchArguments(steps ? stepFlags(flags.compile) : flags.compile, pch),
    ...units,
    `platform/lib/${steps ? STEPS_LIBRARY : 'libconsole_platform.a'}`,
    ...flags.link,
    '-o',
    OUTPUT,
  ];
  const result = await run(args, files);
  return {
    ok: result.ok && result.files[OUTPUT] !== undefined,
    wasm: result.files[OUTPUT],
    messages: result.messages,
  };
}

async function prepare({ clang: clangUrl, platform: platformUrl, warmUp, ...later }) {
  const { containers, steps, stepsContainers } = later;
  urls = { containers, steps, stepsContainers };
  const [compiler, archive] = await Promise.all([import(clangUrl), fetchBytes(platformUrl)]);
  clang = compiler.commands['clang++'];
  await clang(null, {}, { fetchProgress: () => {} }); // the compiler's own files, fetched quietly
  platform = tree(archive);
  flags = JSON.parse(new TextDecoder().decode(platform.platform['flags.json']));
  // A warm-up that does not compile may be the learner's mistake; a one-line program that does
  // not is the compiler's or the platform's, which the page then fetches anew.
  if (!(await compile(warmUp)).ok) {
    const check = await compile({ 'main.cpp': CHECK_PROGRAM });
    if (!check.ok) {
      throw new Error(`the compiler could not compile a one-line program:\n${check.messages}`);
    }
  }
}

self.onmessage = async ({ data }) => {
  if (data.type === 'prepare') {
    try {
      await prepare(data);
      postMessage({ type: 'ready' });
    } catch (error) {
      postMessage({ type: 'failed', message: String(error?.stack ?? error) });
    }
  } else if (data.type === 'compile') {
    try {
      const { ok, wasm, messages } = await compile(data.sources, data.steps === true);
      const code = wasm ? wasm.slice() : undefined;
      postMessage(
        { type: 'compiled', id: data.id, ok, wasm: code, messages },
        code ? [code.buffer] : [],
      );
    } catch (error) {
      // Not clang's exit: the compiler itself broke down (a trap, its memory exhausted).
      console.error('the compiler failed:', error);
      postMessage({
        type: 'compiled',
        id: data.id,
        ok: false,
        crashed: true,
        messages: `The compiler stopped working (${error?.message ?? error}); Run starts it again.`,
      });
    }
  }
};
