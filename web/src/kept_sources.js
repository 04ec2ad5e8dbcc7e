// Where the learner's changed sources are kept in the browser (localStorage), each file under a
// key of its program's: the edit page keeps and reads them (edit/stored_sources.js), and the
// program's page, before Edit, only asks whether there are any.
const PREFIX = 'console-demos:';

export function sourceKey(program, name) {
  return `${PREFIX}${program}:${name}`;
}

// Whether some file of program has a kept change.
export function hasKeptSources(program) {
  const start = sourceKey(program, '');
  for (let i = 0; i < localStorage.length; i += 1) {
    if (localStorage.key(i).startsWith(start)) {
      return true;
    }
  }
  return false;
}
