// Keeps the page's compiler and the platform's WASI files, which the edit page fetches from
// URLs that name their version: served from this worker's cache once fetched, never fetched
// again. Everything else goes to the network as it would without the worker. A new version of
// the site brings a new cache name; the old caches are removed when it takes over.
const CACHE = '@CACHE_NAME@';
const KEPT = [
  /\/shared\/clang-[^/]+\//,
  /\/shared\/edit\/(platform|containers)-[0-9a-f]+\.tar$/,
];

self.addEventListener('install', () => self.skipWaiting());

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

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || !KEPT.some((pattern) => pattern.test(url.pathname))) {
    return;
  }
  event.respondWith(
    (async () => {
      // The cache is a help, never a failure: when it cannot answer, the network does.
      try {
        const kept = await (await caches.open(CACHE)).match(event.request);
        if (kept) {
          return kept;
        }
      } catch (error) {
        console.warn('the compiler cache could not be read:', error);
      }
      const response = await fetch(event.request);
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(
          caches
            .open(CACHE)
            .then((cache) => cache.put(event.request, copy))
            .catch((error) => console.warn('the compiler could not be kept:', error)),
        );
      }
      return response;
    })(),
  );
});
