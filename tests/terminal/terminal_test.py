#!/usr/bin/env python3
"""The program's messages on a real terminal: run under a pseudo-terminal, it
locates them, shows the source line with carets under the text concerned and
colours the levels (unless NO_COLOR); --no-locations turns all that off; into a
pipe nothing changes unless --locations is given.

    terminal_test.py BINARY
"""
import os
import pty
import subprocess
import sys
import tempfile
import unittest

BINARY = None
SONG = ".TRACK 0 tune\n.CHANNEL 1 lead\nv20 v40 c\n"
ESC = "\x1b["


def on_terminal(words, cwd, env=None):
    """Runs the program with its standard output on a pseudo-terminal: what it printed."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(BINARY, [BINARY] + words, env if env is not None else os.environ)
    out = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the child closed the terminal
            break
        if not chunk:
            break
        out += chunk
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    # The terminal turns each line feed into CR LF.
    return os.waitstatus_to_exitcode(status), out.decode("latin-1").replace("\r\n", "\n")


class TerminalForm(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(self.dir.name, "song.mml"), "w") as f:
            f.write(SONG)
        self.env = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}

    def tearDown(self):
        self.dir.cleanup()

    def test_located_with_the_line_and_carets_in_colour(self):
        status, out = on_terminal(["-s", "song.mml"], self.dir.name, self.env)
        self.assertEqual(status, 1)
        self.assertIn("\x1b[1msong.mml:3:5: \x1b[1;31merror:\x1b[0m Volume 40: Out Of Range [0-31]\n"
                      "     3 | v20 v40 c\n"
                      "       |     \x1b[1;32m^^^\x1b[0m\n", out)
        self.assertIn("Error Processing file song.mml\n", out)
        self.assertIn("song.mml: 1 error, 0 warnings\n", out)

    def test_no_color(self):
        env = dict(self.env, NO_COLOR="1")
        status, out = on_terminal(["-s", "song.mml"], self.dir.name, env)
        self.assertEqual(status, 1)
        self.assertNotIn(ESC, out)
        self.assertIn("song.mml:3:5: error: Volume 40: Out Of Range [0-31]\n"
                      "     3 | v20 v40 c\n"
                      "       |     ^^^\n", out)

    def test_no_locations(self):
        status, out = on_terminal(["-s", "--no-locations", "song.mml"], self.dir.name, self.env)
        self.assertEqual(status, 1)
        self.assertEqual(out, "Error: Volume 40: Out Of Range [0-31]\nError Processing file song.mml\n")

    def test_a_pipe_is_as_before(self):
        run = subprocess.run([BINARY, "-s", "song.mml"], cwd=self.dir.name, env=self.env,
                             stdout=subprocess.PIPE)
        self.assertEqual(run.stdout.decode(),
                         "Error: Volume 40: Out Of Range [0-31]\nError Processing file song.mml\n")
        run = subprocess.run([BINARY, "-s", "--locations", "song.mml"], cwd=self.dir.name,
                             env=self.env, stdout=subprocess.PIPE)
        self.assertEqual(run.stdout.decode(),
                         "song.mml:3:5: error: Volume 40: Out Of Range [0-31]\n"
                         "Error Processing file song.mml\nsong.mml: 1 error, 0 warnings\n")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
