#!/usr/bin/env python3
"""`sonabrix lsp` spoken to over pipes, as a client would, and as a broken one would.

    protocol_test.py SONABRIX

Each case starts the real binary in a fresh folder and checks its answers:
diagnostics of the open text (unsaved edits included) and of the files that
include a changed one, incremental changes counted in UTF-16, and the
protocol's errors for what a client gets wrong: requests before initialize,
unknown methods, bad JSON, bad headers, oversized messages, invalid UTF-8,
changes out of order, a song that includes itself, cancellation, shutdown
and exit. The server must answer every request and never die on its own.
"""
import json
import os
import select
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None


class Client:
    def __init__(self, folder, env=None):
        self.folder = folder
        self.proc = subprocess.Popen([BINARY, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=folder, env=env)
        self.buffer = b""
        self.waiting = []  # messages read while looking for another
        self.next_id = 100

    def raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def _read_one(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                header = self.buffer[:end].decode()
                length = int(header.split("Content-Length:")[1].split("\r\n")[0])
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return json.loads(body)
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no message from the server")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                data = os.read(self.proc.stdout.fileno(), 65536)
                if not data:
                    raise EOFError("the server closed its output")
                self.buffer += data

    def wait_for(self, test, timeout=10):
        for k, m in enumerate(self.waiting):
            if test(m):
                return self.waiting.pop(k)
        while True:
            m = self._read_one(timeout)
            if test(m):
                return m
            self.waiting.append(m)

    def request(self, method, params=None, id=None):
        if id is None:
            self.next_id += 1
            id = self.next_id
        self.send({"jsonrpc": "2.0", "id": id, "method": method, "params": params or {}})
        return self.wait_for(lambda m: m.get("id") == id and "method" not in m)

    def notify(self, method, params=None):
        self.send({"jsonrpc": "2.0", "method": method, "params": params or {}})

    def initialize(self, capabilities=None, options=None):
        params = {"processId": None, "rootUri": None, "capabilities": capabilities or {}}
        if options is not None:
            params["initializationOptions"] = options
        answer = self.request("initialize", params)
        self.notify("initialized")
        return answer

    def uri(self, name):
        return "file://" + os.path.join(self.folder, name)

    def open(self, name, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": self.uri(name), "languageId": "mml", "version": version, "text": text}})

    def diagnostics(self, name, timeout=10):
        uri = self.uri(name)
        m = self.wait_for(lambda m: m.get("method") == "textDocument/publishDiagnostics"
                          and m["params"]["uri"] == uri, timeout)
        return m["params"]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for f in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            f.close()


SONG = (".INCLUDE \"parts.mml\"\n"
        ".TRACK 0 Tune\n"
        ".CHANNEL 1 Lead\n"
        "(riff) v40 c4\n")
PARTS = (".TRACK 9 Parts\n"
         ".CHANNEL 0\n"
         "riff=o4 c8 d8\n")


class Protocol(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        self.client = Client(self.folder)

    def tearDown(self):
        self.client.close()
        self.dir.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.folder, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_diagnostics_follow_edits_and_includes(self):
        c = self.client
        self.write("parts.mml", PARTS)
        c.initialize()
        c.open("song.mml", SONG)
        d = c.diagnostics("song.mml")
        self.assertEqual([x["message"] for x in d["diagnostics"]], ["Error: Volume 40: Out Of Range [0-31]"])
        self.assertEqual(d["diagnostics"][0]["range"],
                         {"start": {"line": 3, "character": 7}, "end": {"line": 3, "character": 10}})
        self.assertEqual(d["diagnostics"][0]["severity"], 1)
        self.assertEqual(d["diagnostics"][0]["source"], "sonabrix")
        # The included file, opened and changed without saving: the song is compiled again with it.
        c.open("parts.mml", PARTS)
        c.notify("textDocument/didChange", {"textDocument": {"uri": c.uri("parts.mml"), "version": 2},
                                             "contentChanges": [{"range": {"start": {"line": 2, "character": 5},
                                                                           "end": {"line": 2, "character": 7}},
                                                                 "text": "o9"}]})
        d = c.diagnostics("parts.mml")
        while not d["diagnostics"]:
            d = c.diagnostics("parts.mml")
        self.assertEqual(d["version"], 2)
        self.assertEqual(d["diagnostics"][0]["message"], "Error: Octave 9: Out Of Range [1-7]")
        self.assertEqual(d["diagnostics"][0]["range"]["start"], {"line": 2, "character": 5})
        # The song's own mistake fixed by a whole new text.
        c.notify("textDocument/didChange", {"textDocument": {"uri": c.uri("song.mml"), "version": 2},
                                             "contentChanges": [{"text": SONG.replace("v40", "v20")}]})
        d = c.diagnostics("song.mml")
        while d["diagnostics"]:
            d = c.diagnostics("song.mml")
        self.assertEqual(d["version"], 2)

    def test_positions_in_utf16_or_utf8(self):
        for encodings, expected in (([], "utf-16"), (["utf-8", "utf-16"], "utf-8")):
            with self.subTest(encodings=encodings):
                self.client.close()
                self.client = c = Client(self.folder)
                answer = c.initialize({"general": {"positionEncodings": encodings}})
                self.assertEqual(answer["result"]["capabilities"]["positionEncoding"], expected)
                # A comment with a character outside the BMP (two UTF-16 units, four bytes) before v40.
                text = ".TRACK\n.CHANNEL 1\nc4 v40 ;\U0001F3B5\n"
                c.open("song.mml", text)
                c.diagnostics("song.mml")
                # Insert "x" after the note: a character of the comment counts as 2 or 4.
                after = 10 if expected == "utf-16" else 12
                c.notify("textDocument/didChange", {
                    "textDocument": {"uri": c.uri("song.mml"), "version": 2},
                    "contentChanges": [{"range": {"start": {"line": 2, "character": after},
                                                  "end": {"line": 2, "character": after}}, "text": " v50"}]})
                d = c.diagnostics("song.mml")
                messages = sorted((x["message"], x["range"]["start"]["character"]) for x in d["diagnostics"])
                self.assertEqual(messages, [("Error: Volume 40: Out Of Range [0-31]", 3)])
                hover = c.request("textDocument/hover", {"textDocument": {"uri": c.uri("song.mml")},
                                                         "position": {"line": 2, "character": 0}})
                self.assertIn("note C", hover["result"]["contents"]["value"])

    def test_errors_of_the_protocol(self):
        c = self.client
        # Before initialize: requests refused, notifications dropped.
        self.assertEqual(c.request("textDocument/hover", {})["error"]["code"], -32002)
        c.initialize()
        self.assertEqual(c.request("initialize", {})["error"]["code"], -32600)
        self.assertEqual(c.request("no/such/method")["error"]["code"], -32601)
        self.assertEqual(c.request("$/no/such/method")["error"]["code"], -32601)
        c.notify("no/such/notification")
        self.assertEqual(c.request("textDocument/hover", {"textDocument": {}})["error"]["code"], -32602)
        self.assertEqual(c.request("textDocument/hover", {"textDocument": {"uri": 5}})["error"]["code"], -32602)
        # Broken bodies and headers are answered with an error and the next message is read.
        bad = [
            b"Content-Length: 7\r\n\r\n{broken",                      # no JSON
            b"Content-Length: 4\r\n\r\n\xff\xfe[]",                   # invalid UTF-8
            b"Content-Length: 2\r\n\r\n[]",                           # no request
            b"Content-Length: 47\r\n\r\n" + b'{"jsonrpc":"2.0","id":{"a":1},"method":"x/y"}  ',
            b"Content-Length: nine\r\n\r\n",                          # a bad header
            b"X" * 10000 + b"\r\n\r\n",                              # a header line too long
            b"Content-Length: 99999999999\r\n\r\n",                   # too large: refused, skipped
        ]
        for data in bad[:-1]:
            with self.subTest(data=data[:40]):
                c.raw(data)
                m = c.wait_for(lambda m: "error" in m and m.get("id") is None)
                self.assertIn(m["error"]["code"], (-32700, -32600))
                self.assertEqual(c.request("shutdown_not", {})["error"]["code"], -32601)
        c.raw(b"Content-Length: 70000000\r\n\r\n")
        self.assertEqual(c.wait_for(lambda m: "error" in m and m.get("id") is None)["error"]["code"], -32600)
        c.raw(b" " * 70000000)  # the refused body is passed over
        self.assertEqual(c.request("shutdown_not", {})["error"]["code"], -32601)
        # Shutdown: then only exit, with status 0.
        self.assertIsNone(c.request("shutdown")["result"])
        self.assertEqual(c.request("textDocument/hover", {})["error"]["code"], -32600)
        c.notify("exit")
        self.assertEqual(c.proc.wait(timeout=10), 0)

    def test_exit_without_shutdown_and_end_of_input(self):
        c = self.client
        c.initialize()
        c.notify("exit")
        self.assertEqual(c.proc.wait(timeout=10), 1)
        other = Client(self.folder)
        other.initialize()
        other.proc.stdin.close()
        self.assertEqual(other.proc.wait(timeout=10), 1)
        other.close()

    def test_versions_out_of_order_are_dropped(self):
        c = self.client
        c.initialize()
        c.open("song.mml", ".TRACK\n.CHANNEL 1\nc4\n", version=5)
        self.assertEqual(c.diagnostics("song.mml")["diagnostics"], [])
        c.notify("textDocument/didChange", {"textDocument": {"uri": c.uri("song.mml"), "version": 3},
                                             "contentChanges": [{"text": ".TRACK\n.CHANNEL 1\nv99\n"}]})
        c.wait_for(lambda m: m.get("method") == "window/logMessage")
        hover = c.request("textDocument/hover", {"textDocument": {"uri": c.uri("song.mml")},
                                                 "position": {"line": 2, "character": 0}})
        self.assertIn("note C", hover["result"]["contents"]["value"])

    def test_a_song_that_includes_itself(self):
        c = self.client
        c.initialize()
        c.open("loop.mml", ".TRACK\n.INCLUDE \"loop.mml\"\n.CHANNEL 1\nc\n")
        d = c.diagnostics("loop.mml")
        self.assertIn("Include Stack Overflow", [x["message"] for x in d["diagnostics"]])
        symbols = c.request("textDocument/documentSymbol", {"textDocument": {"uri": c.uri("loop.mml")}})
        self.assertTrue(symbols["result"])

    def test_files_that_are_no_utf8(self):
        c = self.client
        # An included file on the disk with bytes that are no UTF-8, in a macro's line and a comment.
        with open(os.path.join(self.folder, "bytes.mml"), "wb") as f:
            f.write(b".TRACK 9 B\n.CHANNEL 0\nriff=c8 \xff\xfe d8 \xc3\n; \x80\x81\n")
        c.initialize({"textDocument": {"hover": {"contentFormat": ["markdown"]}}})
        c.open("song.mml", ".INCLUDE \"bytes.mml\"\n.TRACK 0 T\n.CHANNEL 1 L\n(riff) v40\n")
        self.assertTrue(c.diagnostics("song.mml")["diagnostics"])
        hover = c.request("textDocument/hover", {"textDocument": {"uri": c.uri("song.mml")},
                                                 "position": {"line": 3, "character": 2}})
        self.assertIn("riff=c8", hover["result"]["contents"]["value"])
        definition = c.request("textDocument/definition", {"textDocument": {"uri": c.uri("song.mml")},
                                                           "position": {"line": 3, "character": 2}})
        self.assertEqual(definition["result"][0]["uri"], c.uri("bytes.mml"))

    def test_songs_that_include_each_other_and_close(self):
        c = self.client
        c.initialize()
        c.open("a.mml", ".INCLUDE \"b.mml\"\n.TRACK 0 A\n.CHANNEL 1 L\nv20\n")
        c.diagnostics("a.mml")
        c.open("b.mml", ".INCLUDE \"a.mml\"\n; b\n")
        # Each is compiled; the one opened later is read as part of the other.
        hover = c.request("textDocument/hover", {"textDocument": {"uri": c.uri("a.mml")},
                                                 "position": {"line": 3, "character": 0}})
        self.assertIn("volume", hover["result"]["contents"]["value"])
        self.assertTrue(c.request("textDocument/documentSymbol",
                                  {"textDocument": {"uri": c.uri("b.mml")}})["result"] is not None)
        # Closing a song clears what only it published.
        c.notify("textDocument/didClose", {"textDocument": {"uri": c.uri("a.mml")}})
        while c.diagnostics("a.mml")["diagnostics"]:
            pass
        self.assertEqual(c.request("textDocument/hover", {"textDocument": {"uri": c.uri("a.mml")},
                                                          "position": {"line": 0, "character": 0}})["result"], None)

    def test_cancelled_requests(self):
        c = self.client
        c.initialize()
        c.open("song.mml", SONG)
        # A request and its cancellation in one write: answered as cancelled.
        first = {"jsonrpc": "2.0", "id": 7, "method": "textDocument/documentSymbol",
                 "params": {"textDocument": {"uri": c.uri("song.mml")}}}
        cancel = {"jsonrpc": "2.0", "method": "$/cancelRequest", "params": {"id": 7}}
        c.raw(b"".join(b"Content-Length: %d\r\n\r\n%s" % (len(b), b)
                       for b in (json.dumps(first).encode(), json.dumps(cancel).encode())))
        answer = c.wait_for(lambda m: m.get("id") == 7)
        self.assertEqual(answer["error"]["code"], -32800)
        # A cancellation of what was answered already changes nothing.
        c.notify("$/cancelRequest", {"id": 7})
        self.assertTrue(c.request("textDocument/documentSymbol",
                                  {"textDocument": {"uri": c.uri("song.mml")}})["result"] is not None)

    def test_answers(self):
        c = self.client
        self.write("parts.mml", PARTS)
        c.initialize({"textDocument": {"hover": {"contentFormat": ["markdown"]},
                                       "documentSymbol": {"hierarchicalDocumentSymbolSupport": True}}})
        c.open("song.mml", SONG)
        c.diagnostics("song.mml")
        doc = {"uri": c.uri("song.mml")}
        definition = c.request("textDocument/definition", {"textDocument": doc, "position": {"line": 3, "character": 2}})
        self.assertEqual(definition["result"], [{"uri": c.uri("parts.mml"), "range": {
            "start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 4}}}])
        refs = c.request("textDocument/references", {"textDocument": doc, "position": {"line": 3, "character": 2},
                                                     "context": {"includeDeclaration": True}})
        self.assertEqual(sorted(r["uri"] for r in refs["result"]), [c.uri("parts.mml"), c.uri("song.mml")])
        include = c.request("textDocument/definition", {"textDocument": doc, "position": {"line": 0, "character": 11}})
        self.assertEqual(include["result"][0]["uri"], c.uri("parts.mml"))
        symbols = c.request("textDocument/documentSymbol", {"textDocument": doc})["result"]
        self.assertEqual([s["name"] for s in symbols], ["parts.mml", "Tune"])
        self.assertIn("Lead", [s["name"] for s in symbols[1]["children"]])
        found = c.request("workspace/symbol", {"query": "rif"})["result"]
        self.assertEqual([(s["name"], s["location"]["uri"]) for s in found], [("riff", c.uri("parts.mml"))])
        c.notify("textDocument/didChange", {"textDocument": {"uri": c.uri("song.mml"), "version": 2},
                                             "contentChanges": [{"text": SONG + "@"}]})
        items = c.request("textDocument/completion", {"textDocument": doc, "position": {"line": 4, "character": 1}})
        self.assertIn("@V", [i["textEdit"]["newText"] for i in items["result"]["items"]])
        hints = c.request("textDocument/inlayHint", {"textDocument": doc, "range": {
            "start": {"line": 0, "character": 0}, "end": {"line": 9, "character": 0}}})["result"]
        self.assertEqual(hints[0]["position"], {"line": 2, "character": 15})
        self.assertIn("96 ticks", hints[0]["label"])


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
