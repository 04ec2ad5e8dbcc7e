// The program's folder during a run in the page, as the WASI host's tree
// (@bjorn3/browser_wasi_shim), and what of it changed since it was last stored.
//
// A file's bytes live in a buffer that grows by doubling, so that a write costs what it writes,
// as on a disk, rather than a copy of the whole file. The folder's files together may hold no
// more than the space the browser's storage has left for them: a write beyond it fails with
// "No space left on device" there and then, as on a full disk, and stores nothing half.
//
// Each file counts its changes; a folder's changes (folder.changes()) are the entries that are
// new or changed since the last call, and the names that are gone, so that a close stores what
// it changed, not the folder.
//
//   const folder = new RunFolder(entries, { limit });  // entries as storage.js loads them
//   new PreopenDirectory('.', ...) with its dir replaced by folder.root
//   ... const { put, remove } = folder.changes();
import { Directory, File, OpenFile, wasi as defs } from './wasi_shim/index.js';

export const S_IFMT = 0o170000;
export const S_IFDIR = 0o040000;
export const S_IFREG = 0o100000;
const NEW_FILE = S_IFREG | 0o600; // what the platform asks for a file it creates
const NEW_FOLDER = S_IFDIR | 0o700;

// The bytes that all the folder's files hold, and how many they may hold.
class Space {
  constructor(limit) {
    this.limit = limit;
    this.used = 0;
  }
  // Takes growth more bytes, if there is room for them.
  take(growth) {
    if (this.used + growth > this.limit) {
      return false;
    }
    this.used += growth;
    return true;
  }
}

export class StoredFile extends File {
  constructor(bytes, space) {
    super(bytes); // through the data setter below
    this.space = space;
    space.used += this.length;
  }

  get data() {
    return this.buffer.subarray(0, this.length);
  }

  // The host replaces a file's bytes when it truncates it on open.
  set data(bytes) {
    this.space?.take(bytes.length - (this.length ?? 0));
    this.buffer = new Uint8Array(bytes);
    this.length = this.buffer.length;
    this.version = (this.version ?? 0) + 1;
  }

  get size() {
    return BigInt(this.length);
  }

  // Makes the file length bytes long: bytes past the old end read as zeros.
  resize(length) {
    if (length > this.length && !this.space.take(length - this.length)) {
      return defs.ERRNO_NOSPC;
    }
    if (length < this.length) {
      this.space.used -= this.length - length;
    }
    if (length > this.buffer.length) {
      const grown = new Uint8Array(Math.max(length, 2 * this.buffer.length, 64));
      grown.set(this.data);
      this.buffer = grown;
    } else if (length > this.length) {
      this.buffer.fill(0, this.length, length); // what a shrink left behind
    }
    this.length = length;
    this.version += 1;
    return defs.ERRNO_SUCCESS;
  }

  writeAt(offset, bytes) {
    const end = offset + bytes.length;
    if (end > this.length) {
      const failed = this.resize(end);
      if (failed !== defs.ERRNO_SUCCESS) {
        return failed;
      }
    }
    this.buffer.set(bytes, offset);
    this.version += 1;
    return defs.ERRNO_SUCCESS;
  }

  path_open(oflags, rights, fdFlags) {
    if (
      this.readonly &&
      (rights & BigInt(defs.RIGHTS_FD_WRITE)) === BigInt(defs.RIGHTS_FD_WRITE)
    ) {
      return { ret: defs.ERRNO_PERM, fd_obj: null };
    }
    if ((oflags & defs.OFLAGS_TRUNC) === defs.OFLAGS_TRUNC && this.length > 0) {
      this.resize(0);
    }
    const file = new StoredOpenFile(this);
    if (fdFlags & defs.FDFLAGS_APPEND) {
      file.fd_seek(0n, defs.WHENCE_END);
    }
    return { ret: defs.ERRNO_SUCCESS, fd_obj: file };
  }
}

class StoredOpenFile extends OpenFile {
  fd_write(bytes) {
    const ret = this.fd_pwrite(bytes, this.file_pos);
    if (ret.ret === defs.ERRNO_SUCCESS) {
      this.file_pos += BigInt(bytes.length);
    }
    return ret;
  }

  fd_pwrite(bytes, offset) {
    if (this.file.readonly) {
      return { ret: defs.ERRNO_BADF, nwritten: 0 };
    }
    const ret = this.file.writeAt(Number(offset), bytes);
    return { ret, nwritten: ret === defs.ERRNO_SUCCESS ? bytes.length : 0 };
  }

  fd_filestat_set_size(size) {
    return this.file.resize(Number(size));
  }

  fd_allocate(offset, length) {
    const end = Number(offset + length);
    return end > this.file.length ? this.file.resize(end) : defs.ERRNO_SUCCESS;
  }
}

// A folder whose new files and folders are of these kinds too.
export class StoredDirectory extends Directory {
  constructor(contents, space) {
    super(contents);
    this.space = space;
  }

  create_entry_for_path(pathText, isFolder) {
    const made = super.create_entry_for_path(pathText, isFolder);
    if (made.entry === null) {
      return made;
    }
    const { parent, base } = this.#parentOf(pathText);
    const entry = isFolder
      ? new StoredDirectory(new Map(), this.space)
      : new StoredFile(new Uint8Array(), this.space);
    entry.parent = parent;
    parent.contents.set(base, entry);
    return { ret: made.ret, entry };
  }

  // The folder that holds the entry just made at pathText, and the entry's name in it.
  #parentOf(pathText) {
    const parts = pathText.split('/').filter((part) => part !== '' && part !== '.');
    const base = parts.pop();
    let parent = this;
    for (const part of parts) {
      parent = part === '..' ? parent.parent : parent.contents.get(part);
    }
    return { parent, base };
  }
}

function isKind(entry, kind) {
  return (entry.mode & S_IFMT) === kind;
}

// The entry as it is to be stored: the kind it now is, the bits it had when it was of that
// kind already, and the time of the change.
function storedEntry(inode, before) {
  if (inode instanceof Directory) {
    return before && isKind(before, S_IFDIR)
      ? before
      : { mode: NEW_FOLDER, timestamp: new Date() };
  }
  const mode = before && isKind(before, S_IFREG) ? before.mode : NEW_FILE;
  return { mode, timestamp: new Date(), contents: inode.data.slice() };
}

export class RunFolder {
  // entries: name -> { mode, timestamp, contents } as storage.js loads them; limit: the bytes
  // that the folder's files may hold together. Symbolic links, which the host cannot hold,
  // stay out of the run and are left as they are stored.
  constructor(entries, { limit = Infinity } = {}) {
    this.space = new Space(Infinity);
    this.root = new StoredDirectory(new Map(), this.space);
    this.known = new Map(); // name -> { inode, version, entry }: the folder as last stored
    for (const name of [...entries.keys()].sort()) {
      this.#make(name, entries.get(name));
    }
    this.space.limit = Math.max(limit, this.space.used);
  }

  #make(name, entry) {
    const slash = name.lastIndexOf('/');
    const parent = slash < 0 ? this.root : this.known.get(name.slice(0, slash))?.inode;
    if (!(parent instanceof StoredDirectory)) {
      return; // its folder is not there: nothing the run can reach
    }
    let inode;
    if (isKind(entry, S_IFDIR)) {
      inode = new StoredDirectory(new Map(), this.space);
      inode.parent = parent;
    } else if (isKind(entry, S_IFREG)) {
      inode = new StoredFile(entry.contents ?? new Uint8Array(), this.space);
    } else {
      return;
    }
    parent.contents.set(name.slice(slash + 1), inode);
    this.known.set(name, { inode, version: inode.version, entry });
  }

  // What changed since the folder was made or last asked: put, the entries to store (name ->
  // entry); remove, the names that are gone or are now of another kind, with what they held.
  changes() {
    const now = new Map();
    const put = new Map();
    this.#walk(this.root, '', now);
    const remove = [];
    const byInode = new Map([...this.known.values()].map((old) => [old.inode, old.entry]));
    for (const [name, old] of this.known) {
      const current = now.get(name);
      if (current === undefined || current.inode.constructor !== old.inode.constructor) {
        remove.push(name);
      }
    }
    for (const [name, current] of now) {
      const old = this.known.get(name);
      if (old?.inode === current.inode && old.version === current.inode.version) {
        current.entry = old.entry;
        continue;
      }
      // A renamed entry keeps its bits; a new one at an old name takes that name's.
      current.entry = storedEntry(current.inode, byInode.get(current.inode) ?? old?.entry);
      put.set(name, current.entry);
    }
    this.known = now;
    this.space.used = [...now.values()].reduce((sum, { inode }) => sum + (inode.length ?? 0), 0);
    return { put, remove };
  }

  #walk(folder, prefix, into) {
    for (const [base, inode] of folder.contents) {
      const name = prefix + base;
      into.set(name, { inode, version: inode.version });
      if (inode instanceof Directory) {
        this.#walk(inode, `${name}/`, into);
      }
    }
  }
}
