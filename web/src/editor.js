// The editor: CodeMirror 6 with the song's highlighting, the compiler's
// messages inline, and the sounding notes lit.
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import {
  EditorView, Decoration, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  drawSelection, highlightSpecialChars,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching } from '@codemirror/language';
import { forEachDiagnostic, lintGutter, lintKeymap, setDiagnostics } from '@codemirror/lint';
import { songLanguage } from './highlight.js';

const setSounding = StateEffect.define();
const sounding = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    value = value.map(tr.changes);
    for (const e of tr.effects) if (e.is(setSounding)) value = e.value;
    return value;
  },
  provide: (f) => EditorView.decorations.from(f),
});

const theme = EditorView.theme({
  '&': { height: '100%', backgroundColor: '#16161c', color: '#d8d8e0' },
  '.cm-content': { fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', caretColor: '#fff' },
  '.cm-gutters': { backgroundColor: '#1b1b22', color: '#6c6c78', border: 'none' },
  '.cm-activeLine': { backgroundColor: '#1f1f29' },
  '.cm-activeLineGutter': { backgroundColor: '#24242e' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground': { backgroundColor: '#3a3a55 !important' },
  '.cm-sounding': { outline: '1px solid currentColor', borderRadius: '2px' },
}, { dark: true });

const CHANNEL_COLOURS = ['#e69f00', '#56b4e9', '#009e73', '#f0e442', '#cc79a7', '#d55e00'];
const channelMarks = CHANNEL_COLOURS.map((colour, k) => Decoration.mark({
  class: `cm-sounding cm-sounding-${k + 1}`,
  attributes: { style: `background-color: ${colour}55; color: inherit; outline-color: ${colour}` },
}));

export class SongEditor {
  // onKey: told the time of each key pressed; onChange: of each change of the text.
  constructor(parent, text, onChange, onKey = () => {}) {
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(),
          drawSelection(), bracketMatching(), highlightActiveLine(), lintGutter(), songLanguage,
          sounding, theme,
          keymap.of([...defaultKeymap, ...historyKeymap, ...lintKeymap, indentWithTab]),
          EditorView.updateListener.of((u) => { if (u.docChanged) onChange(u); }),
          EditorView.domEventHandlers({ keydown: (e) => { onKey(e.timeStamp); } }),
        ],
      }),
    });
  }

  get text() { return this.view.state.doc.toString(); }

  set text(value) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: value } });
  }

  // The offset of a 1-based line and column, kept within the text.
  offset(line, column) {
    const doc = this.view.state.doc;
    if (line < 1) return 0;
    if (line > doc.lines) return doc.length;
    const l = doc.line(line);
    return l.from + Math.max(0, Math.min(column - 1, l.length));
  }

  // The 1-based line and column of an offset.
  place(offset) {
    const l = this.view.state.doc.lineAt(offset);
    return { line: l.number, column: offset - l.from + 1 };
  }

  // The compiler's messages at their ranges (the word at the place when the
  // compiler gives no length).
  showMessages(messages) {
    const doc = this.view.state.doc;
    const diagnostics = messages.map((m) => {
      const from = this.offset(m.line, m.column);
      const line = doc.lineAt(from);
      let to = m.length > 0 ? Math.min(from + m.length, line.to) : from;
      if (!(m.length > 0)) while (to < line.to && !/\s/.test(doc.sliceString(to, to + 1))) ++to;
      if (to === from) to = Math.min(from + 1, line.to);
      return {
        from: to === from && from > line.from ? from - 1 : from,
        to, severity: { error: 'error', warning: 'warning' }[m.level] || 'info', message: m.text, source: 'sonabrix',
      };
    });
    this.view.dispatch(setDiagnostics(this.view.state, diagnostics));
  }

  // Lights the commands of the notes that sound: [{channel, line, column, endColumn}].
  light(notes) {
    const ranges = [];
    for (const n of notes) {
      if (n.line <= 0) continue;
      const from = this.offset(n.line, n.column);
      const to = this.offset(n.line, n.endColumn);
      if (to > from) ranges.push(channelMarks[(n.channel - 1) % 6].range(from, to));
    }
    ranges.sort((a, b) => a.from - b.from || a.to - b.to);
    this.view.dispatch({ effects: setSounding.of(Decoration.set(ranges, true)) });
  }

  get selection() { return this.view.state.selection.main; }

  // The messages shown: [{line, column, severity, message}].
  get diagnostics() {
    const out = [];
    forEachDiagnostic(this.view.state, (d, from) => out.push({ ...this.place(from), severity: d.severity, message: d.message }));
    return out;
  }
}
