// The song's highlighting in the editor, read from the VS Code grammar of
// editors/ (the same grammar facts as the editor files): enough of a TextMate
// tokenizer for that grammar (match, begin and end, captures with names or
// patterns, includes), run line by line as a CodeMirror stream language.
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags as t } from '@lezer/highlight';
import grammar from '../../editors/vscode/syntaxes/mml.tmLanguage.json';

// Oniguruma's patterns as JavaScript's: in a case-insensitive group (?i:...)
// each letter, in a class or not, stands for both of its cases; $ is the end
// of the line, before its line feed.
export function toJsPattern(pattern) {
  let out = '';
  let inClass = false;
  for (let k = 0; k < pattern.length;) {
    if (!inClass && pattern[k] === '$') {
      out += '(?=\\n|$)';
      ++k;
      continue;
    }
    if (pattern[k] === '[' && !inClass) inClass = true;
    else if (pattern[k] === ']' && inClass) inClass = false;
    if (pattern.startsWith('(?i:', k)) {
      let depth = 1;
      let j = k + 4;
      let inClass = false;
      let inner = '';
      for (; j < pattern.length && depth > 0; ++j) {
        const c = pattern[j];
        if (c === '\\') { inner += c + pattern[++j]; continue; }
        if (inClass) {
          if (c === ']') inClass = false;
        } else if (c === '[') {
          inClass = true;
        } else if (c === '(') {
          ++depth;
        } else if (c === ')' && --depth === 0) {
          break;
        }
        inner += c;
      }
      out += '(?:' + bothCases(inner) + ')';
      k = j + 1;
    } else if (pattern[k] === '\\') {
      out += pattern.slice(k, k + 2);
      k += 2;
    } else {
      out += pattern[k++];
    }
  }
  return out;
}

function bothCases(text) {
  let out = '';
  let inClass = false;
  for (let k = 0; k < text.length; ++k) {
    const c = text[k];
    if (c === '\\') { out += c + text[++k]; continue; }
    if (inClass) {
      if (c === ']') {
        inClass = false;
        out += c;
      } else if (/[a-zA-Z]/.test(c) && text[k + 1] === '-' && /[a-zA-Z]/.test(text[k + 2] || '')) {
        const range = `${c}-${text[k + 2]}`;
        out += range + (c === c.toLowerCase() ? range.toUpperCase() : range.toLowerCase());
        k += 2;
      } else {
        out += /[a-zA-Z]/.test(c) ? c.toLowerCase() + c.toUpperCase() : c;
      }
    } else if (c === '[') {
      inClass = true;
      out += c;
    } else {
      out += /[a-zA-Z]/.test(c) ? `[${c.toLowerCase()}${c.toUpperCase()}]` : c;
    }
  }
  return out;
}

const compiled = new Map();
function regex(pattern) {
  let re = compiled.get(pattern);
  if (!re) {
    re = new RegExp(toJsPattern(pattern), 'dg');
    compiled.set(pattern, re);
  }
  return re;
}

function search(pattern, text, from) {
  const re = regex(pattern);
  re.lastIndex = from;
  return re.exec(text);
}

// The rules a list of patterns stands for, includes followed.
const expanded = new Map();
function rules(patterns) {
  let out = expanded.get(patterns);
  if (out) return out;
  out = [];
  for (const rule of patterns) {
    if (rule.include) {
      const target = rule.include === '$self' ? grammar : grammar.repository[rule.include.slice(1)];
      out.push(...(target.patterns && !target.match && !target.begin ? rules(target.patterns) : rules([target])));
    } else {
      out.push(rule);
    }
  }
  expanded.set(patterns, out);
  return out;
}

// Scopes of one line's characters (arrays of scope names), the stack of
// open begin rules carried over from line to line: [{rule, scopes}].
function tokenizeLine(text, stack, scopes, offset = 0, top = true) {
  let pos = 0;
  while (pos < text.length) {
    const frame = stack[stack.length - 1];
    let best = null;
    if (frame.rule) {
      const m = search(frame.rule.end, text, pos);
      if (m) best = { m, rule: null }; // the end wins a tie with the patterns
    }
    for (const rule of rules(frame.patterns)) {
      const m = search(rule.match || rule.begin, text, pos);
      if (m && (!best || m.index < best.m.index)) best = { m, rule };
    }
    const found = best ? best.m.index : text.length;
    fill(scopes, frame.scopes, pos + offset, found + offset);
    if (!best) break;
    const { m, rule } = best;
    const end = m.index + m[0].length;
    if (!rule) {
      if (stack.length > 1 || !top) stack.pop();
    } else if (rule.match) {
      if (end === m.index) {
        fill(scopes, frame.scopes, m.index + offset, m.index + offset + 1);
        pos = m.index + 1;
        continue;
      }
      paint(scopes, text, frame.scopes, rule.name, rule.captures, m, offset);
    } else {
      paint(scopes, text, frame.scopes, rule.name, rule.beginCaptures, m, offset);
      const inner = rule.name ? [...frame.scopes, rule.name] : frame.scopes;
      stack.push({ rule, scopes: inner, patterns: rule.patterns || [] });
    }
    pos = end;
  }
}

function fill(scopes, base, from, to) {
  for (let k = from; k < Math.min(to, scopes.length); ++k) scopes[k] = base;
}

function paint(scopes, text, base, name, captures, m, offset) {
  const outer = name ? [...base, name] : base;
  fill(scopes, outer, m.index + offset, m.index + m[0].length + offset);
  const groups = Object.keys(captures || {}).map(Number).sort((a, b) => a - b);
  for (const g of groups) {
    const span = m.indices[g];
    if (!span || span[0] === span[1]) continue;
    const cap = captures[g];
    const inner = cap.name ? [...outer, cap.name] : outer;
    fill(scopes, inner, span[0] + offset, span[1] + offset);
    if (cap.patterns)
      tokenizeLine(text.slice(span[0], span[1]), [{ rule: null, scopes: inner, patterns: cap.patterns }],
        scopes, offset + span[0], false);
  }
}

// A TextMate scope as a highlighting tag name (see tokenTable below).
const SCOPES = [
  ['invalid', 'invalid'],
  ['comment', 'comment'],
  ['keyword.control.directive', 'directive'],
  ['keyword.control.import', 'directive'],
  ['keyword.control.jump', 'jump'],
  ['keyword.operator.assignment', 'definitionOperator'],
  ['keyword.other.step', 'propertyName'],
  ['keyword.other.item', 'propertyName'],
  ['keyword.other.command', 'command'],
  ['keyword.operator.command', 'operator'],
  ['support.function', 'instrument'],
  ['string', 'string'],
  ['constant.character.note', 'note'],
  ['constant.character.rest', 'rest'],
  ['constant.numeric', 'number'],
  ['entity.name.section', 'sectionName'],
  ['entity.name.label', 'labelName'],
  ['entity.name.function.macro', 'macroName'],
  ['entity.name.tag.drum', 'drum'],
  ['punctuation', 'punctuation'],
];

function styleOf(scopes) {
  for (let k = scopes.length - 1; k >= 0; --k)
    for (const [prefix, style] of SCOPES) if (scopes[k].startsWith(prefix)) return style;
  return null;
}

// The scope names of each line of a text, as the grammar gives them (for tests).
export function scopesOf(lines) {
  const stack = [{ rule: null, scopes: [grammar.scopeName], patterns: grammar.patterns }];
  return lines.map((line) => {
    const scopes = Array.from(line + '\n', () => stack[stack.length - 1].scopes);
    tokenizeLine(line + '\n', stack, scopes);
    return scopes.slice(0, line.length);
  });
}

const mml = StreamLanguage.define({
  name: 'mml',
  startState: () => ({
    stack: [{ rule: null, scopes: [grammar.scopeName], patterns: grammar.patterns }],
    spans: [],
  }),
  copyState: (s) => ({ stack: s.stack.slice(), spans: s.spans.slice() }),
  token(stream, state) {
    if (stream.sol()) {
      const text = stream.string;
      const scopes = Array.from(text + '\n', () => state.stack[state.stack.length - 1].scopes);
      tokenizeLine(text + '\n', state.stack, scopes);
      // Runs of characters of one style.
      state.spans = [];
      for (let k = 0; k < text.length;) {
        const style = styleOf(scopes[k]);
        let j = k + 1;
        while (j < text.length && styleOf(scopes[j]) === style) ++j;
        state.spans.push({ from: k, to: j, style });
        k = j;
      }
    }
    const span = state.spans.find((s) => s.to > stream.pos);
    if (!span) {
      stream.skipToEnd();
      return null;
    }
    stream.pos = span.to;
    return span.style;
  },
  blankLine(state) {
    tokenizeLine('\n', state.stack, [null]);
  },
  tokenTable: {
    invalid: t.invalid,
    comment: t.comment,
    directive: t.keyword,
    jump: t.controlKeyword,
    definitionOperator: t.definitionOperator,
    propertyName: t.propertyName,
    command: t.operatorKeyword,
    operator: t.operator,
    instrument: t.function(t.variableName),
    string: t.string,
    note: t.atom,
    rest: t.special(t.atom),
    number: t.number,
    sectionName: t.typeName,
    labelName: t.labelName,
    macroName: t.macroName,
    drum: t.tagName,
    punctuation: t.punctuation,
  },
});

const style = HighlightStyle.define([
  { tag: t.invalid, color: '#ff6b6b', textDecoration: 'underline wavy #ff6b6b' },
  { tag: t.comment, color: '#7d8590', fontStyle: 'italic' },
  { tag: t.keyword, color: '#c792ea', fontWeight: 'bold' },
  { tag: t.controlKeyword, color: '#c792ea' },
  { tag: [t.definitionOperator, t.operator, t.punctuation], color: '#89ddff' },
  { tag: t.operatorKeyword, color: '#82aaff' },
  { tag: t.propertyName, color: '#82aaff' },
  { tag: t.function(t.variableName), color: '#ffcb6b' },
  { tag: t.string, color: '#c3e88d' },
  { tag: t.atom, color: '#f0f0f0', fontWeight: 'bold' },
  { tag: t.special(t.atom), color: '#9aa0a6' },
  { tag: t.number, color: '#f78c6c' },
  { tag: t.typeName, color: '#ffcb6b' },
  { tag: t.labelName, color: '#c3e88d' },
  { tag: t.macroName, color: '#82aaff', fontStyle: 'italic' },
  { tag: t.tagName, color: '#ff9cac' },
]);

export const songLanguage = [mml, syntaxHighlighting(style)];
