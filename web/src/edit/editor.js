// The source editor of the edit page: CodeMirror 6 with C++ highlighting in the page's theme
// colours, the sources' 4-space indentation, and the compiler's diagnostics as markers on their
// lines. The site's generator bundles this module and what it imports into one file
// (shared/editor.mjs).
//
// Brackets are not closed as they are typed: a learner who types a program as printed, its
// closing braces too, gets that program. Long lines wrap, so that the start of every line stays
// in view. Tab indents; Escape then Tab leaves the editor (CodeMirror's way out of an editor
// that takes Tab).
import { indentWithTab, defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { cpp } from '@codemirror/lang-cpp';
import {
  bracketMatching,
  foldGutter,
  foldKeymap,
  HighlightStyle,
  indentOnInput,
  indentUnit,
  syntaxHighlighting,
} from '@codemirror/language';
import { lintGutter, lintKeymap, setDiagnostics } from '@codemirror/lint';
import { highlightSelectionMatches, searchKeymap } from '@codemirror/search';
import { EditorState, Prec, RangeSet, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration,
  drawSelection,
  EditorView,
  gutter,
  GutterMarker,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from '@codemirror/view';
import { tags } from '@lezer/highlight';

// The colours are site.css's, which has them for the light and the dark theme.
const highlightStyle = HighlightStyle.define([
  { tag: [tags.keyword, tags.controlKeyword, tags.modifier], color: 'var(--code-keyword)' },
  { tag: [tags.function(tags.variableName), tags.className], color: 'var(--code-title)' },
  { tag: [tags.string, tags.character], color: 'var(--code-string)' },
  { tag: [tags.comment, tags.lineComment, tags.blockComment], color: 'var(--code-comment)' },
  { tag: [tags.number, tags.bool, tags.null], color: 'var(--code-number)' },
  { tag: [tags.processingInstruction, tags.meta], color: 'var(--code-meta)' },
  { tag: [tags.typeName, tags.standard(tags.typeName)], color: 'var(--code-type)' },
]);

// The line a step paused after: outlined, with a ▶ in a gutter of its own, so that neither
// tells it by colour alone; and on it, where the compiler placed it, the operation itself
// (the second << of three), underlined. The field holds { from, operation: [from, to] or
// null }, or null.
const setStepLine = StateEffect.define();
const stepLine = StateField.define({
  create: () => null,
  update(mark, transaction) {
    for (const effect of transaction.effects) {
      if (effect.is(setStepLine)) {
        return effect.value;
      }
    }
    if (mark === null || !transaction.docChanged) {
      return mark;
    }
    // Edited while paused: the operation's place is no longer sure, the line's still is.
    return { from: transaction.changes.mapPos(mark.from), operation: null };
  },
  provide: (field) =>
    EditorView.decorations.from(field, (mark) => {
      if (mark === null) {
        return Decoration.none;
      }
      const marks = [stepLineMark.range(mark.from)];
      if (mark.operation !== null) {
        marks.push(stepOperationMark.range(...mark.operation));
      }
      return Decoration.set(marks);
    }),
});
const stepLineMark = Decoration.line({ class: 'cm-step-line' });
const stepOperationMark = Decoration.mark({ class: 'cm-step-operation' });

class StepMarker extends GutterMarker {
  toDOM() {
    return Object.assign(document.createElement('span'), { textContent: '▶' });
  }
}
const stepMarker = new StepMarker();
const stepGutter = gutter({
  class: 'cm-step-gutter',
  markers: (view) => {
    const mark = view.state.field(stepLine);
    return mark === null ? RangeSet.empty : RangeSet.of([stepMarker.range(mark.from)]);
  },
  initialSpacer: () => stepMarker,
});

// An editor in parent holding text, named for assistive technology by label; onChange(text)
// after every change, onRun() on Ctrl+Enter (Cmd+Enter on a Mac).
export function createEditor(parent, text, { label, onChange, onRun }) {
  return new EditorView({
    doc: text,
    parent,
    extensions: [
      stepLine,
      stepGutter,
      lineNumbers(),
      highlightActiveLineGutter(),
      highlightSpecialChars(),
      history(),
      foldGutter(),
      drawSelection(),
      indentOnInput(),
      indentUnit.of('    '),
      EditorState.tabSize.of(4),
      syntaxHighlighting(highlightStyle),
      bracketMatching(),
      highlightActiveLine(),
      highlightSelectionMatches(),
      EditorView.lineWrapping,
      EditorView.contentAttributes.of({ 'aria-label': label }),
      Prec.highest(
        keymap.of([
          {
            key: 'Mod-Enter',
            run: () => {
              onRun();
              return true;
            },
          },
        ]),
      ),
      keymap.of([
        ...defaultKeymap,
        ...searchKeymap,
        ...historyKeymap,
        ...foldKeymap,
        ...lintKeymap,
        indentWithTab,
      ]),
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

// Puts the cursor at the start of a line (from 1) and the focus in the editor.
export function moveTo(view, line) {
  const at = view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines)).from;
  view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  view.focus();
}

// Marks the line (from 1) a step paused after, { line, column, operation }, and scrolls it into
// view, without the focus; with the operation too where its column (from 1) holds its name, as
// ">>" or "getline". Null takes the mark away.
export function markStep(view, step) {
  if (step === null) {
    view.dispatch({ effects: setStepLine.of(null) });
    return;
  }
  const { doc } = view.state;
  const line = doc.line(Math.min(Math.max(step.line, 1), doc.lines));
  const at = step.column === null ? null : line.from + step.column - 1;
  const named =
    at !== null &&
    at + step.operation.length <= line.to &&
    doc.sliceString(at, at + step.operation.length) === step.operation;
  const operation = named ? [at, at + step.operation.length] : null;
  view.dispatch({
    effects: [
      setStepLine.of({ from: line.from, operation }),
      EditorView.scrollIntoView(line.from, { y: 'center' }),
    ],
  });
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
