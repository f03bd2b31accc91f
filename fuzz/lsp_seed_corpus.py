#!/usr/bin/env python3
"""lsp_seed_corpus.py - seeds for the language server's fuzzer.

    fuzz/lsp_seed_corpus.py OUTDIR

Each seed is what a client might send after the target's own initialize and
didOpen of file:///song/song.mml (see lsp_fuzzer.cpp): its messages framed,
separated by 0x00 bytes into the target's batches.
"""
import json
import os
import sys

URI = "file:///song/song.mml"
DOC = {"uri": URI}


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(id, method, params):
    return frame({"jsonrpc": "2.0", "id": id, "method": method, "params": params})


def notify(method, params):
    return frame({"jsonrpc": "2.0", "method": method, "params": params})


def at(line, character):
    return {"textDocument": DOC, "position": {"line": line, "character": character}}


SEEDS = {
    "questions": [request(k, m, p) for k, (m, p) in enumerate([
        ("textDocument/hover", at(3, 1)),
        ("textDocument/definition", at(3, 2)),
        ("textDocument/references", dict(at(3, 2), context={"includeDeclaration": True})),
        ("textDocument/documentSymbol", {"textDocument": DOC}),
        ("workspace/symbol", {"query": "r"}),
        ("textDocument/completion", at(3, 8)),
        ("textDocument/inlayHint", {"textDocument": DOC, "range": {
            "start": {"line": 0, "character": 0}, "end": {"line": 9, "character": 0}}}),
    ])],
    "edits": [
        notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
            {"range": {"start": {"line": 3, "character": 10}, "end": {"line": 3, "character": 12}}, "text": "9\U0001F3B5"}]}),
        request(1, "textDocument/hover", at(3, 11)),
        notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 3}, "contentChanges": [
            {"text": ".INCLUDE \"song.mml\"\n.TRACK\n"}]}),
        notify("textDocument/didClose", {"textDocument": DOC}),
    ],
    # The fuzzer has no sound device: playing is answered after the compile and the cursor's note.
    "play": [
        request(1, "sonabrix/play", dict(at(3, 1), solo=[1], mute=[2, 3], track=0)),
        request(2, "sonabrix/play", {"textDocument": DOC, "track": 7}),
        request(3, "sonabrix/channels", {"solo": [9]}) + request(4, "sonabrix/stop", {}),
    ],
    "protocol": [
        request(1, "$/cancelRequest", {"id": 2}) + request(2, "textDocument/hover", at(0, 0)),
        b"Content-Length: 3\r\n\r\n{x}",
        b"Content-Length: x\r\n\r\n",
        request(3, "shutdown", {}),
        request(4, "textDocument/hover", at(0, 0)),
        notify("exit", {}),
    ],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, pieces in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(b"\0".join(pieces))


if __name__ == "__main__":
    main()
