// The precompiled header of the platform: one header that includes every public header of the
// platform, compiled with the page's own flags. The site's build makes it (edit_site.mjs), and
// every compile in the page uses it (compile_worker.js); both take the names and the arguments
// from here, so that the two compiles see the same flags and the same paths.
export const PCH_HEADER = 'platform_all.h';
export const PCH = `${PCH_HEADER}.pch`;

// The header's text, for the platform's public headers (their names in platform/).
export function pchHeaderText(names) {
  return names
    .filter((name) => name.endsWith('.h'))
    .sort()
    .map((name) => `#include <platform/${name}>\n`)
    .join('');
}

// The arguments that make the header, and those that use it, from the page's compile flags.
export function makePchArguments(compileFlags) {
  return [...compileFlags, '-x', 'c++-header', PCH_HEADER, '-o', PCH];
}

export function pchArguments(compileFlags) {
  return [...compileFlags, '-include-pch', PCH];
}
