#!/usr/bin/env python3
"""Playing from the editor: sonabrix/play, sonabrix/stop, sonabrix/channels and
the notification sonabrix/playing, spoken to `sonabrix lsp` over pipes.

    play_test.py SONABRIX

The server plays through ALSA configured as the player's tests configure it
(tests/play/play_test.py: the `file` plugin, into a FIFO read at a sound
card's pace where time matters). Checked: the notes lit from a place are the
notes of the source that sound, with the calls of a macro's notes; what
reaches the device is what `play --out` writes from the same place (a channel
muted while it plays from then on), and from the start with a channel soloed
the preview; a change while it plays goes on
at the same place with the new notes, a song that no longer compiles plays
on; stop; and the errors (no device, no note after the place, a song that
does not compile, bad channels).
"""
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "play"))
import play_test  # noqa: E402
import protocol_test  # noqa: E402
from play_test import CALL, LEAD_SOURCE, LONG, RATE, SONG, Folder, max_difference, wav_samples  # noqa: E402
from protocol_test import Client  # noqa: E402

REQUEST_FAILED, INVALID_PARAMS = -32803, -32602


def playing(message):
    return message.get("method") == "sonabrix/playing"


def text_at(text, rng):
    """The text of a one-line protocol range (UTF-16 and bytes agree in these songs)."""
    line = text.splitlines()[rng["start"]["line"]]
    return line[rng["start"]["character"]:rng["end"]["character"]]


def span(line, column, length=1):
    """A place as the player's tests write it (from 1, bytes) as a protocol range."""
    return {"start": {"line": line - 1, "character": column - 1},
            "end": {"line": line - 1, "character": column - 1 + length}}


class Session:
    """A server playing through a folder's ALSA device."""

    def __init__(self, test, song=SONG, paced=True, options=None):
        self.folder = Folder(song, paced=paced)
        test.addCleanup(self.folder.close)
        if paced:
            self.folder.pace()
        self.client = Client(self.folder.dir, env=self.folder.env)
        test.addCleanup(self.client.close)
        self.init = self.client.initialize(options=options)
        self.uri = self.client.uri("song.mml")
        self.client.open("song.mml", song)

    def play(self, **params):
        return self.client.request("sonabrix/play", dict({"textDocument": {"uri": self.uri}}, **params))

    def until_silent(self, timeout=20):
        """Every sonabrix/playing up to the one that says nothing plays any more."""
        seen = []
        while not seen or seen[-1]["playing"]:
            seen.append(self.client.wait_for(playing, timeout)["params"])
        return seen


def starts(notifications, channel):
    """The notes a channel lit, each once, in order: (tick, note, range, calls)."""
    out = []
    for p in notifications:
        for n in p["notes"]:
            if n["channel"] == channel and (not out or out[-1][0] != n["tick"]):
                out.append((n["tick"], n["note"], n.get("range"), [c["range"] for c in n.get("calls", [])]))
    return out


class PlayTest(unittest.TestCase):
    def test_from_the_cursor_the_notes_that_sound_are_lit(self):
        s = Session(self)
        # The cursor on the lead's d: it sounds first, with the bass's C2 held from the start.
        answer = s.play(position={"line": play_test.LEAD_LINE - 1, "character": 24})
        self.assertEqual({"tick": 48, "bar": 1, "beat": 2}, answer["result"])
        # Once the macro's first note sounds, the bass is muted: at once, for the rest.
        seen = []
        while not any(n["note"] == "E4" for p in seen for n in p["notes"]):
            seen.append(s.client.wait_for(playing)["params"])
        self.assertEqual({"playing": True}, s.client.request("sonabrix/channels", {"mute": [2]})["result"])
        seen += s.until_silent()
        self.assertEqual({"playing": False, "notes": []},
                         {k: seen[-1][k] for k in ("playing", "notes")})
        lead = starts(seen, 1)
        expected = [(t, p) for t, p in play_test.LEAD if t >= 48]
        self.assertEqual(expected, [(t, n) for t, n, _, _ in lead])
        # Each at its place in the source, a macro's note with the call it was reached through.
        for (_, _, rng, calls), ((line, column), call) in zip(lead, LEAD_SOURCE[1:]):
            self.assertEqual(span(line, column), rng)
            self.assertEqual([span(*call)] if call else [], calls)
        self.assertEqual("(riff)", text_at(SONG, span(*CALL)))
        self.assertEqual([(0, "C2"), (96, "G2"), (192, "C2"), (288, "G2"), (384, "C2")],
                         [(t, n) for t, n, _, _ in starts(seen, 2)])
        self.assertEqual([0, 48], sorted(n["tick"] for n in seen[0]["notes"]), "lit at once")
        for p in seen:
            for n in p["notes"]:
                self.assertEqual(s.uri, n["uri"])
                self.assertEqual(n["note"][0].lower(), text_at(SONG, n["range"]), n)
        # Sent when what sounds changes, not more: two notes lit at once change
        # together, so the notifications are fewer than the notes.
        changes = [(p["playing"],) + tuple(sorted((n["channel"], n["tick"]) for n in p["notes"]))
                   for p in seen]
        self.assertEqual(len(changes), len(set(changes)), "each notification says something new")
        self.assertLessEqual(len(seen), len(lead) + len(starts(seen, 2)) + 1)
        # The device heard what the player writes from the same place, the bass
        # sounding up to a frame during the E4 and silent from there on.
        takes = []
        for words in [(), ("--mute=2",)]:
            take = s.folder.run("play", "--out=take.wav", "--from=%d:25" % play_test.LEAD_LINE,
                                *words, "song.mml")
            self.assertEqual(0, take.returncode, take.stderr)
            takes.append(wav_samples(s.folder.path("take.wav")))
        whole, muted = takes
        heard = s.folder.device()
        self.assertGreater(max(muted), 500)
        self.assertEqual(len(whole), len(muted))
        cut = next(k for k in range(len(whole)) if heard[k] != whole[k])
        at_e4 = (96 - 48) * RATE // 96 * 2  # the E4's first sample, from the place (tempo 120)
        self.assertTrue(at_e4 < cut < at_e4 + 2 * RATE, (cut, at_e4))
        self.assertEqual(muted[cut:], heard[cut:len(muted)])
        self.assertLess(len(heard) - len(whole), 2 * 2048)

    def test_from_the_start_with_a_solo_the_device_hears_the_preview(self):
        s = Session(self, paced=False)
        self.assertTrue(s.init["result"]["capabilities"]["experimental"]["sonabrixPlay"])
        self.assertIn("result", s.play(solo=[2]))
        seen = s.until_silent()
        self.assertFalse(seen[-1]["playing"])
        wav = s.folder.preview("--solo=2")
        heard = s.folder.device()
        self.assertGreater(max(wav), 500)
        self.assertLessEqual(max_difference(heard, wav, len(wav)), 1)

    def test_a_change_while_it_plays_goes_on_with_the_new_notes(self):
        s = Session(self, song=LONG)
        c = s.client
        self.assertIn("result", s.play(position={"line": 0, "character": 0}))
        seen = []

        def watch(until):
            while not until():
                seen.append(c.wait_for(playing, 10)["params"])
                self.assertTrue(seen[-1]["playing"], seen[-1])

        watch(lambda: seen and seen[-1]["tick"] >= 240)  # into bar 2
        # The lead's notes changed in the editor, not saved: the same lengths, new pitches.
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": s.uri, "version": 2},
            "contentChanges": [{"range": {"start": {"line": 2, "character": 14},
                                          "end": {"line": 2, "character": 21}},
                                "text": "g a b > c <"}]})
        edited = LONG.replace("c d e f", "g a b > c <")
        new = {"G4", "A4", "B4", "C5"}
        watch(lambda: sum(n["note"] in new for p in seen for n in p["notes"]) >= 3)
        # The server answers while it plays.
        hover = c.request("textDocument/hover", {"textDocument": {"uri": s.uri},
                                                 "position": {"line": 2, "character": 14}})
        self.assertIn("note G", hover["result"]["contents"]["value"])
        # A song that no longer compiles: said once, and the last good one plays on.
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": s.uri, "version": 3},
            "contentChanges": [{"range": {"start": {"line": 5, "character": 0},
                                          "end": {"line": 5, "character": 0}},
                                "text": ".CHANNEL 1\n(nosuch)\n"}]})
        log = c.wait_for(lambda m: m.get("method") == "window/logMessage")
        self.assertEqual("The song does not compile: the last one that did plays on",
                         log["params"]["message"])
        broken_at = seen[-1]["tick"]
        watch(lambda: seen[-1]["tick"] >= broken_at + 144)
        answer = c.request("sonabrix/stop")
        self.assertEqual({"stopped": True}, answer["result"])
        last = c.wait_for(playing)["params"]
        self.assertEqual((False, []), (last["playing"], last["notes"]))
        self.assertEqual({"stopped": False}, c.request("sonabrix/stop")["result"])

        ticks = [p["tick"] for p in seen]
        self.assertEqual(sorted(ticks), ticks, "never back to the start")
        lead = starts(seen, 1)
        # Every quarter goes on through the changes, the old notes first, then the new.
        self.assertEqual(list(range(0, lead[-1][0] + 1, 48)), [t for t, _, _, _ in lead])
        kinds = ["new" if n in new else "old" for _, n, _, _ in lead]
        self.assertEqual(sorted(kinds, reverse=True), kinds)
        self.assertIn("old", kinds)
        self.assertGreater(lead[kinds.index("new")][0], 192, "the change came in bar 2 or later")
        # Each at its place in the text it was compiled from.
        for _, note, rng, _ in lead:
            self.assertEqual(note[0].lower(), text_at(edited if note in new else LONG, rng), note)
        # What played after the song broke is the last good song's.
        self.assertTrue(all(n in new for t, n, _, _ in lead if t > broken_at + 48))

    def test_errors(self):
        s = Session(self, paced=False)
        c = s.client
        cases = [
            ({"device": "nosuch"}, REQUEST_FAILED, "No Sound Device [nosuch]: "),
            ({"position": {"line": 13, "character": 0}}, REQUEST_FAILED,
             "No Note Plays At Or After Line 14 Column 1"),
            ({"track": 5}, REQUEST_FAILED, "Preview: No Track 5"),
            ({"solo": [7]}, INVALID_PARAMS, "Invalid Params: Channels Are 1 To 6"),
            ({"mute": "2"}, INVALID_PARAMS, "Invalid Params: Channels Are 1 To 6"),
            ({"textDocument": {"uri": c.uri("other.mml")}}, INVALID_PARAMS, "Not An Open Document"),
        ]
        for params, code, text in cases:
            with self.subTest(params=params):
                answer = s.play(**params)
                self.assertEqual(code, answer["error"]["code"], answer)
                self.assertTrue(answer["error"]["message"].startswith(text), answer)
        # A song that does not compile is not played.
        c.notify("textDocument/didChange", {"textDocument": {"uri": s.uri, "version": 2},
                                             "contentChanges": [{"text": SONG + "(nosuch)\n"}]})
        answer = s.play()
        self.assertEqual((REQUEST_FAILED, "The Song Does Not Compile"),
                         (answer["error"]["code"], answer["error"]["message"]))
        self.assertEqual({"stopped": False}, c.request("sonabrix/stop")["result"])
        self.assertEqual({"playing": False}, c.request("sonabrix/channels", {"mute": [1]})["result"])

    def test_the_device_of_the_initialization_options(self):
        s = Session(self, paced=False, options={"playDevice": "nosuch"})
        answer = s.play()
        self.assertTrue(answer["error"]["message"].startswith("No Sound Device [nosuch]: "), answer)
        self.assertIn("result", s.play(device="default"))


if __name__ == "__main__":
    protocol_test.BINARY = play_test.BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
