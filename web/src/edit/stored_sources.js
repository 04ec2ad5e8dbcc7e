// The learner's changed sources, kept in the browser (localStorage) across reloads, each file
// under a key of its program's: the shipped text is what a file without a kept change holds.
import { sourceKey as key } from '../kept_sources.js';

// The sources to edit: name -> text, the kept change or the shipped text.
export function loadSources(program, shipped) {
  const sources = {};
  for (const [name, text] of Object.entries(shipped)) {
    sources[name] = localStorage.getItem(key(program, name)) ?? text;
  }
  return sources;
}

export function keepSource(program, name, text) {
  localStorage.setItem(key(program, name), text);
}

export function forgetSource(program, name) {
  localStorage.removeItem(key(program, name));
}
