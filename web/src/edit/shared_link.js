// The edit page's side of a link that holds a changed program (share.js): Share makes one of
// the sources being edited, and a page opened from one edits the link's sources, leaving the
// learner's own kept edits as they are, with the ways back to them.
import { isShared, ShareError, shareLink, sharedSources } from '../share.js';
import { element } from './parts.js';

// The page's address without its fragment: what a link adds its fragment to.
const pageAddress = () => location.href.replace(/#.*$/, '');

// What the page was opened with: null for no link, { sources } for a link's sources over the
// shipped ones, or { refused } for a link that holds none of the program's files.
export async function linkedSources(shipped) {
  if (!isShared(location.hash)) {
    return null;
  }
  try {
    return { sources: await sharedSources(location.hash, shipped) };
  } catch (error) {
    if (!(error instanceof ShareError)) {
      throw error;
    }
    return { refused: `The link was not opened: ${error.message}.` };
  }
}

// The notice for the link's program being edited, with the learner's ways back: keep it as
// their own edits, or go back to them.
export function offerOwnEdits(program, notice, { keepAsOwn, backToOwn }) {
  const forget = () => history.replaceState(null, '', pageAddress());
  notice.show(
    `This is the ${program} of the link you opened; your own edits are kept as they were, and` +
      ' what you change here is not kept.',
    [
      [
        'Keep these as my edits',
        () => {
          forget();
          keepAsOwn();
        },
      ],
      [
        'Back to my own edits',
        () => {
          forget();
          backToOwn();
        },
      ],
    ],
  );
}

// The Share control: makes the link, shows it to copy (and copies it where the browser lets
// the page), or says why there is none. share() resolves to the link.
export function makeShare(toolbar, notice, sources, shipped) {
  const button = element('button', { type: 'button', id: 'share', textContent: 'Share' });
  const field = element('input', {
    id: 'share-link',
    type: 'text',
    readOnly: true,
    hidden: true,
  });
  field.setAttribute('aria-label', 'A link to the changed program');
  toolbar.append(button, field);
  async function share() {
    let link;
    try {
      link = await shareLink(pageAddress(), sources, shipped);
    } catch (error) {
      notice.show(`No link was made: ${error.message}.`);
      throw error;
    }
    field.value = link;
    field.hidden = false;
    field.select();
    const copied = await navigator.clipboard?.writeText(link).then(
      () => true,
      () => false,
    );
    notice.show(
      copied
        ? 'The link to your changed program is copied: whoever opens it sees your sources.'
        : 'The link to your changed program is in the field beside Share, selected to copy.',
    );
    return link;
  }
  button.addEventListener('click', () => share().catch(() => {}));
  return share;
}
