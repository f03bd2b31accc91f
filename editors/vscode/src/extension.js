// The sonabrix language server for MML songs: `sonabrix lsp` (the program
// the setting sonabrix.path names) serves every document of the language mml.
// Playing from the editor: "Play from Cursor", "Stop", "Solo Channels" and
// "Mute Channels" send sonabrix/play, sonabrix/stop and sonabrix/channels;
// the notes that sound (sonabrix/playing) are lit, and the macro calls they
// were reached through outlined.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;
const solo = new Set();
const mute = new Set();
let lit = new Map(); // document URI: { notes, calls } (ranges)
let noteLight, callLight;

function show() {
  for (const editor of vscode.window.visibleTextEditors) {
    const l = lit.get(editor.document.uri.toString());
    editor.setDecorations(noteLight, l ? l.notes : []);
    editor.setDecorations(callLight, l ? l.calls : []);
  }
}

function playing(params) {
  lit = new Map();
  const add = (uri, range, kind) => {
    const key = client.protocol2CodeConverter.asUri(uri).toString();
    if (!lit.has(key)) lit.set(key, { notes: [], calls: [] });
    lit.get(key)[kind].push(client.protocol2CodeConverter.asRange(range));
  };
  for (const note of params.notes || []) {
    if (note.uri) add(note.uri, note.range, "notes");
    for (const call of note.calls || []) add(call.uri, call.range, "calls");
  }
  show();
  vscode.commands.executeCommand("setContext", "sonabrix.playing", params.playing === true);
  if (params.error) vscode.window.showErrorMessage(`sonabrix: ${params.error}`);
}

async function request(method, params) {
  try {
    return await client.sendRequest(method, params);
  } catch (e) {
    vscode.window.showErrorMessage(`sonabrix: ${e.message}`);
    return undefined;
  }
}

function play() {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== "mml") return undefined;
  const c2p = client.code2ProtocolConverter;
  const params = {
    textDocument: c2p.asTextDocumentIdentifier(editor.document),
    position: c2p.asPosition(editor.selection.active),
    solo: [...solo],
    mute: [...mute],
  };
  const device = vscode.workspace.getConfiguration("sonabrix").get("playDevice");
  if (device) params.device = device;
  return request("sonabrix/play", params);
}

// Solo or mute: the channels chosen, sent at once to what plays and kept for the next play.
async function choose(set, title) {
  const items = [1, 2, 3, 4, 5, 6].map((n) => ({ label: `Channel ${n}`, n, picked: set.has(n) }));
  const picked = await vscode.window.showQuickPick(items, { canPickMany: true, title });
  if (!picked) return;
  set.clear();
  for (const p of picked) set.add(p.n);
  await request("sonabrix/channels", { solo: [...solo], mute: [...mute] });
}

function activate(context) {
  const command = vscode.workspace.getConfiguration("sonabrix").get("path") || "sonabrix";
  const server = { command, args: ["lsp"] };
  client = new LanguageClient("sonabrix", "sonabrix", { run: server, debug: server }, {
    documentSelector: [{ scheme: "file", language: "mml" }],
  });
  noteLight = vscode.window.createTextEditorDecorationType({
    backgroundColor: new vscode.ThemeColor("editor.findMatchBackground"),
    borderColor: new vscode.ThemeColor("editor.findMatchBorder"),
    borderStyle: "solid",
    borderWidth: "1px",
  });
  callLight = vscode.window.createTextEditorDecorationType({
    borderColor: new vscode.ThemeColor("editor.findMatchBorder"),
    borderStyle: "dashed",
    borderWidth: "1px",
  });
  context.subscriptions.push(
    noteLight,
    callLight,
    vscode.window.onDidChangeVisibleTextEditors(show),
    vscode.commands.registerCommand("sonabrix.play", play),
    vscode.commands.registerCommand("sonabrix.stop", () => request("sonabrix/stop", {})),
    vscode.commands.registerCommand("sonabrix.solo", () => choose(solo, "Sonabrix: Solo Channels")),
    vscode.commands.registerCommand("sonabrix.mute", () => choose(mute, "Sonabrix: Mute Channels")),
    client.onNotification("sonabrix/playing", playing),
  );
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
