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

// The compiler, ready; a worker that could not load it (a fetch that failed midway) is
// replaced once by a fresh one.
export async function startedCompiler(manifest, warmUp) {
  const first = startCompiler(manifest, warmUp);
  try {
    await first.ready;
    return first;
  } catch (error) {
    console.warn('the compiler did not load, trying once more:', error);
    first.end();
    const second = startCompiler(manifest, warmUp);
    await second.ready;
    return second;
  }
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
  worker.postMessage({
    type: 'prepare',
    clang: new URL(manifest.clang, location.href).href,
    platform: new URL(manifest.platform, location.href).href,
    containers: new URL(manifest.containers, location.href).href,
    warmUp,
  });
  return {
    ready,
    end: () => worker.terminate(),
    async compile(sources) {
      await ready; // the worker takes a compile only once it has the compiler
      const id = next++;
      return new Promise((resolve) => {
        pending.set(id, resolve);
        worker.postMessage({ type: 'compile', id, sources });
      });
    },
  };
}
