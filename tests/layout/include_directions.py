#!/usr/bin/env python3
"""Every include in src/ points down the road that docs/ARCHITECTURE.md draws.

    include_directions.py SOURCE_DIR

Reads the table of allowed include directions from docs/ARCHITECTURE.md (the
rows "| `folder/` | `other/`, ... |" after the line "## The road") and fails,
naming file and line, on every include of src/ that goes to another folder
than the table allows, on every quoted include that is not rooted at src/,
on a folder of src/ that the table leaves out, and on a circle in the table
itself.
"""
import os
import re
import sys


def allowed_directions(architecture):
    table = {}
    in_road = False
    with open(architecture, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_road = line.strip() == "## The road"
                continue
            m = re.match(r"\|\s*`(\w+)/`\s*\|(.*)\|\s*$", line)
            if in_road and m:
                table[m.group(1)] = set(re.findall(r"`(\w+)/`", m.group(2)))
    return table


def circle(table):
    """A list of folders that include each other round, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for other in sorted(table.get(folder, ())):
            if state.get(other) == "open":
                return path + [folder, other]
            if other not in state:
                found = visit(other, path + [folder])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(table):
        if folder not in state:
            found = visit(folder, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def main():
    root = sys.argv[1]
    src = os.path.join(root, "src")
    table = allowed_directions(os.path.join(root, "docs", "ARCHITECTURE.md"))
    problems = []
    if not table:
        problems.append("docs/ARCHITECTURE.md: no table of include directions after '## The road'")
    found = circle(table)
    if found:
        problems.append("docs/ARCHITECTURE.md: the allowed includes go round: " + " -> ".join(found))
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        if folder not in table:
            problems.append(f"docs/ARCHITECTURE.md: no row for src/{folder}/")
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(src, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                shown = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = include.match(line)
                        if not m:
                            continue
                        target = m.group(1).split("/")
                        if len(target) < 2 or target[0] not in folders:
                            problems.append(f"{shown}:{number}: include not rooted at src/: {m.group(1)}")
                        elif target[0] != folder and target[0] not in table.get(folder, ()):
                            problems.append(f"{shown}:{number}: {folder}/ may not include "
                                            f"{target[0]}/ ({m.group(1)})")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(folders)} folders, every include points down the road")
    return 0


if __name__ == "__main__":
    sys.exit(main())
