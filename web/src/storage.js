// A program's folder in the browser's storage, shared by every tab of the site as one disk is
// shared by the processes of a machine. A run takes the folder's lock (the Web Locks API)
// before it loads the folder and keeps it until what it wrote is stored: so each run starts from
// the files as the last run of any tab left them, and no tab stores an older copy over a newer
// one. A run that finds the folder locked waits for it, and says so through onWait.
//
//   const folder = await openFolder('/fileecho', () => say('waiting'));
//   ... run on folder.entries ...
//   await folder.store(entries);  // as often as needed while the lock is held
//   folder.release();
//
// entries maps each name below the folder ('TEXT', 'notes/day1') to { mode, timestamp } and,
// for a file, contents (a Uint8Array), for a symbolic link, target; mode holds the type bits
// as stat() gives them. Stored, the folder is an IndexedDB database named by the folder's path,
// one record for each entry keyed by its absolute path: the layout of emscripten's IDBFS, which
// stored the files of earlier pages, so that they are still found.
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

function database(path) {
  return new Promise((opened, failed) => {
    const request = indexedDB.open(path, VERSION);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(RECORDS)) {
        request.result.createObjectStore(RECORDS);
      }
    };
    request.onsuccess = () => opened(request.result);
    request.onerror = () => failed(request.error);
  });
}

// Runs work(records) in one transaction of the folder's database; resolves with what the last
// request work made returned, once the transaction has completed.
async function transact(path, mode, work) {
  const db = await database(path);
  try {
    return await new Promise((done, failed) => {
      const transaction = db.transaction(RECORDS, mode);
      const last = work(transaction.objectStore(RECORDS));
      transaction.oncomplete = () => done(last?.result);
      transaction.onerror = () => failed(transaction.error);
      transaction.onabort = () => failed(transaction.error ?? new Error('the storing was aborted'));
    });
  } finally {
    db.close();
  }
}

async function load(path) {
  const prefix = `${path}/`;
  let keys;
  const values = await transact(path, 'readonly', (records) => {
    const keysRequest = records.getAllKeys();
    keysRequest.onsuccess = () => (keys = keysRequest.result);
    return records.getAll();
  });
  const entries = new Map();
  keys.forEach((key, index) => {
    if (key.startsWith(prefix)) {
      entries.set(key.slice(prefix.length), values[index]);
    }
  });
  return entries;
}

// Replaces what is stored with entries, all or nothing.
function store(path, entries) {
  return transact(path, 'readwrite', (records) => {
    records.clear();
    for (const [name, entry] of entries) {
      records.put(entry, `${path}/${name}`);
    }
  });
}

// Takes the lock of the folder at path (waiting for it, after a call of onWait, when another
// run holds it) and loads the folder. Resolves to { entries, store(entries), release() }.
export async function openFolder(path, onWait = () => {}) {
  const release = await lock(path, onWait);
  try {
    return { entries: await load(path), store: (entries) => store(path, entries), release };
  } catch (error) {
    release();
    throw error;
  }
}
