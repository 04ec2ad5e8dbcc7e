// Keeps the site for use without the network, one version of it at a time. Registered when a
// page first opens its editor, it keeps every file of the site in a cache that this version of
// the site names: the compiler's files (and the containers' precompiled header and the step
// archives) as the editor first fetches them, then, once the editor asks (after its compiler
// has loaded), the rest (the index, each program's page with its code, the edit page's modules,
// workers and platform).
// Every request of the site is answered from that cache, and only what it does not hold goes to
// the network.
//
// One version's files are never mixed with another's. The build lists each file of the site
// with a digest of its bytes, and a file fetched is kept only when it is this version's: a page
// open while the site is rebuilt gets the new file from the network but never keeps it among
// the old. A new version of the site waits, as service workers do, until no page of the old one
// is open (so a page keeps the headers and the platform it started with), then takes over and
// removes the old cache. The compiler's files are in a folder that its version names.
const CACHE = '@CACHE_NAME@';
const SITE_FILES = '@SITE_FILES@'; // path from the site's root -> digest of its bytes
const COMPILER = /\/shared\/clang-[^/]+\/[^/]+$/;
// The larger precompiled header, of the standard containers, which the editor fetches only for
// a program that includes one of them, and the step archives, fetched only at the first compile
// step by step: kept then, not fetched beforehand.
const ON_DEMAND = /\/shared\/edit\/(containers|steps|steps-containers)-[0-9a-f]+\.tar$/;

const scope = new URL(self.registration.scope);
const digests = new Map(
  Object.entries(SITE_FILES).map(([path, digest]) => [new URL(path, scope).href, digest]),
);

async function digestOf(bytes) {
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...hash.slice(0, 8)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The response to keep for url, or null: a file of this version of the site, or of the
// compiler, and the file itself, not an error or a captive portal's page in place of code.
async function keepable(url, response) {
  const compiler = COMPILER.test(new URL(url).pathname);
  if ((!compiler && !digests.has(url)) || !response.ok || response.redirected) {
    return null;
  }
  if (compiler) {
    const html = (response.headers.get('Content-Type') ?? '').startsWith('text/html');
    return html ? null : response;
  }
  const bytes = await response.arrayBuffer();
  if ((await digestOf(bytes)) !== digests.get(url)) {
    return null;
  }
  return new Response(bytes, { status: response.status, headers: response.headers });
}

async function keep(cache, url, response) {
  const kept = await keepable(url, response);
  if (kept !== null) {
    await cache.put(url, kept);
  }
  return kept !== null;
}

self.addEventListener('install', (event) => {
  // The first version takes over at once; a later one waits for the pages of the one before.
  if (self.registration.active === null) {
    event.waitUntil(self.skipWaiting());
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith('console-demos-') && name !== CACHE) {
          await caches.delete(name);
        }
      }
      await self.clients.claim();
    })(),
  );
});

async function fromCache(request) {
  try {
    const cache = await caches.open(CACHE);
    return (
      (await cache.match(request)) ??
      (request.mode === 'navigate' ? await cache.match(request, { ignoreSearch: true }) : undefined)
    );
  } catch (error) {
    console.warn('the cache could not be read:', error);
    return undefined;
  }
}

async function answer(event) {
  const { request } = event;
  const kept = await fromCache(request);
  if (kept) {
    return kept;
  }
  // From the network itself, not the browser's HTTP cache, which may hold another version's.
  const response = await fetch(request, { cache: 'no-cache' });
  const copy = response.clone(); // before the page takes the body
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => keep(cache, request.url, copy))
      .catch((error) => console.warn(`${request.url} could not be kept:`, error)),
  );
  return response;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(scope.href)) {
    return;
  }
  event.respondWith(answer(event));
});

// Fetches what the cache lacks of this version of the site, but what is fetched on demand;
// resolves to the files it could not keep (none once the whole site works without the network).
async function keepTheSite() {
  const cache = await caches.open(CACHE);
  const missing = [];
  for (const url of digests.keys()) {
    if (!ON_DEMAND.test(new URL(url).pathname) && (await cache.match(url)) === undefined) {
      const response = await fetch(url, { cache: 'no-cache' }).catch(() => null);
      if (response === null || !(await keep(cache, url, response))) {
        missing.push(url);
      }
    }
  }
  return missing;
}

// { type: 'keep the site' } from a page: answered on the message's port with { missing }, or
// { error } when the cache could not be written.
self.addEventListener('message', (event) => {
  if (event.data?.type !== 'keep the site') {
    return;
  }
  event.waitUntil(
    keepTheSite().then(
      (missing) => event.ports[0]?.postMessage({ missing }),
      (error) => event.ports[0]?.postMessage({ error: String(error) }),
    ),
  );
});
