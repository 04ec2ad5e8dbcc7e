// The source editor of the edit page: CodeMirror 6 with C++ highlighting and the compiler's
// diagnostics as markers on their lines. The site's generator bundles this module and what it
// imports into one file (shared/editor.mjs).
import { cpp } from '@codemirror/lang-cpp';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { basicSetup, EditorView } from 'codemirror';

// An editor in parent holding text; onChange(text) after every change.
export function createEditor(parent, text, onChange) {
  return new EditorView({
    doc: text,
    parent,
    extensions: [
      basicSetup,
      cpp(),
      lintGutter(),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) {
          onChange(update.state.doc.toString());
        }
      }),
    ],
  });
}

export function setText(view, text) {
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

// Marks each diagnostic ({ line, column, severity, message }, line and column from 1) from its
// column to the end of its word on its line; one at the end of its line (a missing ';') marks
// the line's last character.
export function showDiagnostics(view, diagnostics) {
  const doc = view.state.doc;
  const marks = diagnostics
    .filter((d) => d.line >= 1 && d.line <= doc.lines)
    .map((d) => {
      const line = doc.line(d.line);
      let from = Math.min(line.from + Math.max(d.column - 1, 0), line.to);
      if (from === line.to && line.length > 0) {
        from -= 1;
      }
      const word = /^\w+/.exec(line.text.slice(from - line.from));
      const to = Math.max(from + (word ? word[0].length : 1), from);
      return {
        from,
        to: Math.min(to, line.to),
        severity: d.severity === 'error' ? 'error' : d.severity === 'warning' ? 'warning' : 'info',
        message: d.message,
      };
    });
  view.dispatch(setDiagnostics(view.state, marks));
}
