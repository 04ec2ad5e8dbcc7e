// The plain tar archives the edit page moves its files in: entries of 512-byte headers, each
// followed by its data in 512-byte blocks, names of at most 99 bytes. Used in node by the site's
// generator and in the page's compiler worker.

const BLOCK = 512;
const FILE = 0x30; // '0'
const DIRECTORY = 0x35; // '5'

function field(header, offset, length) {
  const bytes = header.subarray(offset, offset + length);
  const end = bytes.indexOf(0);
  return new TextDecoder().decode(end < 0 ? bytes : bytes.subarray(0, end));
}

// Each entry of the archive: { name, directory, data, block } with block the header and data
// blocks as they stand, to copy unchanged.
export function* entries(archive) {
  let offset = 0;
  while (offset + BLOCK <= archive.length && archive[offset] !== 0) {
    const header = archive.subarray(offset, offset + BLOCK);
    const name = field(header, 0, 100).replace(/\/$/, '');
    const size = parseInt(field(header, 124, 12).trim() || '0', 8);
    const end = offset + BLOCK + Math.ceil(size / BLOCK) * BLOCK;
    yield {
      name,
      directory: header[156] === DIRECTORY,
      data: archive.subarray(offset + BLOCK, offset + BLOCK + size),
      block: archive.subarray(offset, end),
    };
    offset = end;
  }
}

function header(name, size, type) {
  const block = new Uint8Array(BLOCK);
  const encoder = new TextEncoder();
  const put = (offset, text) => block.set(encoder.encode(text), offset);
  put(0, name);
  put(100, type === DIRECTORY ? '0000755' : '0000644');
  put(108, '0000000');
  put(116, '0000000');
  put(124, size.toString(8).padStart(11, '0'));
  put(136, '00000000000');
  block.fill(0x20, 148, 156); // the checksum counts its own field as spaces
  block[156] = type;
  put(257, 'ustar');
  put(263, '00');
  let sum = 0;
  for (const byte of block) {
    sum += byte;
  }
  put(148, `${sum.toString(8).padStart(6, '0')}\0 `);
  return block;
}

// An archive of the files (name -> Uint8Array), with a directory entry before the first file
// under each directory; or of blocks taken from entries().
export function archive(files) {
  const parts = [];
  const made = new Set();
  for (const [name, data] of files) {
    const folders = name.split('/').slice(0, -1);
    for (let depth = 1; depth <= folders.length; depth += 1) {
      const folder = folders.slice(0, depth).join('/');
      if (!made.has(folder)) {
        made.add(folder);
        parts.push(header(folder, 0, DIRECTORY));
      }
    }
    parts.push(header(name, data.length, FILE), data);
    const padding = (BLOCK - (data.length % BLOCK)) % BLOCK;
    parts.push(new Uint8Array(padding));
  }
  return join([...parts, new Uint8Array(2 * BLOCK)]);
}

export function join(parts) {
  const whole = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    whole.set(part, offset);
    offset += part.length;
  }
  return whole;
}

// The archive's files as a tree of folders (objects) and files (Uint8Array).
export function tree(archiveBytes) {
  const root = {};
  for (const entry of entries(archiveBytes)) {
    const parts = entry.name.split('/');
    let folder = root;
    for (const part of parts.slice(0, -1)) {
      folder = folder[part] ??= {};
    }
    const last = parts[parts.length - 1];
    folder[last] = entry.directory ? (folder[last] ?? {}) : entry.data;
  }
  return root;
}
