#!/usr/bin/env python3
"""Generates benchmark songs, the same bytes for the same seed.

  gen.py largest DIR [--seed N] [--target LINES]
      the largest legal song: fills the first page and most of the second
  gen.py large DIR [--seed N] [--lines N]
      a large source, mostly lines that cost reading and no counted bytes
      (comments, blank lines, label lines, long lines cut at 255 characters,
      nested includes), with music that fills most of the first page
  gen.py small DIR [--seed N] [--count N]
      many small songs, for one run over all of them
  gen.py labels DIR [--seed N] [--megabytes N] [--labels N] [--as-comments]
      a source of about N MB, mostly comment and blank lines, with the given
      number of label lines in one channel block; with --as-comments each
      label line begins with ";" instead, so the same bytes hold no label

Each command writes its files into DIR and a manifest.json that names the
sources in reading order, the command line, and the number of counted output
lines the song must give. The generator models the byte code exactly, so the
manifest's count is what a correct compiler writes. The songs hold no
mistakes: they choose only instruments they define, keep the octave within 1
to 7 (macro bodies and repeated passages leave it alone, and each loop ends on
the octave it began with) and play no drums, so they compile without a word.
"""

import argparse
import json
import os
import random

PAGE_BYTES = 8192  # one bank; a counted line of these songs is one byte
LINE_MAX = 255

NOTES = "cdefgab"
# Length numbers used in songs; 192 ticks for a whole note.
LENGTHS = [1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64]
WHOLE = 192


def ticks_of(n, dots):
    base = WHOLE // n
    total, step = base, base
    for _ in range(dots):
        step //= 2
        total += step
    return total


class Channel:
    """Writes the data lines of one channel block and counts their bytes."""

    def __init__(self, rng, song, number, subtrack):
        self.rng = rng
        self.song = song
        self.number = number
        self.subtrack = subtrack
        self.time_base = 0
        self.bytes = 0
        self.lines = []
        self.octave = None  # known once an o command set it
        self.free_octave = True  # macro bodies and repeated passages leave it alone

    # -- single commands: each returns its text and adds its bytes

    def _length(self):
        """An explicit length (with dots) valid in the current mode, or '' for the default."""
        rng = self.rng
        if self.time_base == 0:
            if rng.random() < 0.35:
                return ""
            while True:
                n = rng.choice(LENGTHS)
                dots = rng.choice([0, 0, 0, 1, 1, 2])
                if ticks_of(n, dots) <= 255 and (dots == 0 or WHOLE // n >= 4):
                    return str(n) + "." * dots
        t = self.time_base
        fits = [(n, d) for n in LENGTHS for d in (0, 1, 2)
                if ticks_of(n, d) % t == 0 and 1 <= ticks_of(n, d) // t <= 16
                and (d == 0 or WHOLE // n >= 4)]
        n, d = rng.choice(fits)
        return str(n) + "." * d

    def _note_bytes(self):
        return 1 if self.time_base else 2

    def note(self):
        rng = self.rng
        text = rng.choice(NOTES)
        if rng.random() < 0.5:
            text = text.upper()
        r = rng.random()
        if r < 0.12:
            text += "#"
        elif r < 0.18:
            text += "+"
        elif r < 0.24:
            text += "-"
        text += self._length()
        self.bytes += self._note_bytes()
        return text

    def rest(self):
        self.bytes += self._note_bytes()
        return self.rng.choice("rR") + self._length()

    def simple(self):
        """A command of fixed size: octave moves, ties, sections, settings."""
        rng = self.rng
        kind = rng.randrange(14)
        if kind == 0:
            self.bytes += 1
            if not self.free_octave:
                return "&"
            self.octave = rng.randint(1, 7)
            return "o%d" % self.octave
        if kind == 1:
            return self.octave_move()
        if kind == 2:
            self.bytes += 1
            return "&"
        if kind == 3:
            self.bytes += 2
            return "p%d,%d" % (rng.randint(0, 15), rng.randint(0, 15))
        if kind == 4:
            self.bytes += 2
            return "q%d" % rng.randint(1, 8)
        if kind == 5:
            self.bytes += 2
            return "v%d" % rng.randint(0, 31)
        if kind == 6 and not self.subtrack:
            self.bytes += 2
            return "t%d" % rng.randint(35, 255)
        if kind == 7:
            # Every default length fits a normal-mode note, and notes in
            # time-base mode always carry their own length.
            return "l%d" % rng.choice([2, 4, 8, 16])
        if kind == 8:
            return self.value_change()
        if kind in (9, 10):
            return self.extension()
        if kind == 11:
            self.bytes += 2
            if not self.song.waves:
                return "@V%d" % rng.randint(-31, 31)
            return "@%d" % rng.randint(0, self.song.waves - 1)
        return self.octave_move()

    def octave_move(self):
        """> or < where the octave is known and stays within 1 to 7; else a tie."""
        self.bytes += 1
        if not self.free_octave or self.octave is None:
            return "&"
        up = self.rng.random() < 0.5
        if self.octave == 7:
            up = False
        if self.octave == 1:
            up = True
        self.octave += 1 if up else -1
        return ">" if up else "<"

    def value_change(self):
        rng = self.rng
        self.bytes += 2
        sel = rng.randrange(4)
        if sel == 0:
            return "@D%d" % rng.randint(-127, 126)
        if sel == 1 and self.song.adsr:
            return "@E%d" % rng.randint(0, self.song.adsr - 1)
        if sel == 2:
            # Noise but no drums: these songs play no drum notes.
            mode = rng.randint(0, 1) if self.number in (0, 5, 6) else 0
            return "@M%d" % mode
        return "@V%d" % rng.randint(-31, 31)

    def extension(self):
        rng = self.rng
        self.bytes += 2
        forms = [
            ("^MC", 0, 7), ("^MD", 0, 254), ("^ME", 0, 127), ("^PD", 0, 255),
            ("^PE", 0, 127), ("^SC", -128, 127), ("^ST", 0, 255), ("^TA", -128, 127),
            ("^TR", -128, 127), ("^FL", -128, 127), ("^FO", -128, 127), ("^FR", -128, 127),
            ("^FV", -128, 127),
        ]
        if rng.random() < 0.1:
            v = rng.randint(-128, 127)
            return "^T%+d" % v if rng.random() < 0.5 else "^T%d" % abs(v)
        name, lo, hi = rng.choice(forms)
        # Envelopes by their place among those the song defines.
        chosen = {"^ME": self.song.mods, "^PE": self.song.pitches}.get(name)
        if chosen == 0:
            name, lo, hi = ("^MD", 0, 254) if name == "^ME" else ("^PD", 0, 255)
        elif chosen:
            hi = chosen - 1
        if rng.random() < 0.3:
            name = name.lower()
        return "%s%d" % (name, rng.randint(lo, hi))

    def time_base_switch(self):
        """^D: one-byte notes from here on (or back to two-byte notes)."""
        self.bytes += 2
        if self.time_base:
            self.time_base = 0
        else:
            self.time_base = self.rng.choice([3, 6, 12])
        return "^D%d" % self.time_base

    def phrase(self, n):
        """n commands, mostly notes."""
        words = []
        for _ in range(n):
            r = self.rng.random()
            if r < 0.55:
                words.append(self.note())
            elif r < 0.65:
                words.append(self.rest())
            else:
                words.append(self.simple())
        return words

    def group(self):
        """A repeat or a section around a short phrase."""
        rng = self.rng
        free, self.free_octave = self.free_octave, False
        if rng.random() < 0.6:
            self.bytes += 3  # repeat start with its count, repeat end
            words = ["[%d" % rng.randint(2, 8)] + self.phrase(rng.randint(2, 6)) + ["]"]
        else:
            self.bytes += 2  # section start, section return
            words = ["{"] + self.phrase(rng.randint(2, 6)) + ["}"]
        self.free_octave = free
        return words

    def data_line(self):
        rng = self.rng
        words = []
        while len(" ".join(words)) < rng.randint(30, 90):
            r = rng.random()
            if r < 0.08:
                words += self.group()
            elif r < 0.11 and self.song.macros:
                words.append("(%s)" % rng.choice(self.song.macros))
                self.bytes += 3
            elif r < 0.13:
                words.append(self.time_base_switch())
            else:
                words += self.phrase(1)
        sep = rng.choice([" ", " ", "  ", "\t"])
        text = sep.join(words)
        if rng.random() < self.song.comment_rate:
            # No colon or equals sign: they would make it a label or macro line.
            text += " ; " + " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 8)))
        self.lines.append(text)

    def label(self, name):
        self.lines.append(name + ":")

    def jump(self, name):
        self.lines.append("/%s/" % name)
        self.bytes += 3

    def leave_time_base(self):
        if self.time_base:
            self.lines.append(self.time_base_switch())


class Song:
    """A song of instruments and tracks, with the exact count of its output lines."""

    def __init__(self, rng, prefix=""):
        self.rng = rng
        self.prefix = prefix
        self.parts = []  # text lines of the source, in order
        self.counted = 0
        self.macros = []
        self.tracks = 0
        self.labels = 0
        self.macro_count = 0
        self.comment_rate = 0.0  # share of data lines with a comment after the commands
        self.waves = self.adsr = self.mods = self.pitches = 0  # instruments defined

    def name(self, stem):
        self.labels += 1
        return "%s%s%d" % (self.prefix, stem, self.labels)

    # -- instruments

    def instruments(self, waves, adsr, mods, pitches, perc=True):
        rng = self.rng
        out = self.parts
        self.waves, self.adsr, self.mods, self.pitches = waves, adsr, mods, pitches
        for k in range(waves):
            out.append(".WAVE %d %s" % (k, self.name("wave")))
            values = [rng.randint(0, 31) for _ in range(32)]
            half = rng.randint(8, 24)
            out.append(" " + " ".join("%2d" % v for v in values[:half]))
            out.append(" " + ", ".join(str(v) for v in values[half:]))
            self.counted += 32 + 2  # the entry and its reference
        if adsr or mods or pitches:
            out.append(".ENVELOPE")
            for k in range(adsr):
                out.append(".ADSR %s %d" % (self.name("env"), k))
                steps = []
                size = 1  # end byte
                if rng.random() < 0.7:
                    steps.append("R%d" % rng.randint(0, 31))
                    size += 3
                steps.append("L%d" % rng.randint(0, 31))
                size += 3
                for _ in range(rng.randint(1, 6)):
                    sep = rng.choice([",", ", ", " "])
                    steps.append("D%d%s%d" % (rng.randint(1, 60), sep, rng.randint(-8, 8)))
                    size += 3
                if rng.random() < 0.3:
                    steps.append("l%d" % rng.randint(0, 31))
                    size += 3
                cut = rng.randint(1, len(steps))
                out.append(" " + " ".join(steps[:cut]))
                if cut < len(steps):
                    out.append(" " + " ".join(steps[cut:]))
                self.counted += size + 2
            for kind, count in (("MOD", mods), ("PITCH", pitches)):
                for k in range(count):
                    out.append(".%s %d %s" % (kind, k, self.name(kind.lower())))
                    n = rng.randint(4, 40)
                    values = [rng.randint(-16, 16) for _ in range(n)]
                    for at in range(0, n, 16):
                        out.append(" " + " ".join(str(v) for v in values[at:at + 16]))
                    self.counted += n + 1 + 2
        if perc:
            out.append(".PERC 0 %s" % self.name("kit"))
            drums = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G+", "A", "A#", "B"]
            used = rng.sample(drums, rng.randint(3, 12))
            items_bytes = 0
            for drum in used:
                items = []
                for _ in range(rng.randint(1, 5)):
                    kind = rng.randrange(5)
                    if kind == 0:
                        items.append("T%d" % rng.randint(0, 4095))
                        items_bytes += 2
                    elif kind == 1 and adsr:
                        items.append("E%d" % rng.randint(0, adsr - 1))
                        items_bytes += 2
                    elif kind == 2 and waves:
                        items.append("W%d" % rng.randint(0, waves - 1))
                        items_bytes += 2
                    elif kind in (1, 2):
                        items.append("T%d" % rng.randint(0, 4095))
                        items_bytes += 2
                    elif kind == 3:
                        items.append("N%d" % rng.randint(0, 31))
                        items_bytes += 1
                    else:
                        items.append("P%d,%d" % (rng.randint(0, 15), rng.randint(0, 15)))
                        items_bytes += 2
                out.append("%s: %s" % (drum, " ".join(items)))
            # Twelve entries, each ended by its end byte, and twelve references.
            self.counted += items_bytes + 12 + 24

    # -- tracks

    def track(self, subtrack, channels, budget, ch0_block, blocks=None):
        """A track whose channel blocks write about budget counted lines.

        blocks, when given, collects the place in parts of each block's music lines."""
        rng = self.rng
        out = self.parts
        self.tracks += 1
        name = self.name("SubTune" if subtrack else "Tune")
        out.append("%s %d %s" % (".SUBTRACK" if subtrack else ".TRACK", self.tracks, name))
        self.counted += 1 + 2 * len(channels) + 2  # its entry and its index reference
        used = 0
        if ch0_block:
            ch0 = Channel(rng, self, 0, subtrack)
            out.append(".CHANNEL 0")
            settings = ["l8", "v24"] + ([] if subtrack else ["t%d" % rng.randint(90, 180)])
            ch0.bytes += 2 + (0 if subtrack else 2)
            ch0.lines.append(" ".join(settings))
            for _ in range(rng.randint(1, 3)):
                self.macro_count += 1
                mname = "%sm%d" % (self.prefix, self.macro_count)
                ch0.bytes += 2  # the stream before the macro is closed
                body = Channel(rng, self, 0, subtrack)
                body.free_octave = False  # called from any octave
                body.data_line()
                body.leave_time_base()
                ch0.lines.append(mname + "=" + body.lines[0])
                ch0.lines += body.lines[1:]
                ch0.bytes += body.bytes
                if rng.random() < 0.3:
                    ch0.lines.append("'")
                    ch0.bytes += 1
                self.macros.append(mname)
            ch0.bytes += 2  # return and end
            out += ch0.lines
            used += ch0.bytes
        else:
            used += 8  # channel 0's preamble
        share = (budget - used) // max(1, len(channels))
        for number in channels:
            ch = Channel(rng, self, number, subtrack)
            out.append(".CHANNEL %d %s" % (number, self.name("voice")))
            ch.bytes += 3 + 1  # call of channel 0, end
            ch.octave = rng.randint(2, 6)
            setup = ["@%d" % rng.randint(0, min(7, self.waves - 1)),
                     "@E%d" % rng.randint(0, min(7, self.adsr - 1)),
                     "v%d" % rng.randint(12, 31), "o%d" % ch.octave]
            if number in (5, 6) and rng.random() < 0.5:
                setup.append("@M1")
            ch.bytes += 2 * len(setup) - 1  # the octave is one byte
            ch.lines.append(" ".join(setup))
            loop = self.name("loop")
            ch.label(loop)
            start = ch.octave
            while ch.bytes < share - 60:
                ch.data_line()
            ch.leave_time_base()
            if ch.octave != start:
                # Each turn of the loop begins on the same octave.
                ch.lines.append("o%d" % start)
                ch.bytes += 1
            ch.jump(loop)
            if blocks is not None:
                # Between the label line and the jump.
                blocks.append((len(out) + 2, len(out) + len(ch.lines) - 1))
            out += ch.lines
            used += ch.bytes
        self.counted += used
        return used

    def text(self):
        return "\n".join(self.parts) + "\n"


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def manifest(directory, sources, words, counted, **extra):
    data = {"sources": sources, "words": words, "counted": counted}
    data.update(extra)
    write(os.path.join(directory, "manifest.json"), json.dumps(data, indent=1) + "\n")


# -- (a) the largest legal song

def largest(directory, seed, target):
    rng = random.Random(seed)
    song = Song(rng)
    song.parts.append("; The largest legal song: two full banks of channel data and tables.")
    song.instruments(waves=12, adsr=8, mods=6, pitches=6)
    all_channels = [1, 2, 3, 4, 5, 6]
    # Tracks until the target is near, the last ones smaller.
    while target - song.counted > 150:
        left = target - song.counted
        sub = song.tracks % 4 == 3
        channels = sorted(rng.sample(all_channels, rng.randint(2, 6)))
        # Each block stops 20 to 60 lines short of its share.
        budget = min(left + 30 * len(channels) - 10, rng.randint(1200, 2600))
        song.track(sub, channels, budget, ch0_block=rng.random() < 0.6)
    write(os.path.join(directory, "largest.mml"), song.text())
    manifest(directory, ["largest.mml"], ["largest.mml"], song.counted)
    return song.counted


# -- (b) a large source that is mostly lines without counted bytes

WORDS = ("bar beat verse chorus bridge swing fill lead bass drum hat snare tom pad "
         "brass flute organ echo fade slow fast loud soft intro outro theme motif").split()


def comment_text(rng, length):
    words = []
    while len(" ".join(words)) < length:
        w = rng.choice(WORDS)
        if rng.random() < 0.1:
            w += rng.choice([":", "=", ",", ".", "!", "?", "(%d)" % rng.randint(0, 99)])
        words.append(w)
    return " ".join(words)[:length]


class Filler:
    """Lines that the reader must read and that write no counted byte."""

    def __init__(self, rng, song):
        self.rng = rng
        self.song = song
        self.count = 0  # physical lines written

    def long_line(self):
        """A physical line cut by the reader into pieces of 255 characters,
        each piece a comment or a run of blanks."""
        rng = self.rng
        pieces = []
        for k in range(rng.randint(2, 4)):
            if rng.random() < 0.2 and k > 0:
                pieces.append(rng.choice([" ", "\t"]) * LINE_MAX)
            else:
                lead = rng.choice(["", " ", "\t"])
                body = lead + "; " + comment_text(rng, LINE_MAX)
                pieces.append(body[:LINE_MAX])
        last = pieces[-1][:rng.randint(20, LINE_MAX)]
        return "".join(pieces[:-1]) + last

    def line(self, in_channel):
        rng = self.rng
        r = rng.random()
        if r < 0.40:
            lead = rng.choice(["", "", " ", "    ", "\t", "\t\t"])
            return lead + ";" + rng.choice(["", " ", "-- "]) + comment_text(rng, rng.randint(0, 110))
        if r < 0.66:
            return rng.choice(["", "", "", " ", "  ", "\t", " \t ", "        "])
        if r < 0.72:
            return ";" + rng.choice("-=*#~") * rng.randint(10, 80)
        if r < 0.80 and in_channel:
            self.song.labels += 1
            # What follows the colon is a comment: other text would be read as notes that never play.
            tail = rng.choice(["", "", " ; marker", " ; " + comment_text(rng, rng.randint(10, 150))])
            return "m%s_%d:%s" % (rng.choice(WORDS), self.song.labels, tail)
        if r < 0.85:
            return self.long_line()
        lead = rng.choice(["", " ", "\t"])
        return lead + ";" + comment_text(rng, rng.randint(20, 200))

    def block(self, n, in_channel):
        lines = []
        for _ in range(n):
            text = self.line(in_channel)
            # Some lines end in a carriage return and a line feed.
            if self.rng.random() < 0.1:
                text += "\r"
            lines.append(text)
        self.count += n
        return lines


def large(directory, seed, total_lines):
    rng = random.Random(seed)
    song = Song(rng)
    song.comment_rate = 0.2
    filler = Filler(rng, song)
    depth = 4
    includes = ["large_inc%d.mml" % k for k in range(1, depth + 1)]

    song.parts.append("; A large source: mostly lines without counted bytes, in nested includes.")
    song.instruments(waves=6, adsr=4, mods=3, pitches=3)
    target = PAGE_BYTES - 700  # most of the first page, with room for the tables
    blocks = []  # (first, end) of the data lines of each channel block
    while song.counted < target - 300:
        channels = sorted(rng.sample([1, 2, 3, 4, 5, 6], rng.randint(3, 6)))
        budget = min(target - song.counted - 60, rng.randint(900, 1600))
        if budget < 200:
            break
        song.track(song.tracks % 3 == 2, channels, budget, ch0_block=rng.random() < 0.5,
                   blocks=blocks)

    # The longest block's data lines go in pieces down the chain of includes:
    # each level holds its piece, then the next level, so the order is kept.
    first, end = max(blocks, key=lambda b: b[1] - b[0])
    music = song.parts[first:end]
    cut = [len(music) * k // (depth + 1) for k in range(depth + 2)]
    pieces = [music[cut[k]:cut[k + 1]] for k in range(depth + 1)]
    main = song.parts[:first] + pieces[0] + ['\t.include "%s"' % includes[0]] + song.parts[end:]

    # A fifth of the filler in the main file, spread after its lines; the
    # rest in the includes. Label lines only where a channel block is open.
    share = total_lines // (depth + 1)
    mixed = []
    in_channel = False
    per_line = share / len(main)
    owed = 0.0
    for text in main:
        mixed.append(text)
        if text.startswith("."):
            in_channel = text.startswith(".CHANNEL")
        owed += per_line
        n = int(owed)
        owed -= n
        mixed += filler.block(n, in_channel)
    write(os.path.join(directory, "large.mml"), "\n".join(mixed) + "\n")

    for level, name in enumerate(includes):
        n = (total_lines - filler.count) // (depth - level) - 2 - len(pieces[level + 1])
        lines = ["; include level %d" % (level + 1)]
        lines += filler.block(n // 2, True) + pieces[level + 1]
        if level + 1 < depth:
            lines.append('.INCLUDE "%s"' % includes[level + 1])
        lines += filler.block(n - n // 2, True)
        write(os.path.join(directory, name), "\n".join(lines) + "\n")

    manifest(directory, ["large.mml"] + includes, ["large.mml"], song.counted,
             lines=total_lines)
    return song.counted


# -- (c) many small songs

def small(directory, seed, count):
    rng = random.Random(seed)
    names = []
    counted = 0
    for k in range(count):
        song = Song(rng, prefix="s%03d_" % k)
        song.parts.append("; Small song %d." % k)
        song.instruments(waves=rng.randint(1, 3), adsr=rng.randint(1, 3),
                         mods=rng.randint(0, 2), pitches=rng.randint(0, 2),
                         perc=rng.random() < 0.5)
        for t in range(rng.randint(1, 3)):
            channels = sorted(rng.sample([1, 2, 3, 4, 5, 6], rng.randint(1, 4)))
            song.track(t == 2, channels, rng.randint(150, 500), ch0_block=rng.random() < 0.5)
        name = "small%03d.mml" % k
        write(os.path.join(directory, name), song.text())
        names.append(name)
        counted += song.counted
    manifest(directory, names, names, counted)
    return counted


# -- (d) a source heavy with labels, and the same bytes without them

def labelled(directory, seed, megabytes, labels, as_comments):
    """One channel of a few notes among comment and blank lines, and `labels`
    label lines spread evenly. With as_comments the label lines start with
    ";" in place of their first letter, so the file has the same size."""
    rng = random.Random(seed)
    target = int(megabytes * 1000 * 1000)
    note_lines = 200  # 8 bytes each, far from a page
    head = "; A source of %s MB with %d label lines.\n" % (megabytes, labels)
    head += ".TRACK 0 labels\n.CHANNEL 1 lead\no4 l8\n"
    # Lines of filler text, made once and drawn from, so that generating
    # hundreds of megabytes stays quick.
    pool = []
    for _ in range(4096):
        r = rng.random()
        if r < 0.70:
            lead = rng.choice(["", "", " ", "\t", "    "])
            pool.append(lead + ";" + rng.choice(["", " "]) + comment_text(rng, rng.randint(20, 120)))
        elif r < 0.95:
            pool.append(rng.choice(["", "", " ", "\t"]))
        else:
            pool.append(";" + rng.choice("-=*#~") * rng.randint(10, 80))
    chunks = [head]
    size = len(head)
    label_every = max(1, (target - size) // max(1, labels + note_lines))
    made = notes = 0
    owed = 0
    while size < target or made < labels or notes < note_lines:
        text = pool[rng.randrange(len(pool))]
        chunks.append(text + "\n")
        size += len(text) + 1
        owed += len(text) + 1
        if owed >= label_every:
            owed -= label_every
            if made < labels and (notes >= note_lines or rng.random() < 0.9):
                made += 1
                name = "m%s_%d:" % (WORDS[made % len(WORDS)], made)
                line = (";" + name[1:]) if as_comments else name
            elif notes < note_lines:
                notes += 1
                line = " ".join(rng.choice(NOTES) for _ in range(4))
            else:
                continue
            chunks.append(line + "\n")
            size += len(line) + 1
    write(os.path.join(directory, "labels.mml"), "".join(chunks))
    # Channel 0's preamble 8, the call 3, o4 1, the notes, the end 1, the
    # track's entry 3 and TRACK_IX 2.
    counted = 18 + 8 * notes
    manifest(directory, ["labels.mml"], ["labels.mml"], counted, labels=labels,
             as_comments=as_comments)
    return counted


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("kind", choices=["largest", "large", "small", "labels"])
    ap.add_argument("directory")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--target", type=int, default=16000, help="counted lines of the largest song")
    ap.add_argument("--lines", type=int, default=1000000, help="lines of the large source")
    ap.add_argument("--count", type=int, default=200, help="number of small songs")
    ap.add_argument("--megabytes", type=float, default=40, help="size of the labels source")
    ap.add_argument("--labels", type=int, default=100000, help="label lines of the labels source")
    ap.add_argument("--as-comments", action="store_true", help="label lines as comments")
    args = ap.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    if args.kind == "largest":
        n = largest(args.directory, args.seed, args.target)
    elif args.kind == "large":
        n = large(args.directory, args.seed, args.lines)
    elif args.kind == "small":
        n = small(args.directory, args.seed, args.count)
    else:
        n = labelled(args.directory, args.seed, args.megabytes, args.labels, args.as_comments)
    print("%s: %d counted lines" % (args.kind, n))


if __name__ == "__main__":
    main()
