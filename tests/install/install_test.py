#!/usr/bin/env python3
"""cmake --install puts exactly the program and its files under a prefix.

    install_test.py CMAKE BUILD_DIR SOURCE_DIR

Installs the build into a new temporary prefix and checks the list of files
installed, that each is the file of the source tree (the program: that it
runs and gives the build's --version), and that nothing else is there; and
that the installed language reference links only to what is installed beside
it and names no file of the source tree that is not installed.
"""
import filecmp
import os
import re
import subprocess
import sys
import tempfile

EXPECTED = {
    "share/man/man1/sonabrix.1": "docs/sonabrix.1",
    "share/doc/sonabrix/MML.md": "docs/MML.md",
    "share/doc/sonabrix/roll.png": "docs/roll.png",
    "share/doc/sonabrix/examples/demo.mml": "examples/demo.mml",
}


def reference_problems(path):
    """Links and pictures of the installed MML.md that lead nowhere, and the
    source tree's folders it names, which a user of the installed program has not."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    problems = []
    for target in re.findall(r"\]\(([^)#\s]+)", text):
        if "://" in target:
            continue
        if not os.path.exists(os.path.join(os.path.dirname(path), target)):
            problems.append(f"MML.md links to {target}, which is not installed beside it")
    for folder in sorted(set(re.findall(r"`((?:tests|bench|fuzz|src|build)/[^`]*)`", text))):
        problems.append(f"MML.md names {folder}, which is not installed")
    return problems


def main():
    cmake, build, source = sys.argv[1:4]
    for root, _, names in os.walk(os.path.join(source, "editors")):
        for name in names:
            path = os.path.relpath(os.path.join(root, name), source)
            EXPECTED["share/sonabrix/" + path] = path
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        done = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                              capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout + done.stderr)
            return 1
        installed = set()
        for root, _, names in os.walk(prefix):
            for name in names:
                installed.add(os.path.relpath(os.path.join(root, name), prefix))
        for path in sorted(installed - set(EXPECTED) - {"bin/sonabrix"}):
            problems.append(f"installed but not expected: {path}")
        for path, origin in sorted(EXPECTED.items()):
            if path not in installed:
                problems.append(f"not installed: {path}")
            elif not filecmp.cmp(os.path.join(prefix, path), os.path.join(source, origin),
                                 shallow=False):
                problems.append(f"{path} differs from {origin}")
        problems += reference_problems(os.path.join(prefix, "share/doc/sonabrix/MML.md"))
        program = os.path.join(prefix, "bin", "sonabrix")
        if not os.access(program, os.X_OK):
            problems.append("not installed as a program: bin/sonabrix")
        else:
            versions = [subprocess.run([p, "--version"], capture_output=True, text=True).stdout
                        for p in (program, os.path.join(build, "sonabrix"))]
            if versions[0] != versions[1] or not versions[0].startswith("sonabrix "):
                problems.append(f"bin/sonabrix --version says {versions[0]!r}, "
                                f"the build's {versions[1]!r}")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(EXPECTED) + 1} files installed, as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
