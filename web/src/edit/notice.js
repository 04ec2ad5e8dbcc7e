// One line under the edit page's controls that tells what the page did of its own accord (a
// link's program loaded, another tab's change, an edit too large to keep), with the choices it
// offers as buttons. A new notice replaces the one before; a choice taken removes it.
import { element } from './parts.js';

export function makeNotice(toolbar) {
  const line = element('p', { id: 'edit-notice', role: 'status', hidden: true });
  toolbar.after(line);
  const notice = {
    // choices: [[label, action]]; action() runs once the notice is gone.
    show(text, choices = []) {
      const buttons = choices.map(([label, action]) => {
        const made = element('button', { type: 'button', textContent: label });
        made.addEventListener('click', () => {
          notice.clear();
          action();
        });
        return made;
      });
      line.replaceChildren(element('span', { textContent: text }), ...buttons);
      line.hidden = false;
    },
    clear() {
      line.replaceChildren();
      line.hidden = true;
    },
  };
  return notice;
}
