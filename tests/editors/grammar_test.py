#!/usr/bin/env python3
"""Checks the editor support against the language.

A small lexer below reads songs the way the compiler does (sections, label and
macro lines, commands and their numbers, instrument data) and says what each
token is. The VS Code grammar, run by a small TextMate tokenizer built on
Python's re (the grammar keeps to what re and Oniguruma share), and the Vim
syntax file, run in Vim when it is installed, must give every token the scope
or group of its kind. The songs are the example song, which must show no
error, and a fixture of lines whose meaning depends on where they stand.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GRAMMAR = os.path.join(ROOT, "editors", "vscode", "syntaxes", "mml.tmLanguage.json")
PACKAGE = os.path.join(ROOT, "editors", "vscode", "package.json")
VIM_DIR = os.path.join(ROOT, "editors", "vim")
DEMO = os.path.join(ROOT, "examples", "demo.mml")
FIXTURE = os.path.join(HERE, "tricky.mml")

# Kind of token -> (TextMate scope prefix, Vim groups).
KINDS = {
    "comment": ("comment.line", {"mmlComment", "mmlMusicComment", "mmlAfterLabel"}),
    "directive": ("keyword.control.directive", {"mmlDirective", "mmlDetailsKey"}),
    "include": ("keyword.control.import", {"mmlInclude"}),
    "include-file": ("string.quoted.double", {"mmlIncludeFile"}),
    "details-text": ("string.quoted.double", {"mmlDetailsText"}),
    "header-number": ("constant.numeric.integer", {"mmlHeaderNumber"}),
    "header-name": ("entity.name.section", {"mmlHeaderName"}),
    "label": ("entity.name.label", {"mmlLabel"}),
    "macro-def": ("entity.name.function.macro", {"mmlMacroName"}),
    "macro-call": ("entity.name.function.macro", {"mmlCallName"}),
    "jump": ("keyword.control.jump", {"mmlJump"}),
    "jump-label": ("entity.name.label", {"mmlJumpLabel"}),
    "note": ("constant.character.note", {"mmlNote"}),
    "rest": ("constant.character.rest", {"mmlRest"}),
    "length": ("constant.numeric.length", {"mmlLength"}),
    "command": ("keyword.other.command", {"mmlCommand"}),
    "operator": ("keyword.operator.command", {"mmlSymbol"}),
    "number": ("constant.numeric.integer", {"mmlNumber"}),
    "separator": ("punctuation.separator", {"mmlSep"}),
    "at": ("support.function.at", {"mmlAt"}),
    "caret": ("support.function.caret", {"mmlCaret"}),
    "value": ("constant.numeric.integer", {"mmlValue", "mmlDrumValue"}),
    "step": ("keyword.other.step", {"mmlStepLetter"}),
    "drum": ("entity.name.tag.drum", {"mmlDrumNote"}),
    "item": ("keyword.other.item", {"mmlItem"}),
    "invalid": ("invalid.illegal", {"mmlStray", "mmlIgnored", "mmlBadChar", "mmlBadMacro",
                                     "mmlBadLabel", "mmlLost"}),
}

KEYWORDS = ["TRACK", "SUBTRACK", "CHANNEL", "ENVELOPE", "WAVE", "ADSR", "MOD", "PITCH", "PERC"]
NAME = re.compile(r"[A-Za-z0-9_]")


# ---------------------------------------------------------------- reference lexer

class Line:
    """One line read character by character, collecting (start, end, kind)."""

    def __init__(self, text):
        self.text, self.i, self.tokens = text, 0, []

    def peek(self, k=0):
        j = self.i + k
        return self.text[j] if j < len(self.text) else ""

    def take(self, n, kind):
        if n > 0 and kind:
            self.tokens.append((self.i, self.i + n, kind))
        self.i += n

    def blanks(self):
        while self.peek() in (" ", "\t"):
            self.i += 1

    def run(self, pattern, kind):
        n = 0
        while self.peek(n) and re.match(pattern, self.peek(n)):
            n += 1
        self.take(n, kind)
        return n

    def integer(self, kind, blanks=True):
        """A number read as the compiler's integer reader reads it."""
        if blanks:
            self.blanks()
        start = self.i
        if self.peek() in ("+", "-"):
            self.i += 1
        if not self.peek().isdigit():
            return False
        self.i = start
        n = 1 if self.peek() in ("+", "-") else 0
        while self.peek(n).isdigit():
            n += 1
        self.take(n, kind)
        return True

    def rest_is(self, kind):
        self.take(len(self.text) - self.i, kind)


def directive(text):
    stripped = text.lstrip(" \t")
    for word in KEYWORDS:
        if stripped[:len(word) + 1].upper() == "." + word:
            return word, len(text) - len(stripped), len(word) + 1
    return None


def lex_header(line, start):
    line.i = start
    line.blanks()
    number = line.run(r"\d", "header-number") > 0
    line.blanks()
    line.run(NAME.pattern, "header-name")
    line.blanks()
    if not number:
        line.run(r"\d", "header-number")


def lex_length(line):
    line.run(r"\d", "length")
    line.run(r"\.", "length")


def lex_music(line):
    while line.i < len(line.text):
        c = line.peek()
        lower = c.lower()
        if c in (" ", "\t"):
            line.i += 1
        elif c == ";":
            line.rest_is("comment")
        elif lower in "abcdefg":
            line.take(2 if line.peek(1) in ("#", "+", "-") else 1, "note")
            lex_length(line)
        elif lower == "r":
            line.take(1, "rest")
            lex_length(line)
        elif lower == "l":
            line.take(1, "command")
            lex_length(line)
        elif lower in "otvq":
            line.take(1, "command")
            line.integer("number")
        elif lower == "p":
            line.take(1, "command")
            line.integer("number")
            if line.peek() == ",":
                line.take(1, "separator")
                line.integer("number")
            else:
                line.integer("invalid")  # read as the right level, with a warning
        elif c == "[":
            line.take(1, "operator")
            line.integer("number")
        elif c in "<>&'{}]":
            line.take(1, "operator")
        elif c in "(/":
            close = ")" if c == "(" else "/"
            n = 1
            while NAME.match(line.peek(n) or " "):
                n += 1
            if 1 < n <= 32 and line.peek(n) == close:
                line.take(1, "jump" if c == "/" else None)
                line.take(n - 1, "jump-label" if c == "/" else "macro-call")
                line.take(1, "jump" if c == "/" else None)
            else:
                line.take(1, "invalid")
        elif c == "@":
            sel = line.peek(1)
            if sel.isdigit():
                line.take(1, "at")
                line.integer("number", blanks=False)
            elif sel.lower() in ("d", "e", "m", "v") and sel:
                line.take(2, "at")
                line.integer("number")
            elif sel in ("", " "):
                line.take(1, "at")
            else:
                line.take(2, "invalid")
        elif c == "^":
            sel, sel2 = line.peek(1).lower(), line.peek(2).lower()
            pairs = {"m": "cde", "p": "de", "s": "ct", "t": "ar", "f": "lorv"}
            if sel == "d":
                line.take(2, "caret")
                line.integer("number")
            elif sel == "t" and sel2 and sel2 in "+-0123456789":
                line.take(2, "caret")
                line.integer("number", blanks=False)
            elif sel in pairs and sel2 and sel2 in pairs[sel]:
                line.take(3, "caret")
                line.integer("number")
            elif sel in ("", " ") or (sel in pairs and sel2 in ("", " ")):
                line.take(2 if sel in pairs else 1, "caret")
            else:
                line.take(3 if sel in pairs else 2, "invalid")
        else:
            line.take(1, "invalid")


def lex_channel_line(line):
    text = line.text
    lead = len(text) - len(text.lstrip(" \t"))
    if ":" in text[lead:]:
        colon = text.index(":", lead)
        name = text[lead:colon]
        line.i = lead
        line.take(len(name), "label" if re.fullmatch(r"[A-Za-z_]\w*", name) else "invalid")
        line.i = colon + 1
        line.rest_is("comment")
    elif "=" in text:
        m = re.match(r"[ \t]*(\w{1,31})=", text)
        if not m:
            line.i = lead
            line.rest_is("invalid")
            return
        line.i = m.start(1)
        line.take(len(m.group(1)), "macro-def")
        line.i = m.end()
        lex_music(line)
    else:
        lex_music(line)


def lex_values(line):
    while line.i < len(line.text):
        c = line.peek()
        if c in (" ", "\t"):
            line.i += 1
        elif c.isdigit() or c in "+-":
            if not line.integer("value", blanks=False):
                line.take(1, "value")  # a lone sign reads as 0
            line.blanks()
            if line.peek() == ",":
                line.take(1, "separator")
        else:
            line.take(1, "invalid")


def lex_adsr(line):
    while line.i < len(line.text):
        c = line.peek().lower()
        if c in (" ", "\t"):
            line.i += 1
            continue
        start, tokens = line.i, len(line.tokens)
        if c in "rl":
            line.take(1, "step")
            ok = line.integer("value")
        elif c == "d":
            line.take(1, "step")
            line.blanks()
            ok = line.peek().isdigit() and line.integer("value")
            if ok:
                line.blanks()
                if line.peek() == ",":
                    line.take(1, "separator")
                ok = line.integer("value")
        else:
            ok = False
        if not ok:  # a step without its values is dropped: mark what it read
            del line.tokens[tokens:]
            line.i = start
            line.take(1, "invalid")


def lex_perc(line):
    line.blanks()
    if line.peek().lower() in tuple("abcdefg") and line.peek():
        n = 2 if line.peek(1) in ("#", "+", "-") else 1
        if line.peek(n) == ":":
            n += 1
        line.take(n, "drum")
    while line.i < len(line.text):
        c = line.peek().lower()
        if c in (" ", "\t"):
            line.i += 1
        elif c in "tewn":
            save = line.i
            line.take(1, "item")
            line.blanks()
            if line.peek().isdigit():
                line.run(r"\d", "value")
                if line.peek() not in ("", " ", "\t"):
                    line.take(1, "invalid")  # taken as the item's end and lost
            else:
                line.tokens.pop()
                line.i = save
                line.take(1, "invalid")
        elif c == "p":
            line.take(1, "item")
            line.integer("value")
            line.blanks()
            if line.peek() == ",":
                line.take(1, "separator")
                line.integer("value")
            else:
                line.integer("invalid")
        else:
            line.take(1, "invalid")


def lex_song(lines):
    """Tokens of every line, as (line index, start, end, kind)."""
    where = "top"
    out = []
    for n, text in enumerate(lines):
        line = Line(text)
        stripped = text.lstrip(" \t")
        found = directive(text)
        if not stripped:
            pass
        elif stripped.startswith(";"):
            line.i = len(text) - len(stripped)
            line.rest_is("comment")
        elif stripped[:8].upper() == ".INCLUDE" and stripped[8:].lstrip(" \t").startswith('"'):
            line.i = len(text) - len(stripped)
            line.take(8, "include")
            line.blanks()
            end = text.find('"', line.i + 1)
            line.take((end + 1 if end >= 0 else len(text)) - line.i, "include-file")
        elif re.match(r"\.(TITLE|COMPOSER|NOTES)", stripped.upper()):
            # A line of the song's details: the keyword's word, the quoted text; the section ends.
            line.i = len(text) - len(stripped)
            word = re.match(r'[^\s"]*', stripped).group(0)
            line.take(len(word), "directive")
            line.blanks()
            if line.peek() == '"':
                end = text.find('"', line.i + 1)
                line.take((end + 1 if end >= 0 else len(text)) - line.i, "details-text")
            where = "top"
        elif found:
            word, col, size = found
            inner = {"channel": "track", "adsr": "envelope", "values": "envelope"}.get(where, where)
            opens = {"TRACK": "track", "SUBTRACK": "track", "WAVE": "wave", "PERC": "perc",
                     "ENVELOPE": "envelope"}
            if word in opens:
                where = opens[word]
            elif word == "CHANNEL" and inner == "track":
                where = "channel"
            elif word in ("ADSR", "MOD", "PITCH") and inner == "envelope":
                where = "adsr" if word == "ADSR" else "values"
            else:
                where = "top"
                line.i = col
                line.rest_is("invalid")
            if where != "top":
                line.i = col
                line.take(size, "directive")
                lex_header(line, col + size)
        elif where == "channel":
            lex_channel_line(line)
        elif where in ("wave", "values"):
            lex_values(line)
        elif where == "adsr":
            lex_adsr(line)
        elif where == "perc":
            lex_perc(line)
        else:
            line.i = len(text) - len(stripped)
            line.rest_is("invalid")
            if where == "envelope":
                where = "top"
        out.extend((n, a, b, kind) for a, b, kind in line.tokens)
    return out


# ---------------------------------------------------------------- TextMate tokenizer

class TextMate:
    """Enough of a TextMate tokenizer for this grammar: match, begin/end,
    captures with names or patterns, include of the repository and $self."""

    def __init__(self, grammar):
        self.grammar = grammar
        self.repo = grammar.get("repository", {})
        self.regex = {}

    def compile(self, pattern):
        if pattern not in self.regex:
            self.regex[pattern] = re.compile(pattern)
        return self.regex[pattern]

    def rules(self, patterns):
        out = []
        for rule in patterns:
            if "include" in rule:
                ref = rule["include"]
                target = self.grammar if ref == "$self" else self.repo[ref[1:]]
                out.extend(self.rules(target["patterns"]) if "patterns" in target and
                           "match" not in target and "begin" not in target else self.rules([target]))
            else:
                out.append(rule)
        return out

    def line(self, text, stack, scopes, offset=0):
        """Tokenizes one line (text ends in a newline at the top level)."""
        pos = 0
        while pos < len(text):
            end_re, base, patterns = stack[-1]
            best = None
            if end_re is not None:
                m = end_re.search(text, pos)
                if m:
                    best = (m, None)  # the end wins a tie with the patterns
            for rule in self.rules(patterns):
                m = self.compile(rule.get("match") or rule["begin"]).search(text, pos)
                if m and (best is None or m.start() < best[0].start()):
                    best = (m, rule)
            found = best[0].start() if best else len(text)
            self.fill(scopes, base, pos + offset, found + offset)
            if best is None:
                break
            m, rule = best
            if rule is None:
                stack.pop()
            elif "match" in rule:
                if m.end() == m.start():
                    self.fill(scopes, base, m.start() + offset, m.start() + offset + 1)
                    pos = m.start() + 1
                    continue
                self.paint_at(scopes, text, base, rule.get("name"), rule.get("captures"), m, offset)
            else:
                self.paint_at(scopes, text, base, rule.get("name"), rule.get("beginCaptures"), m,
                              offset)
                inner = base + ([rule["name"]] if "name" in rule else [])
                stack.append((self.compile(rule["end"]), inner, rule.get("patterns", [])))
            pos = m.end()

    @staticmethod
    def fill(scopes, base, start, end):
        for k in range(start, min(end, len(scopes))):
            scopes[k] = base

    def paint_at(self, scopes, text, base, name, captures, m, offset):
        outer = base + ([name] if name else [])
        for k in range(m.start(), m.end()):
            if k + offset < len(scopes):
                scopes[k + offset] = outer
        for group, cap in sorted((captures or {}).items(), key=lambda kv: int(kv[0])):
            g = int(group)
            if m.start(g) < 0 or m.start(g) == m.end(g):
                continue
            inner = outer + ([cap["name"]] if "name" in cap else [])
            for k in range(m.start(g), m.end(g)):
                if k + offset < len(scopes):
                    scopes[k + offset] = inner
            if "patterns" in cap:
                self.line(text[m.start(g):m.end(g)], [(None, inner, cap["patterns"])], scopes,
                          offset + m.start(g))

    def tokenize(self, lines):
        stack = [(None, [self.grammar["scopeName"]], self.grammar["patterns"])]
        result = []
        for text in lines:
            scopes = [list(stack[-1][1]) for _ in text]
            self.line(text + "\n", stack, scopes)
            result.append(scopes)
        return result


# ---------------------------------------------------------------- checks

def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def vim_groups(path):
    """The Vim syntax group of every character of the file, line by line."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "groups.txt")
        script = os.path.join(tmp, "dump.vim")
        with open(script, "w") as f:
            f.write("let s:out = []\n"
                    "for l in range(1, line('$'))\n"
                    "  let s:row = []\n"
                    "  for c in range(1, col([l, '$']) - 1)\n"
                    "    call add(s:row, synIDattr(synID(l, c, 1), 'name'))\n"
                    "  endfor\n"
                    "  call add(s:out, join(s:row, ' '))\n"
                    "endfor\n"
                    "call writefile(s:out, '%s')\n"
                    "qa!\n" % out)
        # The file type comes from editors/vim/ftdetect, as in an editor.
        subprocess.run(["vim", "-Nu", "NONE", "-i", "NONE", "-es",
                        "--cmd", "set rtp^=" + VIM_DIR, "--cmd", "syntax on",
                        "-c", "source " + script, path],
                       check=True, timeout=60, stdin=subprocess.DEVNULL)
        with open(out) as f:
            return [row.split(" ") if row else [] for row in f.read().split("\n")]


class Checks:
    """Shared by the grammar and the Vim tests: shown(lines, path) gives, per
    line and column, the scope or group the editor shows there."""

    def check_song(self, path, expect_no_invalid):
        lines = read_lines(path)
        shown = self.shown(lines, path)
        wrong = []
        for n, a, b, kind in lex_song(lines):
            for k in range(a, b):
                if lines[n][k] in " \t":
                    continue
                if not self.is_kind(shown[n][k], kind):
                    wrong.append("%s:%d:%d %r is %s, not %s" % (
                        os.path.basename(path), n + 1, k + 1, lines[n][k], shown[n][k], kind))
        if expect_no_invalid:
            for n, row in enumerate(shown):
                for k, what in enumerate(row):
                    if self.is_kind(what, "invalid"):
                        wrong.append("%s:%d:%d %r is marked invalid" % (
                            os.path.basename(path), n + 1, k + 1, lines[n][k]))
        self.assertEqual(wrong[:20], [], "%d characters shown wrongly" % len(wrong))

    def test_example_song(self):
        self.check_song(DEMO, expect_no_invalid=True)

    def test_lines_whose_meaning_depends_on_their_place(self):
        self.check_song(FIXTURE, expect_no_invalid=False)


class TextMateGrammarTest(Checks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(GRAMMAR, encoding="utf-8") as f:
            cls.grammar = json.load(f)
        cls.engine = TextMate(cls.grammar)

    def shown(self, lines, path):
        return [[s[-1] for s in row] for row in self.engine.tokenize(lines)]

    @staticmethod
    def is_kind(scope, kind):
        return scope.startswith(KINDS[kind][0] + ".")

    def test_grammar_and_package_are_valid(self):
        with open(PACKAGE, encoding="utf-8") as f:
            package = json.load(f)
        contributed = package["contributes"]["grammars"][0]
        self.assertEqual(contributed["scopeName"], self.grammar["scopeName"])
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(PACKAGE), contributed["path"])))
        self.assertIn(".mml", package["contributes"]["languages"][0]["extensions"])
        # Every regex compiles, every include resolves, every scope ends in .mml.
        def walk(node):
            if isinstance(node, dict):
                for key in ("match", "begin", "end"):
                    if key in node:
                        re.compile(node[key])
                        self.assertNotIn("\\G", node[key])
                if isinstance(node.get("include"), str) and node["include"] != "$self":
                    self.assertIn(node["include"][1:], self.grammar["repository"])
                if "name" in node and isinstance(node["name"], str) and node is not self.grammar:
                    self.assertTrue(node["name"].endswith(".mml"), node["name"])
                for value in node.values():
                    walk(value)
            elif isinstance(node, list):
                for value in node:
                    walk(value)
        walk(self.grammar)


@unittest.skipUnless(shutil.which("vim"), "vim is not installed")
class VimSyntaxTest(Checks, unittest.TestCase):
    def shown(self, lines, path):
        groups = vim_groups(path)
        return [(groups[n] if n < len(groups) else []) + [""] * (len(text) - len(groups[n] if n < len(groups) else []))
                for n, text in enumerate(lines)]

    @staticmethod
    def is_kind(group, kind):
        return group in KINDS[kind][1]


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "VimSyntaxTest" and not shutil.which("vim"):
        print("vim is not installed: skipped")
        sys.exit(77)
    unittest.main()
