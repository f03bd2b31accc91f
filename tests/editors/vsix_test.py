#!/usr/bin/env python3
"""The VS Code extension as the build packages it.

    vsix_test.py CMAKE BUILD_DIR

Builds the target vsix (npm ci, the esbuild bundle, vsce) and checks the
package: its manifest starts the bundle for the language mml, the bundle holds
the language client and starts `lsp`, the grammar and the language
configuration are there, and nothing of node_modules or the unbundled source;
the commands of playing (play from the cursor, stop, solo, mute) are declared
with their keys and registered by the bundle, which sends their requests and
lights the notes of sonabrix/playing.
VS Code itself cannot be fetched here; what the extension asks of the server
is tested through Neovim and Emacs. Skips (77) without npm, unless
SONABRIX_REQUIRE_EDITORS=1.
"""
import json
import os
import shutil
import subprocess
import sys
import zipfile


def main():
    cmake, build = sys.argv[1:3]
    if not shutil.which("npm"):
        print("npm is not installed")
        return 1 if os.environ.get("SONABRIX_REQUIRE_EDITORS") == "1" else 77
    done = subprocess.run([cmake, "--build", build, "--target", "vsix"], capture_output=True, text=True)
    if done.returncode != 0:
        print(done.stdout + done.stderr)
        return 1
    package = os.path.join(build, "vscode", "sonabrix-mml.vsix")
    problems = []
    with zipfile.ZipFile(package) as z:
        names = set(z.namelist())
        manifest = json.loads(z.read("extension/package.json"))
        main_file = "extension/" + os.path.normpath(manifest.get("main", ""))
        for needed in ["extension.vsixmanifest", "extension/package.json", main_file,
                       "extension/syntaxes/mml.tmLanguage.json", "extension/language-configuration.json",
                       "extension/LICENSE.txt", "extension/README.md"]:
            if needed not in names:
                problems.append(f"missing from the package: {needed}")
        for name in sorted(names):
            if "node_modules/" in name or name.startswith("extension/src/"):
                problems.append(f"in the package but not wanted: {name}")
        if "onLanguage:mml" not in manifest.get("activationEvents", []):
            problems.append("the extension does not start for the language mml")
        languages = manifest.get("contributes", {}).get("languages", [])
        if not any(l.get("id") == "mml" and ".mml" in l.get("extensions", []) for l in languages):
            problems.append("no language mml for .mml files")
        contributes = manifest.get("contributes", {})
        commands = {c.get("command"): c.get("title") for c in contributes.get("commands", [])}
        keys = {k.get("command"): k for k in contributes.get("keybindings", [])}
        playing = {"sonabrix.play": "Play from Cursor", "sonabrix.stop": "Stop",
                   "sonabrix.solo": "Solo Channels", "sonabrix.mute": "Mute Channels"}
        for command, title in playing.items():
            if commands.get(command) != title:
                problems.append(f"no command {command} \"{title}\"")
            if not keys.get(command, {}).get("key") or not keys.get(command, {}).get("mac"):
                problems.append(f"no keys for {command}")
        if "sonabrix.playDevice" not in contributes.get("configuration", {}).get("properties", {}):
            problems.append("no setting sonabrix.playDevice")
        if main_file in names:
            bundle = z.read(main_file).decode()
            parts = [('"lsp"', "the server's word lsp"), ('getConfiguration("sonabrix")', "the setting sonabrix.path"),
                     ("textDocument/publishDiagnostics", "the language client"),
                     ('require("vscode")', "vscode left outside the bundle"),
                     ('"sonabrix/play"', "the request to play"), ('"sonabrix/stop"', "the request to stop"),
                     ('"sonabrix/channels"', "the request of solo and mute"),
                     ('"sonabrix/playing"', "the notification of the notes that sound"),
                     ("createTextEditorDecorationType", "the lights of the notes"),
                     ('"playDevice"', "the setting sonabrix.playDevice")]
            parts += [(f'"{command}"', f"the command {command} registered") for command in playing]
            for part, what in parts:
                if part not in bundle:
                    problems.append(f"the bundle lacks {what} ({part})")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{package}: {len(names)} files, as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
