// Writes the static site: index.html with one line on what each program shows (the title of
// its guide), a page for each program with its source files highlighted beside the terminal,
// and the files all pages share (shared/). The programs' own .js and .wasm are the build's.
//
// With --wasi-platform=PREFIX (the WASI platform's headers, library and link options,
// installed), each page can also edit its program (edit_site.mjs).
//
// Usage: node make_site.mjs NODE_MODULES SITE [--wasi-platform=PREFIX]
//            PROGRAM=GUIDE:SOURCE[,SOURCE...] ...
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { writeEditSite, writeServiceWorker } from './edit_site.mjs';

const [nodeModules, site, ...rest] = process.argv.slice(2);
const options = Object.fromEntries(
  rest.filter((a) => a.startsWith('--')).map((a) => a.slice(2).split(/=(.*)/s).slice(0, 2)),
);
const programArguments = rest.filter((a) => !a.startsWith('--'));
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(nodeModules, 'package.json'));
const hljs = require('highlight.js/lib/core');
hljs.registerLanguage('cpp', require('highlight.js/lib/languages/cpp'));

const shared = {
  'xterm.mjs': require.resolve('@xterm/xterm/lib/xterm.mjs'),
  'xterm.css': require.resolve('@xterm/xterm/css/xterm.css'),
  'site.css': join(here, '../src/site.css'),
};
// The run-only page's own modules (page.js and what it imports); the terminal's line
// discipline is a folder of them.
const pageModules = [
  'emscripten_folder.js',
  'kept_sources.js',
  'link_line.js',
  'page.js',
  'run.js',
  'share.js',
  'shipped_program.js',
  'storage.js',
  'stream_budget.js',
  'stream_table.js',
  'stream_view.js',
  'theme.js',
];
for (const name of pageModules) {
  shared[name] = join(here, '../src', name);
}
for (const name of readdirSync(join(here, '../src/terminal'))) {
  shared[`terminal/${name}`] = join(here, '../src/terminal', name);
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// "operator overloading on a small value class" from the guide's first line,
// "# scalevec: operator overloading on a small value class".
function summary(guide) {
  const title = readFileSync(guide, 'utf8').split('\n')[0];
  return title.replace(/^# \w+: /, '');
}

function parse(argument) {
  const [name, rest] = argument.split('=');
  const [guide, sources] = rest.split(':');
  return { name, guide, summary: summary(guide), sources: sources.split(',') };
}

function head(title) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
<title>${escapeHtml(title)}</title>
<link rel="stylesheet" href="shared/site.css">`;
}

function indexPage(programs) {
  const items = programs
    .map(
      (p) => `<li><a href="${p.name}.html"><code>${p.name}</code></a>: ${escapeHtml(p.summary)}</li>`,
    )
    .join('\n');
  return `${head('Console demos')}
</head>
<body class="index">
<main>
<h1>Console demos</h1>
<p>Five small C++ console programs, each showing one technique of class design or of stream
input and output, running in your browser on a terminal that keeps a classic console's rules.
Pick one to run it beside its source.</p>
<ul class="programs">
${items}
</ul>
</main>
</body>
</html>
`;
}

function listing(source) {
  const code = hljs.highlight(readFileSync(source, 'utf8'), { language: 'cpp' }).value;
  return `<section class="source">
<h2>${escapeHtml(basename(source))}</h2>
<pre tabindex="0"><code class="hljs language-cpp">${code}</code></pre>
</section>`;
}

// The control that forgets the program's files is shown once it has some (page.js).
function programPage(program) {
  return `${head(`${program.name}: console demo`)}
<link rel="stylesheet" href="shared/xterm.css">
<script>
// The program's code is fetched and compiled while the terminal loads (page.js). Opened from a
// file, the page can fetch nothing and run no module, so it says where to open it instead.
if (location.protocol === 'file:') {
  addEventListener('DOMContentLoaded', () => {
    document.getElementById('end-line').textContent =
      '${program.name} runs only from a web server, as "In a browser" in the README shows';
  });
} else {
  window.programCode = WebAssembly.compileStreaming(fetch('${program.name}.wasm')).catch(() =>
    fetch('${program.name}.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
}
</script>
<script src="${program.name}.js"></script>
<script type="module" src="shared/page.js"></script>
<link rel="modulepreload" href="shared/xterm.mjs">
</head>
<body data-program="${program.name}">
<header>
<a href="index.html">Console demos</a>
<h1><code>${program.name}</code>: ${escapeHtml(program.summary)}</h1>
</header>
<main class="program">
<section class="console" aria-label="Terminal">
<div id="terminal"></div>
<p id="keys-help" class="keys-help">Keys typed in the terminal go to the program. To leave the
terminal, press <kbd>Escape</kbd>, then <kbd>Tab</kbd> (or <kbd>Shift</kbd>+<kbd>Tab</kbd>);
<kbd>Escape</kbd> then any other key reaches the program.</p>
<p id="terminal-program">The terminal runs ${program.name} as shipped.</p>
<p class="controls"><span id="end-line" role="status">${program.name} is loading</span>
<button id="run-again" type="button" disabled>Run again</button>
<button id="forget" type="button" hidden></button>
<button id="edit" type="button" hidden>Edit</button></p>
<p id="cannot-edit" hidden>Changing the program here needs a browser that runs what it compiles
with JavaScript Promise Integration: Chrome or Edge 137 or later, Firefox 153 or later, or Safari 27
or later.</p>
</section>
<section class="listing" aria-label="Source files">
${program.sources.map(listing).join('\n')}
</section>
</main>
</body>
</html>
`;
}

const programs = programArguments.map(parse);
mkdirSync(join(site, 'shared', 'terminal'), { recursive: true });
for (const [name, from] of Object.entries(shared)) {
  copyFileSync(from, join(site, 'shared', name));
}
writeFileSync(join(site, 'index.html'), indexPage(programs));
for (const program of programs) {
  writeFileSync(join(site, `${program.name}.html`), programPage(program));
}
if (options['wasi-platform']) {
  await writeEditSite({
    nodeModules,
    site,
    programs,
    wasiPlatform: options['wasi-platform'],
  });
  writeServiceWorker(site);
}
