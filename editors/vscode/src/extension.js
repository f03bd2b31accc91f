// The sonabrix language server for MML songs: `sonabrix lsp` (the program
// the setting sonabrix.path names) serves every document of the language mml.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate() {
  const command = vscode.workspace.getConfiguration("sonabrix").get("path") || "sonabrix";
  const server = { command, args: ["lsp"] };
  client = new LanguageClient("sonabrix", "sonabrix", { run: server, debug: server }, {
    documentSelector: [{ scheme: "file", language: "mml" }],
  });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
