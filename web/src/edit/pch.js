// The precompiled headers of the page's compiles: one header that includes every public header
// of the platform, and a larger one that includes the standard containers, strings and
// algorithms too, each compiled with the page's own flags. The site's build makes them
// (edit_site.mjs), and every compile in the page uses one (compile_worker.js): the larger one,
// fetched at its first use, for a program that includes one of the standard headers it holds,
// since parsing those is most of such a compile. Both sides take the names and the arguments
// from here, so that the two compiles see the same flags and the same paths.
export const PCH_HEADER = 'platform_all.h';
export const PCH = `${PCH_HEADER}.pch`;
export const CONTAINERS_HEADER = 'platform_containers.h';
export const CONTAINERS_PCH = `${CONTAINERS_HEADER}.pch`;

// The platform's headers that bring standard ones of the larger header's (the string streams
// bring <string>): in the larger header, not in the platform's, which they would make ten times
// the size for every program.
export const PLATFORM_CONTAINER_HEADERS = ['platform/sstream.h'];

// The standard headers that the larger header holds.
export const CONTAINER_HEADERS = [
  'algorithm',
  'array',
  'deque',
  'functional',
  'iterator',
  'list',
  'map',
  'memory',
  'numeric',
  'queue',
  'set',
  'stack',
  'string',
  'unordered_map',
  'unordered_set',
  'utility',
  'vector',
];

// Whether a program (name -> text) includes one of the standard headers the larger one holds.
export function usesContainers(sources) {
  const include = /^\s*#\s*include\s*<([\w./]+)>/gm;
  return Object.values(sources).some((text) =>
    [...text.matchAll(include)].some(
      (m) => CONTAINER_HEADERS.includes(m[1]) || PLATFORM_CONTAINER_HEADERS.includes(m[1]),
    ),
  );
}

// The larger header's text: the platform's header, then the standard ones.
export function containersHeaderText() {
  const names = [...PLATFORM_CONTAINER_HEADERS, ...CONTAINER_HEADERS];
  return `#include "${PCH_HEADER}"\n` + names.map((name) => `#include <${name}>\n`).join('');
}

// The header's text, for the platform's public headers (their names in platform/), but those
// that the larger header holds.
export function pchHeaderText(names) {
  return names
    .filter((name) => name.endsWith('.h'))
    .filter((name) => !PLATFORM_CONTAINER_HEADERS.includes(`platform/${name}`))
    .sort()
    .map((name) => `#include <platform/${name}>\n`)
    .join('');
}

// The arguments that make the header, and those that use it, from the page's compile flags.
export function makePchArguments(compileFlags, header = PCH_HEADER, pch = `${header}.pch`) {
  return [...compileFlags, '-x', 'c++-header', header, '-o', pch];
}

export function pchArguments(compileFlags, pch = PCH) {
  return [...compileFlags, '-include-pch', pch];
}

// Step by step, the program is compiled against the platform's step variant, which reports each
// stream operation to the page, with its own library and precompiled headers (the step
// archive, fetched at the first step compile). At -O0 the headers' inline functions stay
// functions of their own, so that a report's caller is the learner's line, which the line
// table (-gline-tables-only) names.
export const STEPS_LIBRARY = 'libconsole_platform_steps.a';
export const STEPS_PCH = `${PCH_HEADER}.steps.pch`;
export const STEPS_CONTAINERS_PCH = `${CONTAINERS_HEADER}.steps.pch`;

export function stepFlags(compileFlags) {
  return [
    ...compileFlags.map((flag) => (flag === '-O1' ? '-O0' : flag)),
    '-gline-tables-only',
    '-DPLATFORM_STREAM_STEPS',
  ];
}
