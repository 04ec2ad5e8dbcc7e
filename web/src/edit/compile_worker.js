// The page's compiler, in a module worker of its own: clang and lld as WebAssembly
// (@yowasp/clang, fetched from a versioned folder of the site), the platform's headers and
// library for WASI, and a precompiled header of those headers, made here with exactly the
// flags every compile then uses and kept in the browser's cache for the next visit.
//
// Messages in: { type: 'prepare', clang, platform, warmUp, pchOnly } (the URLs of the
// compiler's bundle and of the platform's archive, sources to compile once while the learner
// reads, and whether to make the precompiled header alone: see prepare);
// { type: 'compile', id, sources } (name -> text). Out: { type: 'ready' } or
// { type: 'failed', message }; { type: 'compiled', id, ok, wasm, messages }.
import { tree } from './tar.js';

const PCH_HEADER = 'platform_all.h';
const PCH = `${PCH_HEADER}.pch`;
const OUTPUT = 'program.wasm';

let clang = null; // the clang++ command
let platform = null; // { include, lib, flags }
let pch = null;
let pchHeader = null; // the header the precompiled one was made from, which it refers to

function asBytes(text) {
  return new TextEncoder().encode(text);
}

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

function platformFiles() {
  return { platform: { include: platform.include, lib: platform.lib } };
}

// Every public header of the platform, precompiled.
async function makePch() {
  const made = await run([...platform.flags.compile, '-x', 'c++-header', PCH_HEADER, '-o', PCH], {
    ...platformFiles(),
    [PCH_HEADER]: pchHeader,
  });
  if (!made.ok) {
    throw new Error(`the platform's headers did not compile:\n${made.messages}`);
  }
  return made.files[PCH];
}

// The browser's cache of precompiled headers; a header is only valid for one compiler and one
// platform, which its key names.
async function pchCache() {
  return typeof caches === 'undefined' ? null : caches.open('console-demos-pch');
}

async function cachedPch(key) {
  const found = await (await pchCache())?.match(key);
  return found ? new Uint8Array(await found.arrayBuffer()) : null;
}

async function compile(sources) {
  const files = { ...platformFiles(), [PCH_HEADER]: pchHeader, [PCH]: pch };
  const units = [];
  for (const [name, text] of Object.entries(sources)) {
    files[name] = asBytes(text);
    if (/\.(cpp|cc|cxx)$/.test(name)) {
      units.push(name);
    }
  }
  const args = [
    ...platform.flags.compile,
    '-include-pch',
    PCH,
    ...units,
    'platform/lib/libconsole_platform.a',
    ...platform.flags.link,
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

async function loadCompiler(clangUrl, platformUrl) {
  const [compiler, archive] = await Promise.all([import(clangUrl), fetchBytes(platformUrl)]);
  clang = compiler.commands['clang++'];
  await clang(null, {}, { fetchProgress: () => {} }); // the compiler's own files, fetched quietly
  const files = tree(archive);
  platform = {
    include: files.platform.include,
    lib: files.platform.lib,
    flags: JSON.parse(new TextDecoder().decode(files.platform['flags.json'])),
  };
  const names = Object.keys(platform.include.platform).filter((name) => name.endsWith('.h'));
  pchHeader = asBytes(names.map((name) => `#include <platform/${name}>\n`).join(''));
}

// With pchOnly, makes the precompiled header when the cache lacks it, and nothing else: the
// page runs that in a worker of its own, ended afterwards, so that the memory of that compile
// is given back before the compiles of the learner's program begin. Otherwise loads the
// compiler, takes the header from the cache (or makes it) and compiles warmUp once.
async function prepare({ clang: clangUrl, platform: platformUrl, warmUp, pchOnly }) {
  const key = new URL(`pch/${encodeURIComponent(clangUrl)}/${platformUrl}`, location.href).href;
  if (pchOnly && (await cachedPch(key)) !== null) {
    return;
  }
  await loadCompiler(clangUrl, platformUrl);
  pch = await cachedPch(key);
  if (pch === null) {
    pch = await makePch();
    await (await pchCache())?.put(key, new Response(pch));
  }
  if (!pchOnly) {
    await compile(warmUp);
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
      postMessage({
        type: 'compiled',
        id: data.id,
        ok: false,
        messages: String(error?.stack ?? error),
      });
    }
  }
};
