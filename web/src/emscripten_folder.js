// The program's folder as emscripten's file system holds it for a run of the shipped program,
// filled from and collected into the entries the browser's storage keeps (storage.js). The page
// is the owner of the folder and of everything in it, so it fills and reads the folder whatever
// the entries' permission bits say.

function asOwner(FS, work) {
  const checked = FS.ignorePermissions;
  FS.ignorePermissions = true;
  try {
    return work();
  } finally {
    FS.ignorePermissions = checked;
  }
}

// Makes the stored entries in the run's empty folder: each folder before what it holds, and
// the bits and times last, children first, so that making a child changes neither.
export function fill(FS, folder, entries) {
  const names = [...entries.keys()].sort();
  asOwner(FS, () => {
    for (const name of names) {
      const { mode, contents, target } = entries.get(name);
      const path = `${folder}/${name}`;
      if (FS.isDir(mode)) {
        FS.mkdir(path);
      } else if (FS.isLink(mode)) {
        FS.symlink(target, path);
      } else {
        FS.writeFile(path, contents);
      }
    }
    for (const name of names.reverse()) {
      const { mode, timestamp } = entries.get(name);
      if (!FS.isLink(mode)) {
        FS.chmod(`${folder}/${name}`, mode);
        FS.utime(`${folder}/${name}`, timestamp.getTime(), timestamp.getTime());
      }
    }
  });
}

// The entries of the run's folder, to store: files, folders and symbolic links.
export function collect(FS, path, prefix = '', entries = new Map()) {
  asOwner(FS, () => {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') {
        continue;
      }
      const child = `${path}/${name}`;
      const { mode, mtime } = FS.lstat(child);
      const entry = { mode, timestamp: mtime };
      if (FS.isDir(mode)) {
        entries.set(prefix + name, entry);
        collect(FS, child, `${prefix}${name}/`, entries);
      } else if (FS.isLink(mode)) {
        entries.set(prefix + name, { ...entry, target: FS.readlink(child) });
      } else if (FS.isFile(mode)) {
        entries.set(prefix + name, { ...entry, contents: FS.readFile(child) });
      }
    }
  });
  return entries;
}

// Removes everything the run's folder holds.
export function empty(FS, path) {
  asOwner(FS, () => {
    for (const name of FS.readdir(path)) {
      const child = `${path}/${name}`;
      if (name === '.' || name === '..') {
        continue;
      }
      if (FS.isDir(FS.lstat(child).mode)) {
        empty(FS, child);
        FS.rmdir(child);
      } else {
        FS.unlink(child);
      }
    }
  });
}
