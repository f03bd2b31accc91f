#!/usr/bin/env python3
"""The live player (sonabrix play) end to end, without sound hardware.

    play_test.py SONABRIX DeviceTest|TerminalTest|WatchTest

ALSA is given a configuration of its own (ALSA_CONFIG_PATH) whose default
device is its `file` plugin over the `null` device: the samples the player
writes to the sound device land in a file. Where time matters (the terminal,
--watch) the file plugin writes into a pipe read by a pacer at 44,100 frames
a second, which stands for a sound card.

DeviceTest: the samples that reach the device are the preview's (whole, with
channels muted); --from starts at the bar; --follow gives the source's notes
as JSON lines; --out writes what would play; no file is written beside the
song; a missing device is a clear error.
TerminalTest (tmux): the status line, mute, solo, pause, a bar forward, and
the terminal left as it was after q and after Ctrl-C.
WatchTest: a song saved while it plays goes on at the same place with its new
notes; one that no longer compiles prints its messages and the last good one
plays on.

tmux missing skips TerminalTest (exit 77) unless SONABRIX_REQUIRE_TMUX=1.
"""

import array
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None
RATE = 44100
BAR = 4 * 48  # ticks

# Stands for a sound card where time matters.
PACER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pacer.py")

SONG = """\
.TITLE "Scale"
.WAVE 0 saw
 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
.ENVELOPE
.ADSR 0 pluck
 R2 L31 D4,-2
.TRACK 0 Tune
.CHANNEL 0
riff=e f g
.CHANNEL 1 Lead
t120 o4 l4 @0 @E0 v28 c d (riff) [2 a b ] > c
.CHANNEL 2 Bass
o2 l2 v31 c g c g c
"""

# The lead as written: the macro's notes where it is called, the repeat twice.
LEAD = [(0, "C4"), (48, "D4"), (96, "E4"), (144, "F4"), (192, "G4"), (240, "A4"), (288, "B4"),
        (336, "A4"), (384, "B4"), (432, "C5")]
# Where each of them is written (line, column), and the call they were reached through.
MACRO_LINE, LEAD_LINE = 9, 11
CALL = (LEAD_LINE, 27, 6)  # (riff)
LEAD_SOURCE = [((LEAD_LINE, 23), None), ((LEAD_LINE, 25), None), ((MACRO_LINE, 6), CALL),
               ((MACRO_LINE, 8), CALL), ((MACRO_LINE, 10), CALL), ((LEAD_LINE, 37), None),
               ((LEAD_LINE, 39), None), ((LEAD_LINE, 37), None), ((LEAD_LINE, 39), None),
               ((LEAD_LINE, 45), None)]


def samples(data):
    a = array.array("h")
    a.frombytes(data[: len(data) // 2 * 2])
    return a


def wav_samples(path):
    """The samples of a WAV's data chunk."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 12
    while pos < len(data):
        kind, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        if kind == b"data":
            return samples(data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    raise AssertionError("no data chunk in " + path)


def max_difference(a, b, count):
    return max((abs(a[k] - b[k]) for k in range(count)), default=0)


class Folder:
    """A folder with the song, an ALSA configuration and the device's file."""

    def __init__(self, song=SONG, paced=False):
        self.dir = tempfile.mkdtemp(prefix="sonabrix-play-")
        self.write("song.mml", song)
        self.raw = os.path.join(self.dir, "device.raw")
        target = self.raw
        self.pacer = None
        if paced:
            # The file plugin writes into a FIFO that the pacer reads (pace()).
            target = self.path("device.fifo")
            os.mkfifo(target)
        self.write("asound.conf", 'pcm.!default {\n  type file\n  slave.pcm { type null }\n'
                   '  file "%s"\n  format "raw"\n}\n' % target)
        self.env = dict(os.environ, ALSA_CONFIG_PATH=os.path.join(self.dir, "asound.conf"))

    def pace(self):
        """Starts the sound card that the next player plays to."""
        self.pacer = subprocess.Popen([sys.executable, PACER, self.path("device.fifo"), self.raw],
                                      stdout=subprocess.PIPE, text=True)
        assert self.pacer.stdout.readline().strip() == "ready"

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text):
        # Written beside and moved in place, as editors save.
        with open(self.path(name) + ".new", "w") as f:
            f.write(text)
        os.replace(self.path(name) + ".new", self.path(name))

    def run(self, *words, timeout=60):
        return subprocess.run([BINARY, *words], cwd=self.dir, env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def device(self):
        with open(self.raw, "rb") as f:
            return samples(f.read())

    def preview(self, *words):
        subprocess.run([BINARY, "-s", "--wav", *words, "song.mml"], cwd=self.dir, check=True,
                       capture_output=True)
        result = wav_samples(self.path("song.wav"))
        for name in os.listdir(self.dir):
            if name.startswith("song.") and name != "song.mml" or name == "sngInit.c":
                os.remove(self.path(name))
        return result

    def close(self):
        if self.pacer:
            self.pacer.kill()
            self.pacer.wait()
            self.pacer.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def notes(stdout):
    return [json.loads(line) for line in stdout.splitlines() if line.strip()]


class DeviceTest(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()

    def tearDown(self):
        self.folder.close()

    def test_the_samples_that_reach_the_device_are_the_previews(self):
        f = self.folder
        for words in [(), ("--mute=2",), ("--solo=2",)]:
            with self.subTest(words=words):
                wav = f.preview(*words)
                run = f.run("play", *words, "song.mml")
                self.assertEqual(0, run.returncode, run.stderr)
                heard = f.device()
                self.assertGreaterEqual(len(heard), len(wav))
                self.assertGreater(max(wav), 500)
                self.assertLessEqual(max_difference(heard, wav, len(wav)), 1)
                # After the song's end, the rest of the device's last period.
                self.assertLess(len(heard) - len(wav), 2 * 2048)
        # Playing wrote nothing beside the song but the device's file.
        self.assertEqual(["asound.conf", "device.raw", "song.mml"], sorted(os.listdir(f.dir)))

    def test_follow_tells_the_notes_of_the_source(self):
        run = self.folder.run("play", "--follow", "song.mml")
        self.assertEqual(0, run.returncode, run.stderr)
        played = notes(run.stdout)
        lead = [(n["tick"], n["pitch"]) for n in played if n["channel"] == 1]
        self.assertEqual(LEAD, lead)
        # Each note's place in the source, one character, and the call site of the macro's.
        lines = SONG.splitlines()
        for n, ((line, column), call) in zip([n for n in played if n["channel"] == 1], LEAD_SOURCE):
            self.assertEqual({"file": "song.mml", "line": line, "column": column, "length": 1},
                             n["source"])
            self.assertEqual(n["pitch"][0].lower(), lines[line - 1][column - 1])
            if call:
                self.assertEqual([{"file": "song.mml", "line": call[0], "column": call[1],
                                   "length": call[2]}], n["calls"])
                self.assertEqual("(riff)", lines[call[0] - 1][call[1] - 1:call[1] - 1 + call[2]])
            else:
                self.assertNotIn("calls", n)
        bass = [(n["tick"], n["pitch"]) for n in played if n["channel"] == 2]
        self.assertEqual([(0, "C2"), (96, "G2"), (192, "C2"), (288, "G2"), (384, "C2")], bass)
        for n in played:
            self.assertAlmostEqual(n["tick"] / 96, n["seconds"], places=3)  # tempo 120
        # In the order they sound.
        self.assertEqual(sorted(n["tick"] for n in played), [n["tick"] for n in played])

    def test_from_a_bar_and_a_loop(self):
        f = self.folder
        run = f.run("play", "--follow", "--from=2", "song.mml")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual([(t, p) for t, p in LEAD if t >= BAR],
                         [(n["tick"], n["pitch"]) for n in notes(run.stdout) if n["channel"] == 1])
        # The device hears the song from the start of bar 2 (2 s in) to its end.
        wav = f.preview()
        self.assertLess(abs(len(f.device()) - (len(wav) - 2 * 2 * RATE)), 2 * 2048)
        run = f.run("play", "--follow", "--loop=2..2", "--seconds=7.9", "song.mml")
        self.assertEqual(0, run.returncode, run.stderr)
        lead = [n["tick"] for n in notes(run.stdout) if n["channel"] == 1]
        self.assertEqual([192, 240, 288, 336] * 4, lead)
        self.assertEqual("Error: The Song Ends Before Bar 9\n",
                         f.run("play", "--from=9", "song.mml").stderr)
        # From a place of the source: the first note written there or after it.
        for place, first in [("%d:" % LEAD_LINE, (0, "C4")), ("%d:27" % LEAD_LINE, (96, "E4")),
                             ("%d:7" % MACRO_LINE, (144, "F4")), ("%d:38" % LEAD_LINE, (288, "B4"))]:
            with self.subTest(place=place):
                run = f.run("play", "--follow", "--from=" + place, "song.mml")
                self.assertEqual(0, run.returncode, run.stderr)
                lead = [(n["tick"], n["pitch"]) for n in notes(run.stdout) if n["channel"] == 1]
                self.assertEqual(first, lead[0])
        self.assertEqual("Error: No Note Plays At Or After Line 14 Column 1\n",
                         f.run("play", "--from=14:1", "song.mml").stderr)
        # The song's own bars: 3/4 after a pickup of a quarter, so bar 3 begins at 48 + 144.
        f.write("song.mml", ".TRACK 0 Waltz\n.CHANNEL 0\n|3/4,1/4\n.CHANNEL 1 Lead\n"
                            "t120 o4 l4 c | d e f | g a b | > c2. |\n")
        run = f.run("play", "--follow", "--from=3", "--loop=3..3", "--seconds=2.9", "song.mml")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual([(192, "G4"), (240, "A4"), (288, "B4")] * 2,
                         [(n["tick"], n["pitch"]) for n in notes(run.stdout)])

    def test_out_writes_what_would_play(self):
        f = self.folder
        run = f.run("play", "--out=take.wav", "--mute=1", "song.mml")
        self.assertEqual(0, run.returncode, run.stderr)
        written = wav_samples(f.path("take.wav"))
        self.assertEqual(f.preview("--mute=1"), written)
        with open(f.path("take.wav"), "rb") as w:
            self.assertIn(b"INAM\x06\x00\x00\x00Scale\x00", w.read(200))
        # From a place, the device hears what --out writes from there, to the chip's last sound.
        for place in ["%d:25" % LEAD_LINE, "%d:27" % LEAD_LINE]:
            with self.subTest(place=place):
                self.assertEqual(0, f.run("play", "--out=take.wav", "--from=" + place,
                                          "song.mml").returncode)
                written = wav_samples(f.path("take.wav"))
                self.assertEqual(0, f.run("play", "--from=" + place, "song.mml").returncode)
                self.assertEqual(written, f.device()[:len(written)])
                self.assertLess(len(f.device()) - len(written), 2 * 2048)
        # Never in place of the song.
        run = f.run("play", "--out=song.mml", "song.mml")
        self.assertEqual(1, run.returncode)
        with open(f.path("song.mml")) as s:
            self.assertEqual(SONG, s.read())

    def test_without_a_device_a_clear_error(self):
        f = self.folder
        for words in [("--device=nosuch",), ()]:
            if not words:
                f.write("asound.conf", "pcm.!default { type hw card 99 }\n")
            run = f.run("play", *words, "song.mml")
            self.assertEqual(1, run.returncode)
            name = "nosuch" if words else "default"
            self.assertTrue(run.stderr.startswith("Error: No Sound Device [%s]: " % name),
                            run.stderr)
            self.assertIn("--out=FILE writes what would play", run.stderr)
        self.assertEqual(1, f.run("play", "nosuch.mml").returncode)
        self.assertEqual("Bad Value In Option [--loop=3..2]\n",
                         f.run("play", "--loop=3..2", "song.mml").stderr)
        self.assertEqual("Usage: sonabrix play [options] song.mml\n", f.run("play").stderr)


def need_tmux():
    if shutil.which("tmux"):
        return
    if os.environ.get("SONABRIX_REQUIRE_TMUX") == "1":
        print("FAIL: tmux is missing (install tmux)")
        sys.exit(1)
    print("SKIP: tmux is missing (install tmux to run these checks)")
    sys.exit(77)


# Long enough to stand still in: eight bars of two voices at tempo 120.
LONG = """\
.TRACK 0 Tune
.CHANNEL 1 Lead
t120 o4 l4 [8 c d e f ]
.CHANNEL 2 Bass
o2 l2 [8 c g ]
"""


class Tmux:
    """A terminal of tmux of its own, running a shell script."""

    def __init__(self, folder, script):
        self.folder = folder
        self.socket = "sonabrix-play-%d" % os.getpid()
        folder.write("run.sh", script)
        self.tmux("new-session", "-d", "-x", "160", "-y", "12", "sh " + folder.path("run.sh"))

    def tmux(self, *words):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *words],
                              capture_output=True, text=True, env=self.folder.env, check=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def wait(self, pattern, timeout=10):
        """The screen once pattern is on it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            text = self.screen()
            if re.search(pattern, text):
                return text
            time.sleep(0.05)
        raise AssertionError("%r never showed; the screen:\n%s" % (pattern, self.screen()))

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


class TerminalTest(unittest.TestCase):
    def setUp(self):
        need_tmux()
        self.folder = Folder(LONG, paced=True)
        self.term = None

    def start(self, command="%s play song.mml"):
        f = self.folder
        f.pace()
        # The terminal's settings before and after, and the exit status.
        # "after" appears whole, once written: the test waits for it.
        self.term = Tmux(f, "cd %s\nstty -g > before\n%s\necho $? > status\n"
                            "stty -g > after.new && mv after.new after\nsleep 60\n"
                         % (f.dir, command % BINARY))
        return self.term

    def tearDown(self):
        if self.term:
            self.term.close()
        self.folder.close()

    def left_as_it_was(self, status):
        f = self.folder
        end = time.monotonic() + 10
        while not os.path.exists(f.path("after")) and time.monotonic() < end:
            time.sleep(0.05)
        with open(f.path("status")) as s:
            self.assertEqual(status, s.read().strip())
        with open(f.path("before")) as b, open(f.path("after")) as a:
            self.assertEqual(b.read(), a.read())
        self.assertEqual("1", self.term.tmux("display", "-p", "#{cursor_flag}").strip())
        self.assertNotIn("bar", self.term.screen())  # the status line is gone

    def test_status_line_and_keys(self):
        t = self.start()
        line = t.wait(r"> +0:0\d\.\d  bar 1:\d  t120  1 [A-G]\d +#* +2 [A-G]\d")
        self.assertEqual(1, len([l for l in line.splitlines() if "bar" in l]), "one line")
        self.assertEqual("0", t.tmux("display", "-p", "#{cursor_flag}").strip())
        t.keys("1")
        t.wait(r"  1m[A-G]\d")
        t.keys("s", "2")
        t.wait(r"  2s[A-G]\d")
        t.keys("@")  # shift and 2 again: solo off
        t.wait(r"  2 [A-G]\d")
        t.keys("1")
        t.wait(r"  1 [A-G]\d")
        t.keys(" ")
        where = r"\|\| +\d:\d\d\.\d  bar \d+:\d"
        paused = re.search(where, t.wait(where)).group(0)
        time.sleep(0.5)
        self.assertEqual(paused, re.search(where, t.screen()).group(0), "time stands still")
        t.keys(" ")
        bar = int(re.search(r"bar (\d)", t.wait(r"> +\d:\d\d\.\d  bar")).group(1))
        t.keys("Right")
        t.wait(r"bar %d:1" % (bar + 1))
        t.keys("Left", "Left")
        t.wait(r"bar %d:" % bar)
        t.keys("q")
        self.left_as_it_was("0")

    def test_ctrl_c_leaves_the_terminal_as_it_was(self):
        self.start().wait(r"bar 1:")
        self.term.keys("C-c")
        self.left_as_it_was("130")

    def test_a_reader_of_follow_that_goes_away_leaves_it_as_it_was(self):
        # head takes two notes and goes: the next note's line meets a closed pipe.
        self.start("%s play --follow song.mml | head -n 2 > notes").wait(r"bar 1:")
        self.left_as_it_was("0")
        with open(self.folder.path("notes")) as n:
            self.assertEqual(2, len(n.read().splitlines()))


# LONG with an included file, which the player watches too.
INCLUDING = LONG + '.INCLUDE "more.mml"\n'


class WatchTest(unittest.TestCase):
    def setUp(self):
        self.folder = Folder(INCLUDING, paced=True)
        self.folder.write("more.mml", "")

    def tearDown(self):
        self.folder.close()

    def play(self):
        f = self.folder
        f.pace()
        return subprocess.Popen([BINARY, "play", "--watch", "--follow", "song.mml"], cwd=f.dir,
                                env=f.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def stop(self, player):
        player.send_signal(signal.SIGINT)
        out, err = player.communicate(timeout=10)
        self.assertEqual(-signal.SIGINT, player.returncode, err)
        return notes(out), err

    def test_a_saved_song_goes_on_at_the_same_place_with_its_new_notes(self):
        f = self.folder
        player = self.play()
        time.sleep(2.5)  # into bar 2
        f.write("song.mml", INCLUDING.replace("c d e f", "g a b > c <"))
        time.sleep(1.5)
        # An included file is watched too: it adds a channel.
        f.write("more.mml", ".CHANNEL 3 Pad\no5 l1 [8 e ]\n")
        time.sleep(2.5)  # its whole notes start at the bars
        played, err = self.stop(player)
        self.assertEqual("", err)
        ticks = [n["tick"] for n in played]
        self.assertEqual(sorted(ticks), ticks, "never back to the start")
        lead = [(n["tick"], n["pitch"]) for n in played if n["channel"] == 1]
        old = [t for t, p in lead if p in ("C4", "D4", "E4", "F4")]
        new = [t for t, p in lead if p in ("G4", "A4", "B4", "C5")]
        self.assertTrue(old and new, lead)
        self.assertLess(max(old), min(new))
        self.assertGreater(min(new), BAR, "the edit came in bar 2 or later")
        # The new notes come where the old ones would have: every quarter goes on.
        self.assertEqual(list(range(0, lead[-1][0] + 1, 48)), [t for t, _ in lead])
        pad = [n for n in played if n["channel"] == 3]
        self.assertTrue(pad and all(n["pitch"] == "E5" for n in pad))
        self.assertGreater(pad[0]["tick"], min(new))

    def test_a_song_that_no_longer_compiles_plays_on(self):
        f = self.folder
        player = self.play()
        time.sleep(1.5)
        f.write("song.mml", INCLUDING + ".CHANNEL 1\n(nosuch)\n")
        time.sleep(1.5)
        played, err = self.stop(player)
        self.assertIn("Error Processing file song.mml", err)
        self.assertIn("The song does not compile: the last one that did plays on", err)
        lead = [(n["tick"], n["pitch"]) for n in played if n["channel"] == 1]
        self.assertGreater(lead[-1][0], 2 * 96, "it played on")
        self.assertEqual({"C4", "D4", "E4", "F4"}, {p for _, p in lead})


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
