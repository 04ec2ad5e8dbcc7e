// A changed program in a link: the fragment "#share=1." followed by the changed sources (a JSON
// object of name -> text), compressed with deflate and written in URL-safe base64. The "1" is
// the form's version, so that a later form can still read the links of this one.
//
// A fragment is whatever someone typed or sent: what is read from one is only ever the
// program's own file names with text contents, and its decompression stops at MAX_SOURCES
// bytes, so that a small link cannot fill the page's memory.
const PREFIX = '#share=1.';
export const MAX_LINK = 1.5 * 1000 * 1000; // characters of a link that is made
export const MAX_SOURCES = 1024 * 1024; // bytes of sources that a link may unpack to

export class ShareError extends Error {}

async function compressed(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The bytes that bytes unpack to, refused once they pass limit.
async function decompressed(bytes, limit) {
  const reader = new Blob([bytes])
    .stream()
    .pipeThrough(new DecompressionStream('deflate-raw'))
    .getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) {
      break;
    }
    length += value.length;
    if (length > limit) {
      await reader.cancel();
      throw new ShareError('the link holds more than a program of this page can be');
    }
    parts.push(value);
  }
  const whole = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) {
    throw new ShareError('the link is not one that this page made');
  }
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

// Whether hash (location.hash) is a link's changed program.
export function isShared(hash) {
  return hash.startsWith(PREFIX);
}

// The link to page (a URL without its fragment) that holds the sources that differ from
// shipped. Throws a ShareError when it would be longer than MAX_LINK.
export async function shareLink(page, sources, shipped) {
  const changed = {};
  for (const [name, text] of Object.entries(sources)) {
    if (text !== shipped[name]) {
      changed[name] = text;
    }
  }
  const bytes = new TextEncoder().encode(JSON.stringify(changed));
  const link = `${page}${PREFIX}${toBase64Url(await compressed(bytes))}`;
  if (link.length > MAX_LINK) {
    throw new ShareError(
      `the link would be ${(link.length / 1e6).toFixed(1)} MB, more than a link can carry (1.5 MB)`,
    );
  }
  return link;
}

// The sources a link's fragment holds: an object of name -> text with only the names of
// shipped (the program's own files), each in place of the shipped text. Throws a ShareError
// for a fragment that holds none.
export async function sharedSources(hash, shipped) {
  if (!isShared(hash) || hash.length > MAX_LINK) {
    throw new ShareError('the link is not one that this page made');
  }
  let value;
  try {
    const bytes = await decompressed(fromBase64Url(hash.slice(PREFIX.length)), MAX_SOURCES);
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch (error) {
    throw error instanceof ShareError ? error : new ShareError('the link is damaged');
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new ShareError('the link is damaged');
  }
  const sources = { ...shipped };
  let taken = 0;
  for (const name of Object.keys(shipped)) {
    if (Object.hasOwn(value, name) && typeof value[name] === 'string') {
      sources[name] = value[name];
      taken += 1;
    }
  }
  if (taken === 0) {
    throw new ShareError("the link holds none of this program's files");
  }
  return sources;
}
