// The run-only page opened from a link that holds a changed program (share.js): one line under
// the terminal says so, and nothing of the compiler is fetched until Edit, which opens the
// link's sources. Where the browser cannot edit, the link's sources are shown as text in place
// of the listing's, read-only.
import { ShareError, sharedSources } from './share.js';

// The listing's files: name -> { text, code } (code the element that shows the text).
function listedFiles() {
  const files = {};
  for (const section of document.querySelectorAll('.listing .source')) {
    const code = section.querySelector('code');
    files[section.querySelector('h2').textContent] = { text: code.textContent, code };
  }
  return files;
}

export async function sayLinkedProgram(program, canEdit) {
  const line = document.createElement('p');
  line.id = 'link-line';
  document.querySelector('.console .controls').after(line);
  const files = listedFiles();
  const shipped = Object.fromEntries(Object.entries(files).map(([name, { text }]) => [name, text]));
  let sources;
  try {
    sources = await sharedSources(location.hash, shipped);
  } catch (error) {
    if (!(error instanceof ShareError)) {
      throw error;
    }
    line.textContent = `The link was not opened: ${error.message}.`;
    return;
  }
  if (canEdit) {
    line.textContent = `This link holds a changed ${program}: Edit shows its sources and runs them; the terminal runs ${program} as shipped.`;
    return;
  }
  for (const [name, { code }] of Object.entries(files)) {
    code.textContent = sources[name]; // text, never markup
  }
  line.textContent = `This link holds a changed ${program}: its sources are shown beside the terminal, which runs ${program} as shipped.`;
}
