#!/usr/bin/env python3
"""Every message of the compiler that begins with "Error", "Warning:" or
"Note:" is in the language reference's table of messages.

    messages_test.py SOURCE_DIR
"""
import os
import re
import sys

LITERAL = re.compile(r'"((?:Error|Warning:|Note:)(?:[^"\\]|\\.)*)"')
PLACEHOLDER = re.compile(r"%(?:ll|l)?[dsc]|%\.\d+x|%0\d[xX]|%0\d[xX]")


def messages(src):
    found = set()
    for root, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for line in f:
                    if line.lstrip().startswith("//"):
                        continue
                    for text in LITERAL.findall(line):
                        text = text.replace("\\n", "").replace('\\"', '"')
                        if text.rstrip() in ("Error:", "Warning:", "Note:"):
                            continue  # the leading words themselves
                        found.add(text)
    return found


def documented(text, reference):
    # Each placeholder stands for what the table writes (%s, %d, a name); a
    # text that is built in pieces is found by its first piece.
    parts = [re.escape(p) for p in PLACEHOLDER.split(text)]
    pattern = r".{0,40}?".join(parts)
    return re.search(pattern, reference) is not None


def main():
    source = sys.argv[1]
    with open(os.path.join(source, "docs", "MML.md"), encoding="utf-8") as f:
        reference = f.read()
    missing = sorted(t for t in messages(os.path.join(source, "src")) if not documented(t, reference))
    for text in missing:
        print("not in docs/MML.md: %r" % text)
    print("%d messages, %d not documented" % (len(messages(os.path.join(source, "src"))), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
