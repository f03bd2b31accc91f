#!/usr/bin/env python3
"""Checks the piano roll (--roll) as real programs read and draw it.

    roll_test.py SONABRIX EXAMPLE.mml RenderTest|BrowserTest

RenderTest: each SVG is well formed (xmllint --noout) and, drawn to PNG by
rsvg-convert, shows the expected pixels for a table of small songs: a note's
colour at its pitch and time, nothing at a rest, the bar lines at the song's
tempo, two channels in their two colours, a drum on its channel's drum lane,
the volume as opacity, the on/off ratio, a channel that ends early and a loop.

BrowserTest: the example song's SVG, opened in headless Chromium, renders
without error at its own size. Chromium is found on PATH (chromium,
chromium-browser, google-chrome) or named by SONABRIX_CHROMIUM.

A missing tool skips the test (exit 77) unless SONABRIX_REQUIRE_SVG=1
(xmllint, rsvg-convert) or SONABRIX_REQUIRE_BROWSER=1 (Chromium) asks for it.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
PIXELS_PER_SECOND = 64
ROW = 6            # pixels a semitone
BINARY = EXAMPLE = None


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


def colour(text):
    return tuple(int(text[k:k + 2], 16) for k in (1, 3, 5))


def blend(under, over, opacity):
    return tuple(round(u + (o - u) * opacity) for u, o in zip(under, over))


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def semitone_of(name):
    """C4, F#2: the semitone counted from octave 1's C."""
    return NAMES.index(name[:-1]) + 12 * (int(name[-1]) - 1)


NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def compile_song(work, text, *words):
    path = os.path.join(work, "song.mml")
    with open(path, "w") as f:
        f.write(text)
    for old in ("song.svg", "song.png"):
        if os.path.exists(os.path.join(work, old)):
            os.unlink(os.path.join(work, old))
    run = subprocess.run([BINARY, "-s", "--roll", *words, "song.mml"], cwd=work,
                         stdout=subprocess.PIPE, text=True)
    assert run.returncode == 0, run.stdout
    return os.path.join(work, "song.svg")


class Picture:
    """An SVG as drawn by rsvg-convert, with the places its layout gives."""

    def __init__(self, svg):
        check = subprocess.run(["xmllint", "--noout", svg], stderr=subprocess.PIPE, text=True)
        assert check.returncode == 0, check.stderr
        png = svg[:-4] + ".png"
        subprocess.run(["rsvg-convert", "-o", png, svg], check=True)
        self.width, self.height, self.rows = read_png(png)
        root = ET.parse(svg).getroot()
        assert (self.width, self.height) == (int(root.get("width")), int(root.get("height")))
        self.rects = {r.get("id"): r for r in root.iter(SVG + "rect") if r.get("id")}
        pitch = self.rects["pitch-1"]
        self.left, self.top = float(pitch.get("x")), float(pitch.get("y"))
        # The rows span the octaves the notes use; each row names its note.
        names = [r.find(SVG + "title").text for r in root.iter(SVG + "rect")
                 if r.find(SVG + "title") is not None and r.get("height") == str(ROW)]
        rows = int(float(pitch.get("height"))) // ROW
        self.semitones = sorted((semitone_of(name) for name in names[:rows]), reverse=True)
        self.highest = self.semitones[0]
        self.row_colour = colour(pitch.get("fill"))
        self.background = colour(next(root.iter(SVG + "rect")).get("fill"))
        # The legend's swatches, one per channel in the order of the track.
        self.channel = [colour(r.get("fill")) for r in root.iter(SVG + "rect")
                        if r.get("width") == "10" and r.get("height") == "10"]

    def x(self, seconds):
        return int(self.left + seconds * PIXELS_PER_SECOND)

    def pixel(self, seconds, y):
        return self.rows[int(y)][self.x(seconds)]

    def row_top(self, semitone):
        return self.top + (self.highest - semitone) * ROW

    def at(self, seconds, semitone, offset=2):
        """The pixel inside the row of the semitone (notes fill its top 5 pixels)."""
        return self.pixel(seconds, self.row_top(semitone) + offset)

    def lane(self, lane_id, seconds, offset=4):
        return self.pixel(seconds, float(self.rects[lane_id].get("y")) + offset)


A4, C4, C5, E4 = 45, 36, 48, 40
TWO_VOICES = (".TRACK 0 T\n.CHANNEL 1 Lead\nt120 v31 o4 a4 r4 a4\n"
              ".CHANNEL 2 Bass\nv31 o5 c2\n")


class RenderTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="sonabrix-roll-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def picture(self, song, *words):
        return Picture(compile_song(self.work, song, *words))

    def test_notes_rests_and_channels(self):
        p = self.picture(TWO_VOICES)
        lead, bass = p.channel
        self.assertFalse(near(lead, bass, 40), "two channels, two colours")
        cases = [
            ("the lead's first A4", 0.25, A4, lead),
            ("the rest after it", 0.75, A4, p.row_colour),
            ("the second A4", 1.25, A4, lead),
            ("not on the row above", 0.25, A4 + 2, p.row_colour),
            ("the bass's C5", 0.5, C5, bass),
            ("nothing of the bass on the lead's row", 0.75, C4, p.row_colour),
            ("the bass's C5 held on", 0.95, C5, bass),
            ("nothing after its end", 1.25, C5, p.row_colour),
            ("the rows end with the song", 1.6, E4, p.background),
        ]
        self.assertEqual(p.semitones, list(range(C5 + 11, C4 - 1, -1)), "the octaves played, C4 to B5")
        for what, seconds, semitone, expected in cases:
            with self.subTest(what):
                self.assertTrue(near(p.at(seconds, semitone), expected),
                                (p.at(seconds, semitone), expected))

    def test_bar_lines_at_the_songs_tempo(self):
        # At tempo 150 a whole note, one bar, lasts 1.6 s.
        p = self.picture(".TRACK 0 T\n.CHANNEL 1 A\nt150 v31 o2 c1 c1 c1\n")
        empty = 14  # D2: a row no note covers
        bright = lambda px: sum(px) - sum(p.row_colour)
        for bar in (1.6, 3.2):
            with self.subTest(bar=bar):
                line = p.rows[int(p.row_top(empty) + 2)][p.x(bar)]
                self.assertGreater(bright(line), 3 * 40, line)
                for off in (-4, 4):
                    beside = p.rows[int(p.row_top(empty) + 2)][p.x(bar) + off]
                    self.assertTrue(near(beside, p.row_colour), (off, beside))
        # Beat lines are there too, and fainter than bar lines.
        beat = p.rows[int(p.row_top(empty) + 2)][p.x(0.4)]
        bar = p.rows[int(p.row_top(empty) + 2)][p.x(1.6)]
        self.assertGreater(bright(beat), 0)
        self.assertGreater(bright(bar), bright(beat))

    def test_bar_lines_by_the_songs_bar_length_and_pickup(self):
        # 3/4 with a first bar of an eighth: at tempo 120 bars begin at 0.25 s,
        # 1.75 s and 3.25 s, beats half a second apart within them.
        p = self.picture(".TRACK 0 T\n.CHANNEL 0\n|3/4,1/8\n.CHANNEL 1 A\n"
                         "t120 v31 o4 c8 | c2. | c2. | c4\n")
        empty = 38  # D4
        level = lambda seconds: sum(p.rows[int(p.row_top(empty) + 2)][p.x(seconds)]) - sum(p.row_colour)
        bar, beat = level(1.75), level(0.75)
        for seconds in (0.25, 1.75, 3.25):
            with self.subTest(bar=seconds):
                self.assertGreater(level(seconds), 3 * 40)
        for seconds in (0.75, 1.25, 2.25, 2.75):
            with self.subTest(beat=seconds):
                self.assertGreater(level(seconds), 0)
                self.assertLess(level(seconds), bar)
        self.assertEqual(level(2.0), 0, "no line where a bar of 4/4 would end")
        self.assertGreater(bar, beat)

    def test_drums_on_their_channels_lane(self):
        p = self.picture(".PERC 0 kit\nC: T300\nD: T600\n.TRACK 0 T\n"
                         ".CHANNEL 6 Kit\n@M2 v31 c4 r4 d4\n")
        kit = p.channel[0]
        # A drum is a hit: a short mark where it starts.
        self.assertTrue(near(p.lane("lane-1-6-0", 0.02), kit), "the C drum on the C lane")
        self.assertFalse(near(p.lane("lane-1-6-0", 0.25), kit), "a mark, not a bar")
        self.assertFalse(near(p.lane("lane-1-6-0", 1.02), kit), "the D is not on the C lane")
        self.assertTrue(near(p.lane("lane-1-6-2", 1.02), kit), "the D drum on the D lane")
        for semitone in p.semitones:
            self.assertFalse(near(p.at(0.02, semitone), kit), "a drum has no pitch row")

    def test_volume_and_on_off_ratio(self):
        p = self.picture(".TRACK 0 T\n.CHANNEL 1 A\nt120 v15 q4 o4 a2\n")
        soft = blend(p.row_colour, p.channel[0], 0.25 + 0.75 * 15 / 31)
        self.assertTrue(near(p.at(0.25, A4), soft), (p.at(0.25, A4), soft))
        # After the key off, half way, only a thin line through the row's middle.
        tail = blend(p.row_colour, p.channel[0], 0.6 * (0.25 + 0.75 * 15 / 31))
        self.assertTrue(near(p.at(0.75, A4, 2), tail, 4), (p.at(0.75, A4, 2), tail))
        self.assertTrue(near(p.at(0.75, A4, 0), p.row_colour), p.at(0.75, A4, 0))

    def test_channels_that_end_or_loop_early(self):
        p = self.picture(".TRACK 0 T\n.CHANNEL 1 Short\nt120 v31 o4 c4\n"
                         ".CHANNEL 2 Loop\nv31 o4 e4\nagain:\ng4 /again/\n"
                         ".CHANNEL 3 Long\nv31 o5 c1 c1\n")
        short, loop, long_ = p.channel
        course = lambda channel, seconds: p.lane("course-1-%d" % channel, seconds, 3)
        self.assertTrue(near(course(1, 0.25), short))
        self.assertFalse(near(course(1, 1.0), short), "channel 1 has ended")
        self.assertTrue(near(course(3, 3.0), long_), "channel 3 plays on")
        # Channel 2's loop begins at 0.5 s (a triangle) and plays again from 1 s, fainter.
        self.assertEqual(p.rows[int(float(p.rects["course-1-2"].get("y")) + 3)][p.x(0.5) + 1],
                         (255, 255, 255))
        again = blend(p.background, loop, 0.4)
        self.assertTrue(near(course(2, 1.25), again, 4), (course(2, 1.25), again))
        self.assertTrue(near(p.at(0.75, 43), loop), "its G4")
        self.assertTrue(near(p.at(1.25, 43), loop), "its G4 played again")

    def test_the_example_song_is_well_formed(self):
        shutil.copy(EXAMPLE, os.path.join(self.work, "demo.mml"))
        run = subprocess.run([BINARY, "-s", "--roll", "demo.mml"], cwd=self.work,
                             stdout=subprocess.PIPE, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        p = Picture(os.path.join(self.work, "demo.svg"))
        self.assertEqual(len(p.channel), 6)
        self.assertEqual(len(set(p.channel)), 6, "six channels, six colours")


def find_chromium():
    named = os.environ.get("SONABRIX_CHROMIUM")
    if named:
        return shutil.which(named)
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    return None


class BrowserTest(unittest.TestCase):
    def test_the_example_song_renders_at_its_size(self):
        work = tempfile.mkdtemp(prefix="sonabrix-roll-browser-")
        try:
            shutil.copy(EXAMPLE, os.path.join(work, "demo.mml"))
            subprocess.run([BINARY, "-s", "--roll", "demo.mml"], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
            svg = os.path.join(work, "demo.svg")
            root = ET.parse(svg).getroot()
            width, height = int(root.get("width")), int(root.get("height"))
            shot = os.path.join(work, "shot.png")
            flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--hide-scrollbars",
                     "--user-data-dir=" + os.path.join(work, "profile"),
                     "--window-size=%d,%d" % (width, height), "--screenshot=" + shot]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
            run = subprocess.run([find_chromium(), *flags, "file://" + svg], cwd=work,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 timeout=120)
            self.assertEqual(run.returncode, 0, run.stdout)
            self.assertTrue(os.path.exists(shot), run.stdout)
            w, h, rows = read_png(shot)
            self.assertEqual((w, h), (width, height))
            # The picture, not an error page: its background in the corners, and
            # every channel's colour among its pixels.
            background = colour("#1b1b22")
            for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3)):
                self.assertTrue(near(rows[y][x], background), ((x, y), rows[y][x]))
            seen = set()
            for row in rows:
                seen.update(row)
            swatches = [colour(r.get("fill")) for r in root.iter(SVG + "rect")
                        if r.get("width") == "10" and r.get("height") == "10"]
            for swatch in swatches:
                self.assertIn(swatch, seen)
        finally:
            shutil.rmtree(work, ignore_errors=True)


NEEDS = {
    "RenderTest": (["xmllint", "rsvg-convert"], "SONABRIX_REQUIRE_SVG",
                   "install libxml2-utils and librsvg2-bin"),
    "BrowserTest": ([], "SONABRIX_REQUIRE_BROWSER", "install chromium or set SONABRIX_CHROMIUM"),
}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in NEEDS:
        print(__doc__)
        sys.exit(2)
    BINARY, EXAMPLE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tools, require, hint = NEEDS[sys.argv[3]]
    missing = [t for t in tools if not shutil.which(t)]
    if sys.argv[3] == "BrowserTest" and not find_chromium():
        missing.append(os.environ.get("SONABRIX_CHROMIUM") or "chromium")
    if missing:
        if os.environ.get(require) == "1":
            print("FAIL: missing %s (%s)" % (", ".join(missing), hint))
            sys.exit(1)
        print("SKIP: missing %s (%s)" % (", ".join(missing), hint))
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], sys.argv[3]])
