// The edit page's client of the compiler worker (compile_worker.js): it starts the worker
// once the service worker keeps what the worker fetches, and answers one compile at a time, in
// order.

// The service worker keeps the compiler's files; the compiler is fetched once the page is
// under its control, so that the first visit fills the cache. Without one (a host the browser
// does not trust), the browser's own cache serves.
export async function underServiceWorker() {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  try {
    await navigator.serviceWorker.register('service_worker.js', { scope: './' });
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
        setTimeout(resolve, 2000);
      });
    }
  } catch (error) {
    console.warn('no service worker keeps the compiler:', error);
  }
}

function compilerWorker() {
  return new Worker(new URL('./compile_worker.js', import.meta.url), { type: 'module' });
}

// The compiler's files and the platform's archives.
const COMPILER_FILES =
  /\/shared\/clang-[^/]+\/|\/shared\/edit\/(platform|steps|(steps-)?containers)-[0-9a-f]+\.tar$/;

// The site's caches (the service worker's, one for each version of the site) lose the
// compiler's files and the platform's, so that the next fetch of each goes to the network.
async function dropTheCompiler() {
  if (!('caches' in self)) {
    return;
  }
  for (const name of await caches.keys()) {
    if (name.startsWith('console-demos-')) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        if (COMPILER_FILES.test(new URL(request.url).pathname)) {
          await cache.delete(request);
        }
      }
    }
  }
}

// The compiler, ready: { compile(sources), cancel() }. A worker that could not load it (a
// fetch that failed midway, a file that the cache kept damaged) is replaced once by a fresh
// one, which fetches the compiler's files anew. compile(sources, { steps }) compiles against the
// platform's step variant when steps is true, and resolves to { ok, wasm, messages }:
// with cancelled true when cancel() ended it, and crashed true when the compiler broke down;
// either way the next compile has a fresh worker.
export async function startedCompiler(manifest, warmUp) {
  let worker = await loadedCompiler(manifest, warmUp);
  let cancelling = null;
  const replace = () => {
    worker.end();
    worker = startCompiler(manifest, {});
  };
  return {
    async compile(sources, { steps = false } = {}) {
      const cancelled = new Promise((resolve) => (cancelling = resolve));
      const result = await Promise.race([worker.compile(sources, steps), cancelled]);
      cancelling = null;
      if (result.cancelled || result.crashed) {
        replace();
      }
      return result;
    },
    cancel() {
      cancelling?.({ ok: false, cancelled: true, messages: '' });
    },
  };
}

async function loadedCompiler(manifest, warmUp) {
  const first = startCompiler(manifest, warmUp);
  try {
    await first.ready;
    return first;
  } catch (error) {
    console.warn('the compiler did not load, fetching it once more:', error);
    first.end();
    await dropTheCompiler().catch((dropped) => console.warn('the cache kept it:', dropped));
    const second = startCompiler(manifest, warmUp);
    try {
      await second.ready;
    } catch (again) {
      second.end();
      throw again;
    }
    return second;
  }
}

// Asks the service worker to keep the rest of the site for use without the network; resolves
// to true once it has all of it, to false where it cannot (no service worker, a file that could
// not be fetched).
export async function keepTheSite() {
  const worker = navigator.serviceWorker?.controller;
  if (!worker) {
    return false;
  }
  const channel = new MessageChannel();
  const answer = new Promise((resolve) => (channel.port1.onmessage = ({ data }) => resolve(data)));
  worker.postMessage({ type: 'keep the site' }, [channel.port2]);
  const { missing, error } = await answer;
  if (error !== undefined || missing.length > 0) {
    console.warn('the site is not kept whole for use offline:', error ?? missing);
    return false;
  }
  return true;
}

// The compiler worker, with one compile at a time answered in order.
function startCompiler(manifest, warmUp) {
  const worker = compilerWorker();
  const pending = new Map();
  let next = 0;
  let readyResolve;
  let readyReject;
  const ready = new Promise((resolve, reject) => ([readyResolve, readyReject] = [resolve, reject]));
  worker.onmessage = ({ data }) => {
    if (data.type === 'ready') {
      readyResolve();
    } else if (data.type === 'failed') {
      readyReject(new Error(data.message));
    } else if (data.type === 'compiled') {
      pending.get(data.id)(data);
      pending.delete(data.id);
    }
  };
  // A worker that could not even start (its module damaged) or that broke down.
  worker.onerror = (event) => {
    event.preventDefault();
    const reason = event.message || 'its worker failed';
    readyReject(new Error(reason));
    for (const resolve of pending.values()) {
      resolve({ ok: false, crashed: true, messages: `The compiler stopped working (${reason}).` });
    }
    pending.clear();
  };
  worker.postMessage({
    type: 'prepare',
    clang: new URL(manifest.clang, location.href).href,
    platform: new URL(manifest.platform, location.href).href,
    containers: new URL(manifest.containers, location.href).href,
    steps: new URL(manifest.steps, location.href).href,
    stepsContainers: new URL(manifest.stepsContainers, location.href).href,
    warmUp,
  });
  return {
    ready,
    end: () => worker.terminate(),
    async compile(sources, steps) {
      await ready; // the worker takes a compile only once it has the compiler
      const id = next++;
      return new Promise((resolve) => {
        pending.set(id, resolve);
        worker.postMessage({ type: 'compile', id, sources, steps });
      });
    },
  };
}
