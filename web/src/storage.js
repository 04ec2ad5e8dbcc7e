// A program's folder in the browser's storage, shared by every tab of the site as one disk is
// shared by the processes of a machine. A run takes the folder's lock (the Web Locks API)
// before it loads the folder and keeps it until what it wrote is stored: so each run starts from
// the files as the last run of any tab left them, and no tab stores an older copy over a newer
// one. A run that finds the folder locked waits for it, and says so through onWait.
//
//   const folder = await openFolder('/fileecho', () => say('waiting'));
//   ... run on folder.entries ...
//   folder.keep({ put, remove });  // what a close changed, as often as needed
//   const failure = await folder.kept();  // null, or what was not kept and why
//   folder.release();
//
// entries maps each name below the folder ('TEXT', 'notes/day1') to { mode, timestamp } and,
// for a file, contents (a Uint8Array), for a symbolic link, target; mode holds the type bits
// as stat() gives them. Stored, the folder is an IndexedDB database named by the folder's path,
// one record for each entry keyed by its absolute path: the layout of emscripten's IDBFS, which
// stored the files of earlier pages, so that they are still found. What a run changed is stored
// as it changes, a transaction at a time, each holding every change made while the one before
// was being stored: so a thousand closes cost a few transactions, and a transaction that fails
// (the browser's storage full, the database gone) leaves the files as the one before stored
// them, each whole.
//
// Without Web Locks (a page served over plain http from a host other than this machine, which
// the browser does not count as secure) the folder is loaded and stored without the lock.

const RECORDS = 'FILE_DATA';
const VERSION = 21;

// Holds the lock name until the returned release() is called; resolves to null, holding
// nothing, when only a free lock was asked for and it is taken.
function hold(name, options) {
  return new Promise((granted, failed) => {
    navigator.locks
      .request(name, options, (lock) => {
        if (lock === null) {
          granted(null);
          return undefined;
        }
        return new Promise((release) => granted(release));
      })
      .catch(failed);
  });
}

async function lock(path, onWait) {
  if (navigator.locks === undefined) {
    return () => {};
  }
  const name = `folder ${path}`;
  const release = await hold(name, { ifAvailable: true });
  if (release !== null) {
    return release;
  }
  onWait();
  return hold(name, {});
}

function opened(request) {
  return new Promise((resolve, failed) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => failed(request.error);
    // Another tab holds the database at an older version and does not let it go.
    request.onblocked = () => failed(new DOMException('the database is blocked', 'BlockedError'));
  });
}

function database(path) {
  const request = indexedDB.open(path, VERSION);
  request.onupgradeneeded = () => {
    if (!request.result.objectStoreNames.contains(RECORDS)) {
      request.result.createObjectStore(RECORDS);
    }
  };
  return opened(request).then((db) => {
    db.onversionchange = () => db.close(); // a newer page's upgrade goes first
    return db;
  });
}

// Runs work(records) in one transaction of db; resolves with what the last request work made
// returned, once the transaction has completed.
function transact(db, mode, work) {
  return new Promise((done, failed) => {
    const transaction = db.transaction(RECORDS, mode);
    const last = work(transaction.objectStore(RECORDS));
    transaction.oncomplete = () => done(last?.result);
    transaction.onerror = () => failed(transaction.error);
    transaction.onabort = () =>
      failed(transaction.error ?? new DOMException('the storing was aborted', 'AbortError'));
  });
}

const S_IFMT = 0o170000;
const KINDS = [0o040000, 0o100000, 0o120000]; // folder, file, symbolic link

// An entry a run can take: a known kind, a file with its bytes, a link with its target, each
// in a folder that is there. Whatever an older page or a failed store left otherwise is left
// out of the run, so that no state of storage breaks one.
function usable(entry, entries, name) {
  if (typeof entry !== 'object' || entry === null || !KINDS.includes(entry.mode & S_IFMT)) {
    return false;
  }
  const slash = name.lastIndexOf('/');
  if (slash >= 0 && (entries.get(name.slice(0, slash))?.mode & S_IFMT) !== 0o040000) {
    return false;
  }
  if ((entry.mode & S_IFMT) === 0o100000) {
    entry.contents = entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array();
  }
  if ((entry.mode & S_IFMT) === 0o120000 && typeof entry.target !== 'string') {
    return false;
  }
  if (!(entry.timestamp instanceof Date)) {
    entry.timestamp = new Date(0);
  }
  return true;
}

async function load(db, path) {
  const prefix = `${path}/`;
  let keys;
  const values = await transact(db, 'readonly', (records) => {
    const keysRequest = records.getAllKeys();
    keysRequest.onsuccess = () => (keys = keysRequest.result);
    return records.getAll();
  });
  const entries = new Map();
  const names = keys.map((key, index) => [key, index]).sort(([one], [two]) => (one < two ? -1 : 1));
  for (const [key, index] of names) {
    const name = typeof key === 'string' && key.startsWith(prefix) ? key.slice(prefix.length) : '';
    if (name !== '' && usable(values[index], entries, name)) {
      entries.set(name, values[index]);
    }
  }
  return entries;
}

// Replaces what is stored with entries, all or nothing.
function store(db, path, entries) {
  return transact(db, 'readwrite', (records) => {
    records.clear();
    for (const [name, entry] of entries) {
      records.put(entry, `${path}/${name}`);
    }
  });
}

// Stores changes, all or nothing: with clear, everything stored goes first; each name of remove
// goes, with all it held; then each entry of put is stored.
function update(db, path, { clear = false, put, remove }) {
  return transact(db, 'readwrite', (records) => {
    if (clear) {
      records.clear();
    }
    for (const name of remove) {
      records.delete(`${path}/${name}`);
      // '0' is the character after '/': the range holds exactly what is below the name.
      records.delete(IDBKeyRange.bound(`${path}/${name}/`, `${path}/${name}0`, false, true));
    }
    for (const [name, entry] of put) {
      records.put(entry, `${path}/${name}`);
    }
  });
}

function copyOf({ clear = false, put, remove }) {
  return { clear, put: new Map(put), remove: [...remove] };
}

// Merges later changes into earlier ones, as one transaction stores both.
function merge(earlier, later) {
  if (later.clear) {
    return copyOf(later);
  }
  for (const name of later.remove) {
    for (const stored of earlier.put.keys()) {
      if (stored === name || stored.startsWith(`${name}/`)) {
        earlier.put.delete(stored);
      }
    }
    earlier.remove.push(name);
  }
  for (const [name, entry] of later.put) {
    earlier.put.set(name, entry);
  }
  return earlier;
}

// Applies changes to entries (a folder held in memory), as update() applies them to storage.
export function applyChanges(entries, changes) {
  merge({ put: entries, remove: [] }, changes.clear ? { ...changes, clear: false } : changes);
  if (changes.clear) {
    entries.clear();
    for (const [name, entry] of changes.put) {
      entries.set(name, entry);
    }
  }
  return entries;
}

// The names a failed store did not keep, each top one once: "TEXT", "notes".
function topNamesOf({ put, remove }) {
  return [...new Set([...put.keys(), ...remove].map((name) => name.split('/')[0]))];
}

// The changes of one run, stored in order: while one transaction stores, the changes made
// meanwhile gather into the next. onFailure(failure) is called once, when a store first fails.
function keeper(db, path) {
  let pending = null; // changes made since the last transaction started
  let storing = Promise.resolve();
  let failure = null; // { error, names } of the first store that failed
  const kept = {
    onFailure: () => {},
    keep(changes) {
      if (!changes.clear && changes.put.size === 0 && changes.remove.length === 0) {
        return;
      }
      if (pending !== null) {
        pending = merge(pending, changes);
        return;
      }
      pending = copyOf(changes);
      storing = storing.then(next);
    },
    // Resolves, once every change is stored or has failed, to null or to what failed.
    async kept() {
      await storing;
      return failure;
    },
  };
  const next = () => {
    const changes = pending;
    pending = null;
    if (failure !== null) {
      failure.names = [...new Set([...failure.names, ...topNamesOf(changes)])];
      return Promise.resolve();
    }
    return update(db, path, changes).catch((error) => {
      failure = { error, names: topNamesOf(changes) };
      kept.onFailure(failure);
    });
  };
  return kept;
}

// The bytes that the folder's files may hold together: what they hold, and what the browser's
// storage has left for the site (Infinity where it does not say).
async function room(entries) {
  let held = 0;
  for (const entry of entries.values()) {
    held += entry.contents?.length ?? 0;
  }
  try {
    const { quota, usage } = await navigator.storage.estimate();
    return quota === undefined ? Infinity : held + Math.max(0, quota - (usage ?? 0));
  } catch {
    return Infinity;
  }
}

// The reason a store failed, as a system says it.
export function reasonOf(error) {
  if (error?.name === 'QuotaExceededError') {
    return "No space left on device (the browser's storage for this site is full)";
  }
  return `Input/output error (the browser's storage: ${error?.name ?? 'Error'}: ${error?.message ?? error})`;
}

// Takes the lock of the folder at path (waiting for it, after a call of onWait, when another
// run holds it) and loads the folder. Resolves to { entries, store(entries), keep(changes),
// kept(), onFailure, room(), release() }: store replaces what is stored and resolves once it
// is; keep stores changes ({ clear, put, remove }) in the order given, and kept() tells how.
export async function openFolder(path, onWait = () => {}) {
  const release = await lock(path, onWait);
  let db;
  try {
    db = await database(path);
    const entries = await load(db, path);
    return Object.assign(keeper(db, path), {
      entries,
      store: (all) => store(db, path, all),
      room: () => room(entries),
      release() {
        db.close();
        release();
      },
    });
  } catch (error) {
    db?.close();
    release();
    throw error;
  }
}
