// A guide's Markdown as the edit page shows it: a section by its heading, turned into HTML
// (paragraphs, lists, headings, code blocks, `code`, **strong**, links as their text), and the
// exercises of the page's guide (web/guides/), each a "### " heading with its sessions in
// blocks marked "console exercise".
function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function inline(text) {
  return escapeHtml(text)
    .replace(/`([^`]+)`/g, '<code>$1</code>')
    .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
    .replace(/\[([^\]]+)\]\([^)]+\)/g, '$1');
}

// The text under the heading "## title", up to the next heading of that level; '' without one.
export function section(markdown, title) {
  const start = markdown.indexOf(`## ${title}\n`);
  if (start < 0) {
    return '';
  }
  const end = markdown.indexOf('\n## ', start + 3);
  return markdown
    .slice(start, end < 0 ? markdown.length : end)
    .split('\n')
    .slice(1)
    .join('\n');
}

// HTML of markdown, its headings one level below heading (2 for "### " under an <h2>).
export function toHtml(markdown, heading = 2) {
  const html = [];
  let block = [];
  // A paragraph or a list ends at a blank line; a code block at its closing fence.
  const flush = () => {
    const text = block.join('\n').trim();
    block = [];
    if (text === '') {
      return;
    }
    if (/^- /.test(text)) {
      const items = text.split(/\n(?=- )/).map((item) => `<li>${inline(item.slice(2))}</li>`);
      html.push(`<ul>${items.join('')}</ul>`);
    } else {
      html.push(`<p>${inline(text)}</p>`);
    }
  };
  const lines = markdown.split('\n');
  for (let i = 0; i < lines.length; i += 1) {
    if (lines[i].startsWith('```')) {
      flush();
      const code = [];
      for (i += 1; i < lines.length && !lines[i].startsWith('```'); i += 1) {
        code.push(lines[i]);
      }
      html.push(`<pre><code>${escapeHtml(code.join('\n'))}</code></pre>`);
    } else if (lines[i].trim() === '') {
      flush();
    } else if (/^#+ /.test(lines[i])) {
      flush();
      const level = Math.min(6, heading + lines[i].indexOf(' ') - 2);
      html.push(`<h${level}>${inline(lines[i].replace(/^#+ /, ''))}</h${level}>`);
    } else {
      block.push(lines[i]);
    }
  }
  flush();
  return html.join('\n');
}

// The exercises of a page's guide: [{ title, sessions }], sessions being the transcripts of
// the exercise's "console exercise" blocks, as Check runs them.
export function exercises(markdown) {
  return markdown
    .split(/^### /m)
    .slice(1)
    .map((part) => ({
      title: part.slice(0, part.indexOf('\n')),
      sessions: [...part.matchAll(/^```console exercise\n([\s\S]*?)^```$/gm)].map((m) => m[1]),
    }));
}
