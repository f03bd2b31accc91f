#!/usr/bin/env python3
"""The commit of a file's outputs on disk, under faults strace injects.

    commit_faults.py SONABRIX

A song with a listing and a preview (four outputs: the listing, the preview,
the page, sngInit.c) is compiled over the outputs of an earlier run while
strace makes chosen calls of the commit fail (one or two of the exchanges and
removals, EIO), or sends a signal as one of them begins (SIGTERM, SIGINT,
SIGKILL). After every run:

- each output is its old file or its new one, whole;
- a run that exits 0 leaves every output new; one that fails leaves every
  output old, except its listing (put in place alone, as for any failed
  file) and those the run says "Could Not Be Put Back";
- a run that a catchable signal ends leaves the old set or the new set, and
  no temporary file;
- every temporary file left is named in the run's messages (or the run was
  killed with SIGKILL), and the next run, without faults, removes it and
  puts the new set in place.

The first case is the fault a probe found: the removal of the first old file
fails and so does the second exchange.

Skipped (77) when strace is missing or may not trace, unless
SONABRIX_REQUIRE_STRACE is set.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SONG = ".TRACK 0 t\n.CHANNEL 1 a\n t120 c4 d4 e4\n"
WORDS = ["-s", "--listing", "--wav", "--seconds=0.2", "song.mml"]
OUTPUTS = ["song.lst", "song.wav", "song.asm", "sngInit.c"]
OLD = {name: b"the " + name.encode() + b" of an earlier run\n" for name in OUTPUTS}
TEMPORARY = re.compile(r"\.sonabrix-[A-Za-z0-9]{6}\.tmp$")


def skip(why):
    if os.environ.get("SONABRIX_REQUIRE_STRACE"):
        print(why)
        sys.exit(1)
    print(why + ": skipped")
    sys.exit(77)


def files(folder):
    out = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


class Run:
    def __init__(self, binary, new):
        self.binary = binary
        self.new = new
        self.problems = []

    def fresh_folder(self):
        folder = tempfile.mkdtemp(prefix="sonabrix-commit-")
        with open(os.path.join(folder, "song.mml"), "w") as f:
            f.write(SONG)
        for name, text in OLD.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(text)
        return folder

    def compile(self, folder, injections=()):
        command = []
        if injections:
            command = ["strace", "-f", "-qq", "-o", "/dev/null"]
            for injection in injections:
                command += ["-e", "inject=" + injection]
        command += [self.binary] + WORDS
        env = dict(os.environ)
        if injections:
            # LeakSanitizer cannot work under ptrace: a sanitized build leaves it out there.
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        done = subprocess.run(command, cwd=folder, capture_output=True, text=True, env=env)
        return done.returncode, done.stdout

    def check(self, what, injections, signal=None):
        folder = self.fresh_folder()
        try:
            status, out = self.compile(folder, injections)
            now = files(folder)
            problems = []
            new = all(now.get(n) == self.new[n] for n in OUTPUTS)
            for name in OUTPUTS:
                if now.get(name) not in (OLD[name], self.new[name]):
                    problems.append("%s is neither old nor new" % name)
                # A failed file puts its listing in place by itself.
                kept = name == "song.lst" or \
                    "Error: Output [%s] Could Not Be Put Back" % name in out
                if status == 1 and now.get(name) != OLD[name] and not kept:
                    problems.append("the run failed, but %s is new" % name)
            if status == 0 and not new:
                problems.append("exit 0, but not every output is new")
            if status not in (0, 1) and status != -signal:
                problems.append("exit %d" % status)
            temporaries = [n for n in now if TEMPORARY.search(n)]
            if signal in (2, 15):
                others = [n for n in OUTPUTS if n != "song.lst"]
                if not all(now.get(n) == OLD[n] for n in others) and not new:
                    problems.append("a signal left a mix of old and new outputs")
                if temporaries:
                    problems.append("a signal left %s" % temporaries)
            elif signal is None:
                for name in temporaries:
                    if "[%s]" % name not in out:
                        problems.append("%s is left and not named" % name)
            # The next run removes what this one left and puts the new set in place.
            status, again = self.compile(folder)
            if status != 0 or files(folder) != dict(self.new, **{"song.mml": SONG.encode()}):
                problems.append("the next run left %s (%s)" % (sorted(files(folder)), again))
            if problems:
                self.problems.append("%s: %s\n  printed: %r" % (what, "; ".join(problems), out))
            return out
        finally:
            shutil.rmtree(folder)


def main():
    binary = os.path.abspath(sys.argv[1])
    if not shutil.which("strace"):
        skip("strace is not installed")
    if subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
        skip("strace may not trace here")
    folder = tempfile.mkdtemp(prefix="sonabrix-commit-")
    try:
        with open(os.path.join(folder, "song.mml"), "w") as f:
            f.write(SONG)
        if subprocess.run([binary] + WORDS, cwd=folder).returncode != 0:
            print("the song does not compile")
            return 1
        new = {name: files(folder)[name] for name in OUTPUTS}
    finally:
        shutil.rmtree(folder)
    run = Run(binary, new)

    # The probe's case: the removal of the first old file fails, and so does the
    # second exchange; the first is exchanged back and the run fails.
    out = run.check("unlink 1 and renameat2 2", ["unlink:error=EIO:when=1",
                                                 "renameat2:error=EIO:when=2"])
    if not out.startswith("Error Writing Output [song.wav]\nNote: Input/output error\n"):
        run.problems.append("the probe's case printed %r" % out)

    calls = [("renameat2", k) for k in range(1, 5)] + [("unlink", k) for k in range(1, 5)]
    steps = ["%s:when=%d" % call for call in calls]
    seen = set()
    for k, (first, at) in enumerate(calls):
        outs = [run.check("%s %d fails" % (first, at), ["%s:error=EIO:when=%d" % (first, at)])]
        for second, then in calls[k + 1:]:
            # One injection for each call: the first and the last, a step apart.
            both = ["%s:error=EIO:when=%d..%d+%d" % (first, at, then, then - at)] \
                if second == first else \
                ["%s:error=EIO:when=%d" % (first, at), "%s:error=EIO:when=%d" % (second, then)]
            outs.append(run.check("%s %d and %s %d fail" % (first, at, second, then), both))
        for out in outs:
            seen |= {what for what in ("Could Not Be Put Back", "Its Old File Is Kept As",
                                       "Could Not Be Removed") if what in out}
    if len(seen) != 3:
        run.problems.append("not every path of the commit was taken: only %s" % sorted(seen))
    # A signal as a step begins: the held-back signals land when the
    # exchanges are done (rt_sigprocmask 2 lets them in).
    for signal, name in ((15, "TERM"), (2, "INT"), (9, "KILL")):
        for step in steps + ["rt_sigprocmask:when=%d" % k for k in (1, 2)]:
            run.check("SIG%s at %s" % (name, step), [step + ":signal=" + name], signal)

    for problem in run.problems:
        print(problem)
    return 1 if run.problems else 0


if __name__ == "__main__":
    sys.exit(main())
