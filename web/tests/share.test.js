// A changed program in a link (web/src/share.js), under node: made and read back, and what a
// fragment that someone else wrote may hold.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { isShared, MAX_SOURCES, ShareError, shareLink, sharedSources } from '../src/share.js';

const page = 'https://example.org/demos/scalevec.html';
const shipped = { 'main.cpp': 'int main() {}\n', 'vec.h': '#pragma once\n' };

const fragmentOf = (link) => link.slice(page.length);

// A fragment as this page's form writes it, holding any JSON text or bytes.
async function fragmentHolding(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const packed = new Uint8Array(await new Response(stream).arrayBuffer());
  const text = btoa(String.fromCharCode(...packed));
  return `#share=1.${text.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
}
const json = (value) => new TextEncoder().encode(JSON.stringify(value));

test('a link holds only the changed files, and reads back over the shipped ones', async () => {
  const changed = { ...shipped, 'main.cpp': 'int main() { return 3; } // ünïcode, <b>\n' };
  const link = await shareLink(page, changed, shipped);
  assert.ok(link.startsWith(`${page}#share=1.`));
  assert.match(fragmentOf(link), /^#share=1\.[A-Za-z0-9_-]+$/, 'nothing a URL escapes');
  assert.ok(isShared(fragmentOf(link)));
  assert.deepEqual(await sharedSources(fragmentOf(link), shipped), changed);

  const unchangedHeader = await shareLink(page, { ...shipped, 'main.cpp': 'x' }, shipped);
  const other = await shareLink(page, { ...shipped, 'main.cpp': 'x', 'vec.h': 'y' }, shipped);
  assert.ok(unchangedHeader.length < other.length, 'an unchanged file is left out');
});

test('a link longer than 1.5 MB is refused when made', async () => {
  // Random digits barely compress: about 2.2 MB of link.
  const digits = Array.from({ length: 3_000_000 }, () => Math.floor(Math.random() * 10)).join('');
  await assert.rejects(shareLink(page, { 'main.cpp': digits }, shipped), (error) => {
    assert.ok(error instanceof ShareError);
    assert.match(error.message, /more than a link can carry \(1\.5 MB\)/);
    return true;
  });
});

test("what a fragment may hold: only the program's own names with text, and no more than 1 MiB", async () => {
  const refused = [
    ['not this form', '#other=1.abc', /not one that this page made/],
    ['not base64', '#share=1.<script>', /not one that this page made/],
    ['not deflate', '#share=1.AAAA', /damaged/],
    ['not JSON', await fragmentHolding(new TextEncoder().encode('{oops')), /damaged/],
    ['not UTF-8', await fragmentHolding(new Uint8Array([0x22, 0xff, 0x22])), /damaged/],
    ['an array', await fragmentHolding(json(['main.cpp'])), /damaged/],
    ['no own file', await fragmentHolding(json({ '../etc/passwd': 'x' })), /none of this/],
    ['no text', await fragmentHolding(json({ 'main.cpp': { toString: 1 } })), /none of this/],
    [
      'a bomb: 1 MiB and one byte of spaces unpacked',
      await fragmentHolding(new TextEncoder().encode(`{"main.cpp":"${' '.repeat(MAX_SOURCES)}"}`)),
      /more than a program/,
    ],
  ];
  for (const [what, fragment, message] of refused) {
    await assert.rejects(
      sharedSources(fragment, shipped),
      (error) => error instanceof ShareError && message.test(error.message),
      what,
    );
  }

  const mixed = await fragmentHolding(
    json({ 'main.cpp': '<img src=x onerror=alert(1)>', 'other.cpp': 'x' }),
  );
  assert.deepEqual(await sharedSources(mixed, shipped), {
    'main.cpp': '<img src=x onerror=alert(1)>',
    'vec.h': shipped['vec.h'],
  });
});
