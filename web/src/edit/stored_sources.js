// The learner's changed sources, kept in the browser (localStorage) across reloads, each file
// under a key of its program's: the shipped text is what a file without a kept change holds,
// so that Reset removes the kept change and a later version of the site shows its own text.
// The tabs of a site share them: a change kept in one tab is told to the others (watchSources).
import { sourceKey as key } from '../kept_sources.js';

// The longest text kept for a file: far beyond a program of a course, well within what a
// browser keeps for a site (about 5 M characters in all).
export const MAX_KEPT = 1000 * 1000;

// The sources to edit: name -> text, the kept change or the shipped text.
export function loadSources(program, shipped) {
  const sources = {};
  for (const [name, text] of Object.entries(shipped)) {
    sources[name] = localStorage.getItem(key(program, name)) ?? text;
  }
  return sources;
}

// Keeps text as the file's change; resolves to null, or to the sentence that says why it was
// not kept (the kept change before it is removed then: a reload shows no older text).
export function keepSource(program, name, text) {
  let reason = null;
  if (text.length > MAX_KEPT) {
    reason = `${name} is too large to keep in this browser (${text.length} characters, at most ${MAX_KEPT})`;
  } else {
    try {
      localStorage.setItem(key(program, name), text);
      return null;
    } catch (error) {
      reason = `${name} could not be kept in this browser (${error.name}: ${error.message})`;
    }
  }
  localStorage.removeItem(key(program, name));
  return `${reason}: it is lost on a reload.`;
}

export function forgetSource(program, name) {
  localStorage.removeItem(key(program, name));
}

// Calls onChange(name, text) when another tab keeps a change of one of the program's files
// (text null when it removed it, as Reset does).
export function watchSources(program, names, onChange) {
  window.addEventListener('storage', (event) => {
    for (const name of names) {
      if (event.storageArea === localStorage && event.key === key(program, name)) {
        onChange(name, event.newValue);
      }
    }
  });
}
