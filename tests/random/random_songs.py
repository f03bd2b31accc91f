#!/usr/bin/env python3
"""Random songs: a song whose compilation prints no error and no warning must
assemble, and no stream of it may cross into bytes nothing wrote.

    random_songs.py BINARY ASMCHECK [--count N] [--seed S] [--keep DIR]

Generates songs from a mix of the whole language, right and wrong (names that
collide, jumps to nowhere, names no assembler takes, bad values), and long
songs that fill a bank and go on in the second page; compiles each with -s (so
only errors and warnings are printed) and assembles what it wrote. Fails when
a song that printed nothing does not assemble, or when its first page ends
short of the bank while a second page follows: a stream that goes on across
the split would read the bytes in between, which nothing wrote. Exit 77
(skipped) when the assembler is not installed, unless SONABRIX_REQUIRE_ASM is
set.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

NAMES = ["lead", "bass", "Song", "TEMPO", "loop", "A", "x1", "4", "_t", "WAVE_TAB", "perc003",
         "Channel000", "intro", "drums", "my loop", "hdr"]


def name(rng):
    return rng.choice(NAMES)


def mml_line(rng, channel):
    parts = []
    for _ in range(rng.randint(1, 10)):
        k = rng.random()
        if k < 0.35:
            parts.append(rng.choice("cdefgab") + rng.choice(["", "#", "-", "+"]) +
                         rng.choice(["", "4", "8", "16", "2", "4.", "1", "32"]))
        elif k < 0.45:
            parts.append("r" + rng.choice(["", "4", "8"]))
        elif k < 0.55:
            parts.append(rng.choice(["o4", "o5", "<", ">", "&", "l8", "v20", "q6", "p15,8", "t120",
                                     "[2", "]", "{", "}", "'"]))
        elif k < 0.65:
            parts.append(rng.choice(["@1", "@E2", "@D-3", "@V4", "@M0", "^D0", "^ME1", "^MD3",
                                     "^PE0", "^SC5", "^T-2", "^TA1", "^FV-1"]))
        elif k < 0.75:
            parts.append("/" + rng.choice([n for n in NAMES if " " not in n]) + "/")
        elif k < 0.85 and rng.random() < 0.3:
            parts.append("(" + rng.choice(["intro", "loop", "A"]) + ")")
        elif k < 0.9 and rng.random() < 0.3:
            parts.append(rng.choice(["v40", "o9", "t20", "x", "9"]))
    return " ".join(parts)


def song(rng):
    lines = []
    for _ in range(rng.randint(0, 2)):
        lines.append(".WAVE %s" % name(rng))
        if rng.random() < 0.8:
            lines.append(" ".join(str(rng.randint(0, 31)) for _ in range(rng.randint(1, 32))))
    if rng.random() < 0.5:
        lines.append(".ENVELOPE")
        for kind in rng.sample([".ADSR", ".MOD", ".PITCH"], rng.randint(1, 3)):
            lines.append("%s %s" % (kind, name(rng) if rng.random() < 0.7 else ""))
            if kind == ".ADSR":
                lines.append("R4 L20 D2,-1")
            elif rng.random() < 0.8:
                lines.append("1 2 3 -1")
    if rng.random() < 0.3:
        lines.append(".PERC")
        lines.append("C: T300 E0")
        lines.append("D: N12")
    for _ in range(rng.randint(0, 3)):
        lines.append(rng.choice([".TRACK", ".TRACK", ".SUBTRACK"]) + " " +
                     rng.choice(["", str(rng.randint(0, 9)), name(rng), "3 4"]))
        used = set()
        for _ in range(rng.randint(0, 4)):
            ch = rng.randint(0, 6)
            if ch in used:
                continue
            used.add(ch)
            lines.append(".CHANNEL %d %s" % (ch, name(rng) if rng.random() < 0.5 else ""))
            for _ in range(rng.randint(0, 4)):
                k = rng.random()
                if k < 0.15:
                    lines.append("%s:" % name(rng))
                elif k < 0.3 and ch == 0:
                    lines.append("%s=%s" % (rng.choice(["intro", "loop", "A"]), mml_line(rng, ch)))
                else:
                    lines.append(mml_line(rng, ch))
    return "\n".join(lines) + "\n"


def long_song(rng):
    """A song without mistakes whose channel runs on past the first bank."""
    lines = []
    if rng.random() < 0.5:
        lines.append(".WAVE 0 w")
        lines.append(" ".join(str(rng.randint(0, 31)) for _ in range(32)))
    lines.append(".TRACK 0 long")
    lines.append(".CHANNEL 1 lead")
    lines.append("o4" + (" @0" if lines[0] == ".WAVE 0 w" else ""))
    notes = rng.randint(4100, 7900)  # two bytes each: past the first page, within the second
    while notes > 0:
        n = min(notes, rng.randint(1, 12))
        lines.append(" ".join(rng.choice("cdefgab") + rng.choice(["4", "8", ""]) for _ in range(n)))
        notes -= n
    return "\n".join(lines) + "\n"


PAGE_BYTES = 8192


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("asmcheck")
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep")
    a = ap.parse_args()
    if not (shutil.which("ca65") and shutil.which("ld65")):
        if os.environ.get("SONABRIX_REQUIRE_ASM"):
            print("cc65 (ca65, ld65) is not installed")
            return 1
        print("skipped: cc65 is not installed")
        return 77
    rng = random.Random(a.seed)
    failures = quiet = split = 0
    for k in range(a.count):
        work = tempfile.mkdtemp(prefix="sonabrix-random-")
        try:
            text = long_song(rng) if rng.random() < 0.15 else song(rng)
            header = rng.random() < 0.25
            words = (["-h=tune"] if header and rng.random() < 0.5 else ["-h"] if header else [])
            with open(os.path.join(work, "song.mml"), "w") as f:
                f.write(text)
            run = subprocess.run([a.binary, "-s"] + words + ["song.mml"], cwd=work,
                                 stdout=subprocess.PIPE)
            # The page split's lines are printed even with -s; they are neither
            # errors nor warnings.
            said = [line for line in run.stdout.decode("latin-1").splitlines()
                    if not line.startswith(("Page Overflow: Breaking File!", "New File: ["))]
            if run.returncode != 0 or said:
                continue
            if not os.path.exists(os.path.join(work, "song.asm")):
                continue  # nothing to compile: no page is written
            quiet += 1
            pages = ["song.asm"] + (["song2.asm"] if os.path.exists(os.path.join(work, "song2.asm")) else [])
            check = [a.asmcheck] + (pages if header else ["--init", "sngInit.c"])
            asm = subprocess.run(check, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            said = asm.stdout.decode("latin-1")
            # The last line gives the bytes of each page.
            sizes = said.splitlines()[-1].split()[1:] if said.strip() else []
            problem = None
            if asm.returncode != 0:
                problem = "compiled without a message but does not assemble"
            elif len(pages) == 2:
                split += 1
                if sizes[:1] != [str(PAGE_BYTES)]:
                    problem = "has a second page, but its first ends short of the bank (%s)" % said
            if problem:
                failures += 1
                print("song %d %s:" % (k, problem))
                print(text)
                print(said)
                if a.keep:
                    shutil.copytree(work, os.path.join(a.keep, "song%d" % k), dirs_exist_ok=True)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("%d songs, %d compiled without a message (%d of them on two pages), %d of those failed" %
          (a.count, quiet, split, failures))
    return 1 if failures or quiet == 0 or split == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
