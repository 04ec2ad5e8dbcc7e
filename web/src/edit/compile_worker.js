// The page's compiler, in a module worker of its own: clang and lld as WebAssembly
// (@yowasp/clang, fetched from a versioned folder of the site), and the platform's archive:
// its headers and library for WASI, the flags every compile uses, and a precompiled header of
// all its headers, which the site's build made with this same compiler and these same flags
// (web/tools/edit_site.mjs); and, fetched the first time a program includes a standard container
// or algorithm, the archive of the larger precompiled header that holds them (pch.js).
//
// Messages in: { type: 'prepare', clang, platform, containers, warmUp } (the URLs of the
// compiler's bundle, of the platform's archive and of the larger header's, and sources to
// compile once while the learner reads);
// { type: 'compile', id, sources } (name -> text). Out: { type: 'ready' } or
// { type: 'failed', message }; { type: 'compiled', id, ok, wasm, messages }, with crashed true
// and messages one sentence when the compiler itself failed.
import {
  CONTAINERS_HEADER,
  CONTAINERS_PCH,
  PCH,
  PCH_HEADER,
  pchArguments,
  usesContainers,
} from './pch.js';
import { tree } from './tar.js';

const OUTPUT = 'program.wasm';
const CHECK_PROGRAM = '#include <platform/iostream.h>\nint main() { platform::cout << 1; }\n';

let clang = null; // the clang++ command
let platform = null; // the archive's tree: platform/ and the precompiled header beside it
let flags = null; // { compile, link }
let containersUrl = null;
let containers = null; // the larger header's archive, once a program needed it: a promise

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

// The precompiled header for sources, with the files it needs: the larger one for a program
// that includes what it holds (fetched once; a fetch that failed is tried again next time).
async function precompiled(sources, files) {
  if (!usesContainers(sources)) {
    return PCH;
  }
  containers ??= fetchBytes(containersUrl).then(tree);
  try {
    const larger = await containers;
    files[CONTAINERS_HEADER] = larger[CONTAINERS_HEADER];
    files[CONTAINERS_PCH] = larger[CONTAINERS_PCH];
    return CONTAINERS_PCH;
  } catch (error) {
    containers = null;
    console.warn('the precompiled containers could not be fetched:', error);
    return PCH;
  }
}

async function compile(sources) {
  const files = {
    platform: { include: platform.platform.include, lib: platform.platform.lib },
    [PCH_HEADER]: platform[PCH_HEADER],
    [PCH]: platform[PCH],
  };
  const pch = await precompiled(sources, files);
  const units = [];
  for (const [name, text] of Object.entries(sources)) {
    files[name] = new TextEncoder().encode(text);
    if (/\.(cpp|cc|cxx)$/.test(name)) {
      units.push(name);
    }
  }
  const args = [
    ...pchArguments(flags.compile, pch),
    ...units,
    'platform/lib/libconsole_platform.a',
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

async function prepare({ clang: clangUrl, platform: platformUrl, containers: larger, warmUp }) {
  containersUrl = larger;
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
      const { ok, wasm, messages } = await compile(data.sources);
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
