// The editor: CodeMirror 6 with the song's highlighting, the compiler's
// messages inline, and the sounding notes lit.
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import {
  EditorView, Decoration, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  drawSelection, highlightSpecialChars, hoverTooltip,
} from '@codemirror/view';
import { autocompletion, completionKeymap } from '@codemirror/autocomplete';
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
  '.cm-tooltip': { backgroundColor: '#24242e', color: '#e0e0ea', border: '1px solid #3c3c4c' },
  '.cm-hover-help': { whiteSpace: 'pre-wrap', padding: '4px 8px', maxWidth: '36em', fontSize: '13px' },
}, { dark: true });

const CHANNEL_COLOURS = ['#e69f00', '#56b4e9', '#009e73', '#f0e442', '#cc79a7', '#d55e00'];
const channelMarks = CHANNEL_COLOURS.map((colour, k) => Decoration.mark({
  class: `cm-sounding cm-sounding-${k + 1}`,
  attributes: { style: `background-color: ${colour}55; color: inherit; outline-color: ${colour}` },
}));

const utf8 = new TextEncoder();

// The bytes of UTF-8 in the first `chars` characters of a line (UTF-16 units).
function bytesOf(text, chars) {
  return /^[\x00-\x7f]*$/.test(text) ? chars : utf8.encode(text.slice(0, chars)).length;
}

// The characters that the first `bytes` bytes of a line's UTF-8 hold.
function charsOf(text, bytes) {
  if (/^[\x00-\x7f]*$/.test(text)) return Math.max(0, Math.min(bytes, text.length));
  let chars = 0;
  for (let used = 0; chars < text.length && used < bytes; ++chars) {
    const code = text.codePointAt(chars);
    used += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (code >= 0x10000) ++chars;
  }
  return chars;
}

const COMPLETION_TYPES = { command: 'keyword', note: 'constant', instrument: 'variable', macro: 'function', label: 'type' };

export class SongEditor {
  // onKey: told the time of each key pressed; onChange: of each change of
  // the text; facts: {hover(line, column), complete(line, column)} of the
  // last compile, as the compiler gives them.
  constructor(parent, text, onChange, onKey = () => {}, facts = null) {
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(),
          drawSelection(), bracketMatching(), highlightActiveLine(), lintGutter(), songLanguage,
          sounding, theme,
          ...(facts ? [this.hovers(facts), this.completions(facts)] : []),
          keymap.of([...completionKeymap, ...defaultKeymap, ...historyKeymap, ...lintKeymap, indentWithTab]),
          EditorView.updateListener.of((u) => { if (u.docChanged) onChange(u); }),
          EditorView.domEventHandlers({ keydown: (e) => { onKey(e.timeStamp); } }),
        ],
      }),
    });
  }

  // Hover help: the compiler's text for the place under the pointer.
  hovers(facts) {
    return hoverTooltip((view, pos) => {
      const { line, column } = this.placeIn(view.state, pos);
      const h = facts.hover(line, column);
      if (!h.text) return null;
      const from = this.offsetIn(view.state, h.line, h.column);
      return {
        pos: from,
        end: h.length > 0 ? this.offsetIn(view.state, h.line, h.column + h.length) : from + 1,
        above: true,
        create() {
          const dom = document.createElement('div');
          dom.className = 'cm-hover-help';
          dom.textContent = h.text;
          return { dom };
        },
      };
    });
  }

  // Completion: the commands, instruments, macros and labels the compiler offers there.
  completions(facts) {
    return autocompletion({
      override: [(context) => {
        const { line, column } = this.placeIn(context.state, context.pos);
        const items = facts.complete(line, column);
        if (!items.length) return null;
        const spans = items.map((c) => ({
          from: this.offsetIn(context.state, c.line, c.column),
          to: this.offsetIn(context.state, c.line, c.column + c.length),
        }));
        if (!context.explicit && spans[0].from === spans[0].to && !/[@(/^]$/.test(context.state.sliceDoc(context.pos - 1, context.pos)))
          return null;
        return {
          from: spans[0].from,
          to: spans[0].to,
          filter: false,
          options: items.map((c, k) => ({
            label: c.label, detail: c.detail, type: COMPLETION_TYPES[c.kind],
            apply: (view) => view.dispatch({
              changes: { from: spans[k].from, to: spans[k].to, insert: c.insert },
              selection: { anchor: spans[k].from + c.insert.length },
            }),
          })),
        };
      }],
    });
  }

  offsetIn(state, line, column) {
    const doc = state.doc;
    if (line < 1) return 0;
    if (line > doc.lines) return doc.length;
    const l = doc.line(line);
    return l.from + charsOf(l.text, column - 1);
  }

  placeIn(state, offset) {
    const l = state.doc.lineAt(offset);
    return { line: l.number, column: bytesOf(l.text, offset - l.from) + 1 };
  }

  get text() { return this.view.state.doc.toString(); }

  set text(value) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: value } });
  }

  // The offset of a line and column from 1, the column counted in bytes of
  // UTF-8 as the compiler counts it; kept within the text.
  offset(line, column) {
    return this.offsetIn(this.view.state, line, column);
  }

  // The line and the column (in bytes, from 1) of an offset.
  place(offset) {
    return this.placeIn(this.view.state, offset);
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
