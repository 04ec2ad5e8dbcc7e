// The edit page's files of the site (web/src/edit.js): its modules and workers, the editor
// bundled into one module, the page's compiler in a folder named by its version, the platform's
// WASI headers and library in an archive named by its content (and apart, fetched only when a
// program needs them, the containers' precompiled header and the step variant's archives), the
// service worker that keeps them, and for each program its shipped sources, the guide in the
// page (the page's own "Changing the program" with its exercises, web/guides/, and the guide's
// "Where to look" and sessions) and the guide's sample sessions (edit/<program>.json).
import { createHash } from 'node:crypto';
import {
  copyFileSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import {
  CONTAINERS_HEADER,
  CONTAINERS_PCH,
  containersHeaderText,
  makePchArguments,
  PCH,
  PCH_HEADER,
  pchHeaderText,
  stepFlags,
  STEPS_CONTAINERS_PCH,
  STEPS_LIBRARY,
  STEPS_PCH,
} from '../src/edit/pch.js';
import { sessions } from '../src/edit/sessions.js';
import { archive, entries, join as joinBytes } from '../src/edit/tar.js';
import { exercises, section, toHtml } from './guide_html.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = (name) => join(here, '../src/edit', name);

// The flags of every compile in the page, the precompiled header's too: the platform's
// library is C++20 with WebAssembly exceptions, as its C++ runtime is (web/runtime/), and
// clang's own messages are wanted plain, without colours, with the excerpt and its caret.
const COMPILE_FLAGS = [
  '-fno-color-diagnostics',
  '-std=c++20',
  '-fwasm-exceptions',
  '-O1',
  '-Wall',
  '-Wextra',
  '-Iplatform/include',
];

// What the compiler's resources hold that a program for wasm32-wasip1 on this platform never
// reads: other targets' headers, the C++03 headers and modules of libc++, and libraries that
// nothing links: the C++ libraries without exceptions, whose place the platform's runtime
// takes, and of the C library's optional parts all but long double in printf and scanf.
const UNUSED = [
  /^share(\/|$)/,
  /^include\/c\+\+\/v1\/__cxx03(\/|$)/,
  /^include\/(cuda_wrappers|hlsl|openmp_wrappers|ppc_wrappers|llvm_libc_wrappers|llvm_offload_wrappers|orc|profile|sanitizer|fuzzer|xray)(\/|$)/,
  /^include\/[^/]*intrin[^/]*\.h$/,
  /^include\/(altivec|arm_|arm64|armintr|hexagon|hvx|riscv|sifive|andes|opencl|amdgpu|__clang_cuda|__clang_hip|__clang_spirv|__wmmintrin|nvptx|gpuintrin|s390)/,
  /^lib\/wasm32-wasip1\/libc\+\+(abi)?\.a$/,
  /^lib\/wasm32-wasip1\/(libc-printscan-no-floating-point|libcrypt|libresolv|libutil|libxnet|libc\+\+experimental|libwasi-emulated|libsetjmp|crt1-reactor)/,
  /^lib\/wasm32-unknown-wasip1\/libclang_rt\.profile/,
];

function trimmedResources(tarFile) {
  const kept = [];
  for (const entry of entries(new Uint8Array(readFileSync(tarFile)))) {
    if (!UNUSED.some((pattern) => pattern.test(entry.name))) {
      kept.push(entry.block);
    }
  }
  return joinBytes([...kept, new Uint8Array(1024)]);
}

function filesUnder(folder, prefix = '') {
  const found = [];
  for (const item of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, item.name);
    if (item.isDirectory() || (item.isSymbolicLink() && statSync(path).isDirectory())) {
      found.push(...filesUnder(path, `${prefix}${item.name}/`));
    } else {
      found.push([`${prefix}${item.name}`, path]);
    }
  }
  return found.sort(([one], [two]) => (one < two ? -1 : 1));
}

// Precompiles header (made of files, a tree) into pch with the page's own compiler (the site's
// copy, run here under node) and flags, the page's or its step flags, as every compile in the
// page then uses it.
async function precompile(commands, header, files, flags = COMPILE_FLAGS, pch = `${header}.pch`) {
  let messages = '';
  const made = await commands['clang++'](makePchArguments(flags, header, pch), files, {
    fetchProgress: () => {},
    stderr: (bytes) => (messages += bytes ? new TextDecoder().decode(bytes) : ''),
  }).catch((error) => {
    throw new Error(`${pch} did not precompile:\n${messages}${error}`);
  });
  return made[pch];
}

// The platform for the page: its public headers, its library and the C++ runtime it links, the
// flags to use them with (the runtime found beside the library), and the precompiled header of
// its headers; and apart, the larger precompiled header with the standard containers and
// algorithms, which only a program that includes them fetches; and the step variant's library
// and precompiled header, which only a step compile fetches, with apart the larger header made
// with the step flags. Resolves to { platform, containers, steps, stepsContainers }, four
// archives.
async function platformArchives(prefix, clangBundle) {
  const linkOptions = readFileSync(join(prefix, 'lib/console_platform_link_options.txt'), 'utf8')
    .split(';')
    .filter((option) => option !== '');
  const files = filesUnder(join(prefix, 'include')).map(([name, path]) => [
    `platform/include/${name}`,
    new Uint8Array(readFileSync(path)),
  ]);
  for (const name of ['libconsole_platform.a', 'libc++.a', 'libc++abi.a', 'libunwind.a']) {
    files.push([`platform/lib/${name}`, new Uint8Array(readFileSync(join(prefix, 'lib', name)))]);
  }
  const flags = { compile: COMPILE_FLAGS, link: ['-Lplatform/lib', ...linkOptions] };
  files.push(['platform/flags.json', new TextEncoder().encode(JSON.stringify(flags))]);

  const headers = readdirSync(join(prefix, 'include/platform'));
  const header = new TextEncoder().encode(pchHeaderText(headers));
  const include = {};
  for (const [name, bytes] of files) {
    if (name.startsWith('platform/include/')) {
      let folder = include;
      const parts = name.slice('platform/include/'.length).split('/');
      for (const part of parts.slice(0, -1)) {
        folder = folder[part] ??= {};
      }
      folder[parts[parts.length - 1]] = bytes;
    }
  }
  const { commands } = await import(pathToFileURL(clangBundle).href);
  const tree = { platform: { include }, [PCH_HEADER]: header };
  files.push([PCH_HEADER, header], [PCH, await precompile(commands, PCH_HEADER, tree)]);
  const containersHeader = new TextEncoder().encode(containersHeaderText());
  tree[CONTAINERS_HEADER] = containersHeader;
  const containers = await precompile(commands, CONTAINERS_HEADER, tree);
  const steps = stepFlags(COMPILE_FLAGS);
  const stepsLibrary = new Uint8Array(readFileSync(join(prefix, 'lib', STEPS_LIBRARY)));
  return {
    platform: archive(files),
    containers: archive([
      [CONTAINERS_HEADER, containersHeader],
      [CONTAINERS_PCH, containers],
    ]),
    steps: archive([
      [`platform/lib/${STEPS_LIBRARY}`, stepsLibrary],
      [STEPS_PCH, await precompile(commands, PCH_HEADER, tree, steps, STEPS_PCH)],
    ]),
    stepsContainers: archive([
      [CONTAINERS_HEADER, containersHeader],
      [
        STEPS_CONTAINERS_PCH,
        await precompile(commands, CONTAINERS_HEADER, tree, steps, STEPS_CONTAINERS_PCH),
      ],
    ]),
  };
}

// The guide in the page: the page's own "Changing the program" (web/guides/), with its
// exercises, then the program's guide's "Where to look" and its sample sessions.
function pageGuide(program) {
  const own = readFileSync(join(here, '../guides', `${program.name}.md`), 'utf8');
  const guide = readFileSync(program.guide, 'utf8');
  const part = (title, markdown) =>
    markdown === '' ? '' : `<h2>${title}</h2>\n${toHtml(markdown)}`;
  return {
    html: [
      part('Changing the program', section(own, 'Changing the program')),
      part('Where to look', section(guide, 'Where to look')),
      part('Sessions', section(guide, 'Sessions')),
    ].join('\n'),
    exercises: exercises(own),
  };
}

// What the page cannot do that a build elsewhere does (platform/README.md says the same).
const LIMITS = `In the page the program is compiled for WASI and runs in your browser. There,
<code>system</code> knows only the console's own commands (<code>cls</code>, <code>clear</code> and
<code>pause</code>); a recursion deeper than about 15,000 calls fills the program's stack; the program
has at most 256 MiB of memory. Files have no permission bits, owners or symbolic links there; a
run's files are stored when it closes them and when it ends.`;

function hashOf(bytes) {
  return createHash('sha256').update(bytes).digest('hex').slice(0, 16);
}

// Removes what an earlier build left of other versions: entries of folder whose names match
// pattern, but keep.
function removeOthers(folder, pattern, keep) {
  for (const name of readdirSync(folder)) {
    if (pattern.test(name) && name !== keep) {
      rmSync(join(folder, name), { recursive: true, force: true });
    }
  }
}

export async function writeEditSite({ nodeModules, site, programs, wasiPlatform }) {
  const require = createRequire(join(nodeModules, 'package.json'));
  const shared = join(site, 'shared');
  const edit = join(shared, 'edit');
  mkdirSync(join(edit, 'wasi_shim'), { recursive: true });
  mkdirSync(join(site, 'edit'), { recursive: true });

  copyFileSync(join(here, '../src/edit.js'), join(shared, 'edit.js'));
  // Every module of the edit page but the editor, bundled below, and the service worker, which
  // the site's root serves.
  for (const name of readdirSync(join(here, '../src/edit'))) {
    if (name.endsWith('.js') && name !== 'editor.js' && name !== 'service_worker.js') {
      copyFileSync(source(name), join(edit, name));
    }
  }
  const shim = join(nodeModules, '@bjorn3/browser_wasi_shim/dist');
  for (const name of readdirSync(shim).filter((name) => name.endsWith('.js'))) {
    copyFileSync(join(shim, name), join(edit, 'wasi_shim', name));
  }
  require('esbuild').buildSync({
    entryPoints: [source('editor.js')],
    bundle: true,
    format: 'esm',
    minify: true,
    legalComments: 'none',
    nodePaths: [nodeModules],
    outfile: join(edit, 'editor.mjs'),
    logLevel: 'warning',
  });

  // The compiler, in a folder that its version names: a new version is a new URL.
  const clangPackage = join(nodeModules, '@yowasp/clang');
  const clangVersion = JSON.parse(readFileSync(join(clangPackage, 'package.json'), 'utf8')).version;
  const clangFolder = `clang-${clangVersion}`;
  mkdirSync(join(shared, clangFolder), { recursive: true });
  for (const name of readdirSync(join(clangPackage, 'gen'))) {
    if (name.endsWith('.wasm') || name === 'bundle.js') {
      copyFileSync(join(clangPackage, 'gen', name), join(shared, clangFolder, name));
    }
  }
  writeFileSync(
    join(shared, clangFolder, 'llvm-resources.tar'),
    trimmedResources(join(clangPackage, 'gen', 'llvm-resources.tar')),
  );

  removeOthers(shared, /^clang-/, clangFolder);
  const archives = await platformArchives(wasiPlatform, join(shared, clangFolder, 'bundle.js'));
  // Each archive under a name its content gives, the earlier builds' removed.
  const names = {};
  for (const [key, prefix] of [
    ['platform', 'platform'],
    ['containers', 'containers'],
    ['steps', 'steps'],
    ['stepsContainers', 'steps-containers'],
  ]) {
    names[key] = `${prefix}-${hashOf(archives[key])}.tar`;
    writeFileSync(join(edit, names[key]), archives[key]);
    removeOthers(edit, new RegExp(`^${prefix}-[0-9a-f]+\\.tar$`), names[key]);
  }

  for (const program of programs) {
    const guide = pageGuide(program);
    const manifest = {
      clang: `shared/${clangFolder}/bundle.js`,
      platform: `shared/edit/${names.platform}`,
      containers: `shared/edit/${names.containers}`,
      steps: `shared/edit/${names.steps}`,
      stepsContainers: `shared/edit/${names.stepsContainers}`,
      sources: Object.fromEntries(
        program.sources.map((path) => [basename(path), readFileSync(path, 'utf8')]),
      ),
      guide: guide.html,
      exercises: guide.exercises,
      limits: LIMITS,
      sessions: sessions(readFileSync(program.guide, 'utf8')),
    };
    writeFileSync(join(site, 'edit', `${program.name}.json`), JSON.stringify(manifest));
  }
}

// The service worker at the site's root, written once every other file of the site is there:
// it lists each file with a digest of its bytes (the site's folder URL as index.html), but
// itself and the compiler, whose folder its version names; its cache is named by a digest of
// them all, so that any change of the site is a new version.
export function writeServiceWorker(site) {
  const files = {};
  const version = createHash('sha256');
  for (const [name, path] of filesUnder(site)) {
    if (name === 'service_worker.js') {
      continue;
    }
    const bytes = readFileSync(path);
    version.update(name).update('\0').update(bytes).update('\0');
    if (!name.startsWith('shared/clang-')) {
      files[name] = createHash('sha256').update(bytes).digest('hex').slice(0, 16);
    }
  }
  files['./'] = files['index.html'];
  const cacheName = `console-demos-${version.digest('hex').slice(0, 16)}`;
  const worker = readFileSync(source('service_worker.js'), 'utf8')
    .replace('@CACHE_NAME@', () => cacheName)
    .replace("'@SITE_FILES@'", () => JSON.stringify(files));
  writeFileSync(join(site, 'service_worker.js'), worker);
}
