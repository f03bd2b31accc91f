#!/usr/bin/env python3
"""seed_corpus.py - gather the fuzzer's seed corpus.

    fuzz/seed_corpus.py OUTDIR

Writes into OUTDIR one seed per song under examples/ and per file of every
end-to-end case's input/, and for each case a framed seed (see the header of
compile_fuzzer.cpp): its song.mml as the source, its command-line words, and
up to four of its other input files by name; and the same seed with a read,
a write, one or two commit steps that fail, a set-up file that is a link to
the page, or a source that changes while it is read. Besides, a few songs of
nested repeats and of lines far longer than an input.
"""
import hashlib
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEP = b"%%\n"
MAX_FILES = 4


def read(path):
    with open(path, "rb") as f:
        return f.read()


def line_piece(data):
    """A piece ends with a line feed, so that the separator starts a line."""
    return data if data.endswith(b"\n") or not data else data + b"\n"


FAULTS = (b"@read=2\n", b"@write=256\n", b"@step=2\n", b"@step=2\n@step=3\n",
          b"@step=4\n", b"@link=sngInit.c>song.asm\n", b"@changed=song.mml\n")

# Songs the target's mutator makes: nested repeats, and long lines written as
# "@@N:C" (C, N times).
SHAPES = (
    b".TRACK 0 t\n.CHANNEL 1 a\n [255 [255 [255 c1 ] ] ]\n",
    b".TRACK 0 t\n.CHANNEL 1 a\n [3 c4 [2 d8 [4 e16 ] ] f4 ]2\n",
    b".TRACK 0 t\n.CHANNEL 1 a\n c4 @@90000:x\n d4\n",
    b".TRACK 0 t\n.CHANNEL 1 a\n@@70000: c4\n@@255:;\n",
    b"@@5000:\n.TRACK 0 t\n.CHANNEL 1 a\n c4\n",
)


def case_seed(case, fault=b""):
    inp = os.path.join(case, "input")
    files = {}
    for root, _, names in os.walk(inp, followlinks=True):
        for n in sorted(names):
            full = os.path.join(root, n)
            if os.path.isfile(full):
                files[os.path.relpath(full, inp)] = read(full)
    words_file = os.path.join(case, "words")
    words = read(words_file) if os.path.exists(words_file) else b"song.mml\n"
    seed = line_piece(files.get("song.mml", b"")) + SEP + line_piece(words) + fault
    others = sorted(n for n in files if n != "song.mml")
    for name in others[:MAX_FILES]:
        seed += SEP + name.encode() + b"\n" + line_piece(files[name])
    return files, seed


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = []
    ex = os.path.join(ROOT, "examples")
    for n in sorted(os.listdir(ex)):
        seeds.append(read(os.path.join(ex, n)))
    cases = os.path.join(ROOT, "tests", "cases")
    for n in sorted(os.listdir(cases)):
        case = os.path.join(cases, n)
        if not os.path.isdir(os.path.join(case, "input")):
            continue
        files, seed = case_seed(case)
        seeds.extend(files.values())
        seeds.append(seed)
        seeds.extend(case_seed(case, fault)[1] for fault in FAULTS)
    seeds.extend(SHAPES)
    written = set()
    for s in seeds:
        name = hashlib.sha1(s).hexdigest()
        if name not in written:
            with open(os.path.join(out, name), "wb") as f:
                f.write(s)
            written.add(name)
    print("%d seeds in %s" % (len(written), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
