// The playground in headless Chromium, driven by puppeteer-core, against the
// native program on the same songs:
//   node test/playground_test.mjs --site DIR --binary SONABRIX [--screenshot FILE] [--only A,B]
// DIR is the built site (build/web/site). Chromium is found on PATH or named
// by SONABRIX_CHROMIUM. Without Chromium, the site or the npm packages the
// test exits 77 (skipped), unless SONABRIX_REQUIRE_WEB=1 makes that a failure.
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { findChromium, launch } from './browser.mjs';
import { serve } from './server.mjs';

const { values: args } = parseArgs({
  options: {
    site: { type: 'string' }, binary: { type: 'string' }, screenshot: { type: 'string' },
    only: { type: 'string' }, // a comma-separated list of the checks to run
  },
});
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');

function skip(why) {
  if (process.env.SONABRIX_REQUIRE_WEB === '1') {
    console.error(`FAIL: ${why} (SONABRIX_REQUIRE_WEB=1)`);
    process.exit(1);
  }
  console.log(`SKIP: ${why}`);
  process.exit(77);
}

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('puppeteer-core is not installed (npm ci in web/)');
}
const chromium = findChromium();
if (!chromium) skip('no Chromium (install chromium or set SONABRIX_CHROMIUM)');
if (!args.site || !fs.existsSync(path.join(args.site, 'index.html')))
  skip(`no site at ${args.site} (cmake --workflow --preset web)`);
if (!args.binary || !fs.existsSync(args.binary)) {
  console.error(`FAIL: no program at ${args.binary}`);
  process.exit(1);
}
const binary = path.resolve(args.binary);

// ---------------------------------------------------------------- the native program

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sonabrix-web-'));

// Runs the program on `source` saved as `name` in a fresh folder: {stdout, files}.
function native(name, source, options = []) {
  const dir = fs.mkdtempSync(path.join(work, 'run-'));
  fs.writeFileSync(path.join(dir, name), source);
  let stdout;
  try {
    stdout = execFileSync(binary, [...options, name], { cwd: dir, encoding: 'utf8' });
  } catch (e) {
    stdout = e.stdout;
  }
  const files = {};
  for (const file of fs.readdirSync(dir)) if (file !== name) files[file] = fs.readFileSync(path.join(dir, file));
  return { stdout, files };
}

function wavSamples(wav) {
  return new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length));
}

// The program's language server, spoken to as an editor would: {request,
// notify, notifications, close}.
function languageServer() {
  const server = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'ignore'] });
  let buffer = Buffer.alloc(0), next = 1;
  const waiting = new Map(), notifications = [];
  server.stdout.on('data', (data) => {
    buffer = Buffer.concat([buffer, data]);
    for (;;) {
      const end = buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      const length = Number(/Content-Length: *(\d+)/i.exec(buffer.subarray(0, end).toString())[1]);
      if (buffer.length < end + 4 + length) return;
      const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString());
      buffer = buffer.subarray(end + 4 + length);
      if (message.id !== undefined && waiting.has(message.id)) waiting.get(message.id)(message.result);
      else notifications.push(message);
    }
  });
  const send = (message) => {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
    server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
    server.stdin.write(body);
  };
  return {
    notifications,
    request(method, params) {
      const id = next++;
      send({ id, method, params });
      return new Promise((resolve) => waiting.set(id, resolve));
    },
    notify: (method, params) => send({ method, params }),
    close() { server.kill(); },
  };
}

// ---------------------------------------------------------------- songs

const demo = fs.readFileSync(path.join(root, 'examples/demo.mml'), 'utf8');

// Mistakes at known lines: a character no command takes, an octave out of
// range, a waveform not defined, a repeat not closed.
const mistakes = [
  '.TRACK 0 t',
  '.CHANNEL 1 a',
  'o4 c4 d x e',
  '@9 c',
  'o9 c',
  '[2 c d',
].join('\n') + '\n';

// One channel on a sine, four notes a second apart: G4 stands on line 6.
const steps = [
  '.WAVE 0 sine',
  ' 16 19 22 24 26 28 29 30 31 30 29 28 26 24 22 19',
  ' 16 12  9  7  5  3  2  1  0  1  2  3  5  7  9 12',
  '.TRACK 0 Steps',
  '.CHANNEL 1 Lead',
  't120 l2 v28 @0 o4 c e',
  'g > c',
].join('\n') + '\n';

// ---------------------------------------------------------------- the browser

const { server, url } = await serve(path.resolve(args.site));
const browser = await launch(puppeteer, chromium, fs.mkdtempSync(path.join(work, 'profile-')));

const failures = [];
let current = '';
function check(ok, what) {
  if (!ok) failures.push(`${current}: ${what}`);
  return ok;
}

async function openPage(address = url, context = browser) {
  const page = await context.newPage();
  page.on('pageerror', (e) => failures.push(`${current}: page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') failures.push(`${current}: console: ${m.text()}`); });
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(address);
  await page.evaluate(() => window.playground.ready);
  return page;
}

// Puts a song in the editor as one change, waits for its compile and its run.
async function setSong(page, source, name = 'song.mml') {
  await page.evaluate(async (text, file) => {
    window.playground.setSong(text, file);
  }, source, name);
  await page.waitForFunction((text) => !window.playground.analysing && window.playground.state.analysed === text,
    {}, source);
}

// The longest wait for the page: real-time audio starts late on a busy machine.
const WAIT = 30000;

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The page's rendering of its run (16-bit samples, interleaved), as base64.
async function rendered(page, options = {}) {
  const b64 = await page.evaluate(async (o) => {
    const samples = await window.playground.render(o);
    const bytes = new Uint8Array(samples.buffer);
    let text = '';
    for (let k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
    return btoa(text);
  }, options);
  const bytes = Buffer.from(b64, 'base64');
  return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
}

// Where two sample arrays differ: {count, first, most}.
function compare(a, b) {
  let count = 0, first = -1, most = 0;
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    const d = Math.abs((a[i] ?? 1e9) - (b[i] ?? 1e9));
    if (d) {
      ++count;
      if (first < 0) first = i;
      most = Math.max(most, d);
    }
  }
  return { count, first, most };
}

const tests = {
  // Typed into the editor, the song's messages stand at the lines the
  // program's --locations gives them, with the program's words.
  async diagnostics() {
    const page = await openPage();
    await setSong(page, '');
    await page.click('.cm-content');
    await page.keyboard.type(mistakes, { delay: 2 });
    await page.waitForFunction(() => window.playground.editor.diagnostics.length >= 4, { timeout: WAIT });
    await page.waitForFunction(() => document.querySelectorAll('.cm-lint-marker').length >= 4);
    const shown = await page.evaluate(() => window.playground.editor.diagnostics);
    const expected = native('song.mml', mistakes, ['-s', '--locations']).stdout.split('\n')
      .map((l) => l.match(/^song\.mml:(\d+):(\d+): (error|warning): (.*)$/)).filter(Boolean)
      .map((m) => ({ line: Number(m[1]), column: Number(m[2]), severity: m[3], message: m[4] }));
    check(expected.length === 4, `the program gives ${expected.length} messages, not 4`);
    const key = (d) => `${d.line}:${d.column} ${d.severity} ${d.message}`;
    check(JSON.stringify(shown.map(key).sort()) === JSON.stringify(expected.map(key).sort()),
      `shown ${JSON.stringify(shown.map(key))}, expected ${JSON.stringify(expected.map(key))}`);
    // The gutter marks the lines themselves.
    const marked = await page.evaluate(() => [...document.querySelectorAll('.cm-gutterElement')]
      .filter((e) => e.querySelector('.cm-lint-marker')).map((e) => e.getBoundingClientRect().top));
    const lines = await page.evaluate((ns) => ns.map((n) => {
      const view = window.playground.editor.view;
      return view.coordsAtPos(view.state.doc.line(n).from).top;
    }), [...new Set(expected.map((d) => d.line))]);
    check(lines.every((top) => marked.some((m) => Math.abs(m - top) < 4)),
      `gutter marks at ${marked}, lines at ${lines}`);
    await page.close();
  },

  // The worklet's rendering of a run equals the program's WAV of the song,
  // sample for sample: the example song (a loop, then the fade) and a short one.
  async audio() {
    const page = await openPage();
    for (const [name, source] of [['demo.mml', demo], ['steps.mml', steps]]) {
      await setSong(page, source, name);
      const samples = await rendered(page);
      const wav = wavSamples(native(name, source, ['-s', '--wav']).files[name.replace('.mml', '.wav')]);
      const d = compare(samples, wav);
      check(d.count === 0 && samples.length === wav.length,
        `${name}: ${samples.length / 2} frames against ${wav.length / 2}; ${d.count} samples differ, the first at ${d.first}`);
    }
    await page.close();
  },

  // Muting and soloing with the channels' buttons silences those channels:
  // the rendering equals the program's preview of the other channels alone
  // (--channels), within one step in a few samples, as the writes of one
  // sample may reach the chip in another order when a channel is left out.
  async mute() {
    const page = await openPage();
    await setSong(page, demo, 'demo.mml');
    const cases = [
      { clicks: ['.channel[data-channel="2"] .mute'], channels: '1,3,4,5,6' },
      { clicks: ['.channel[data-channel="2"] .mute', '.channel[data-channel="6"] .solo'], channels: '6' },
      { clicks: ['.channel[data-channel="6"] .solo', '.channel[data-channel="3"] .solo'], channels: '3' },
      { clicks: ['.channel[data-channel="3"] .solo'], channels: '1,2,3,4,5,6' },
    ];
    for (const c of cases) {
      for (const selector of c.clicks) await page.click(selector);
      const frames = 10 * 44100;
      const samples = await rendered(page, { frames });
      const wav = wavSamples(native('demo.mml', demo, ['-s', '--wav', `--channels=${c.channels}`]).files['demo.wav'])
        .subarray(0, 2 * frames);
      const d = compare(samples, wav);
      check(d.most <= 1 && d.count < 100, `channels ${c.channels}: ${d.count} samples differ, by up to ${d.most}`);
      const silent = await page.evaluate(() => [...document.querySelectorAll('.channel.silent')].map((e) => e.dataset.channel).join(','));
      const heard = c.channels.split(',');
      check(silent === ['1', '2', '3', '4', '5', '6'].filter((n) => !heard.includes(n)).join(','),
        `channels ${c.channels}: shown silent ${silent}`);
    }
    await page.close();
  },

  // From the cursor: playing starts at the first sound of the note under the
  // cursor, that note is lit, and what sounds first is its pitch.
  async cursor() {
    const page = await openPage();
    await setSong(page, steps, 'steps.mml');
    const at = steps.indexOf('g > c'); // on the "g" of line 7
    await page.evaluate((offset) => {
      const view = window.playground.editor.view;
      view.dispatch({ selection: { anchor: offset } });
      view.focus();
    }, at);
    const expected = 2 * 44100; // after two half notes at t120
    const chosen = await page.evaluate(() => window.playground.cursorFrame());
    check(chosen === expected, `the cursor's note starts at frame ${chosen}, not ${expected}`);
    await page.click('#play-cursor');
    await page.waitForFunction(() => window.playground.player.playing);
    await new Promise((r) => setTimeout(r, 400));
    // Where the worklet tells it plays: on from the note.
    const first = await page.evaluate(() => window.playground.player.last.position);
    check(first >= expected && first < expected + 44100, `the worklet plays frame ${first} after starting at ${expected}`);
    await page.waitForFunction(() => document.querySelector('.cm-sounding'), { timeout: WAIT });
    const lit = await page.evaluate(() => ({
      text: document.querySelector('.cm-sounding').textContent,
      line: window.playground.editor.place(window.playground.editor.view.posAtDOM(document.querySelector('.cm-sounding'))).line,
    }));
    check(lit.text.trim() === 'g' && lit.line === 7, `lit ${JSON.stringify(lit)}`);
    await page.click('#stop');
    // What sounds from there: G4, 392 Hz, the lag of the strongest
    // correlation of the left channel with itself (after its first 50 ms).
    const samples = await rendered(page, { from: expected, frames: 8820 });
    const left = Array.from({ length: 4410 }, (_, i) => samples[2 * (2205 + i)]);
    let best = 0, lag = 0;
    for (let d = 40; d < 400; ++d) {
      let sum = 0;
      for (let i = 0; i + d < left.length; ++i) sum += left[i] * left[i + d];
      if (sum > best) [best, lag] = [sum, d];
    }
    const hz = 44100 / lag;
    check(Math.abs(hz - 392) < 8, `from the cursor it sounds ${hz.toFixed(1)} Hz, not G4`);
    await page.close();
  },

  // A passage looped comes back the same: from its start, the second time
  // through is sample for sample the first.
  async loop() {
    const page = await openPage();
    await setSong(page, steps, 'steps.mml');
    const passage = await page.evaluate((from, to) => {
      const view = window.playground.editor.view;
      view.dispatch({ selection: { anchor: from, head: to } });
      document.getElementById('loop').click();
      return window.playground.state.loop;
    }, steps.indexOf(' c e') + 1, steps.indexOf('g > c'));
    check(passage && passage[0] === 0 && passage[1] === 2 * 44100, `the passage is ${passage}`);
    if (passage) {
      const length = passage[1] - passage[0];
      const samples = await rendered(page, { from: passage[0], frames: 2 * length, loop: passage });
      const d = compare(samples.subarray(0, 2 * length), samples.subarray(2 * length));
      check(d.count === 0, `the second time through differs in ${d.count} samples, the first at ${d.first}`);
    }
    await page.close();
  },

  // Edited while it plays, the song plays on from where it was, changed.
  async editing() {
    const page = await openPage();
    await setSong(page, steps, 'steps.mml');
    await page.click('#play');
    await page.waitForFunction(() => window.playground.player.position() > 0.6 * 44100, { timeout: WAIT });
    const before = await page.evaluate(() => {
      const view = window.playground.editor.view;
      const at = view.state.doc.toString().indexOf('g > c');
      view.dispatch({ changes: { from: at, to: at + 1, insert: 'a' } });
      return window.playground.player.position();
    });
    // The new run holds an A4 (semitone 45 from octave 1's C).
    await page.waitForFunction(() => window.playground.state.run.notes.some((v, i) => i % 10 === 4 && v === 45),
      { timeout: WAIT });
    await new Promise((r) => setTimeout(r, 300));
    const after = await page.evaluate(() => ({ playing: window.playground.player.playing, at: window.playground.player.last.position }));
    check(after.playing && after.at > before && after.at < before + 1.5 * 44100,
      `after the edit at frame ${before} it plays ${after.playing ? `frame ${after.at}` : 'nothing'}`);
    await page.click('#stop');
    await page.close();
  },

  // Each channel's length, as the page tells it, is the one --stats gives.
  async lengths() {
    const page = await openPage();
    await setSong(page, demo, 'demo.mml');
    const stats = native('demo.mml', demo, ['-s', '--stats']).stdout;
    for (const [place, track] of [[0, 'Theme'], [1, 'Ending']]) {
      await page.select('#track', String(place));
      await page.waitForFunction((p) => window.playground.state.run.track === p, {}, place);
      const shown = await page.evaluate(() => window.playground.state.run.channels.map((c) => ({
        name: c.name, ticks: c.loopAtTick ?? c.endTick, loop: c.loopAtTick === null ? null : c.loopAtTick - c.loopFromTick,
        text: document.querySelector(`.channel[data-channel="${c.number}"] .course`).textContent,
      })));
      const expected = [...stats.matchAll(new RegExp(`^  ${track} +(\\w+) +(\\d+) +(\\d+|-)$`, 'gm'))]
        .filter((m) => m[1] !== 'all').map((m) => ({ name: m[1], ticks: Number(m[2]), loop: m[3] === '-' ? null : Number(m[3]) }));
      check(expected.length > 0, `--stats gives no lengths for ${track}`);
      for (const e of expected) {
        const c = shown.find((s) => s.name === e.name);
        check(c && c.ticks === e.ticks && c.loop === e.loop && c.text.startsWith(`${e.ticks} ticks`),
          `${track} ${e.name}: the page shows ${JSON.stringify(c)}, --stats ${e.ticks} ticks, loop ${e.loop}`);
      }
    }
    await page.close();
  },

  // Each .WAVE is drawn with its samples, and a click plays it alone: its
  // tone is the waveform at A4.
  async waves() {
    const page = await openPage();
    const source = fs.readFileSync(path.join(root, 'web/examples/waves.mml'), 'utf8');
    await setSong(page, source, 'waves.mml');
    const labels = await page.evaluate(() => [...document.querySelectorAll('#waves .wave span')].map((e) => e.textContent));
    check(labels.join('|') === '@0 sine|@1 square|@2 saw', `the waveforms shown are ${labels}`);
    // The square's picture: its top half high, its bottom half low.
    const square = await page.evaluate(() => {
      const canvas = document.querySelectorAll('#waves canvas')[1];
      const g = canvas.getContext('2d');
      const lit = (x) => [...Array(canvas.height).keys()].filter((y) => g.getImageData(x, y, 1, 1).data[2] > 90); // the stroke, not the background
      return { first: lit(20), second: lit(70) };
    });
    check(square.first.length && square.second.length && Math.max(...square.first) < 10 && Math.min(...square.second) > 30,
      `the square is drawn at rows ${JSON.stringify(square)}`);
    await page.click('#waves .wave:nth-child(2)');
    await page.waitForFunction(() => window.playground.player.last.position > 0, { timeout: WAIT });
    const samples = await page.evaluate(async () => Array.from(await window.playground.renderWave(1, 0.2)));
    // One period of A4 is 44100 / 440 frames: half of it high, half low.
    const left = samples.filter((_, i) => i % 2 === 0).slice(2000, 6000);
    let high = 0, flips = 0;
    for (let i = 1; i < left.length; ++i) {
      if (left[i] > 0) ++high;
      if ((left[i] > 0) !== (left[i - 1] > 0)) ++flips;
    }
    const hz = flips / 2 / (left.length / 44100);
    check(Math.abs(hz - 440) < 10 && Math.abs(high / left.length - 0.5) < 0.1,
      `the square's tone flips at ${hz.toFixed(1)} Hz and is high ${(100 * high / left.length).toFixed(0)}% of the time`);
    await page.close();
  },

  // Hover help and completion are the language server's: the same texts
  // and the same items at the same places.
  async facts() {
    const page = await openPage();
    const source = fs.readFileSync(path.join(root, 'web/examples/waves.mml'), 'utf8');
    await setSong(page, source, 'waves.mml');
    const lsp = languageServer();
    await lsp.request('initialize', {
      processId: null, rootUri: null,
      capabilities: { textDocument: { hover: { contentFormat: ['plaintext'] } } },
    });
    lsp.notify('initialized', {});
    const uri = `file://${work}/waves.mml`;
    lsp.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'mml', version: 1, text: source } });
    const lines = source.split('\n');
    const places = [
      ['a note', lines.findIndex((l) => l.startsWith('@1 c')), 3],
      ['a waveform chosen', lines.findIndex((l) => l.startsWith('@2 c')), 0],
      ['a command', lines.findIndex((l) => l.startsWith('t100')), 0],
    ];
    for (const [what, line, character] of places) {
      const expected = await lsp.request('textDocument/hover', { textDocument: { uri }, position: { line, character } });
      // The pointer over the place, as a composer would put it.
      const point = await page.evaluate((l, c) => {
        const view = window.playground.editor.view;
        const pos = view.state.doc.line(l + 1).from + c;
        view.dispatch({ scrollIntoView: true, selection: { anchor: pos } });
        const r = view.coordsAtPos(pos, 1);
        return { x: r.left + 3, y: (r.top + r.bottom) / 2 };
      }, line, character);
      await page.mouse.move(point.x, point.y);
      const shown = await page.waitForFunction(() => document.querySelector('.cm-hover-help')?.textContent, { timeout: WAIT })
        .then((h) => h.jsonValue()).catch(() => null);
      // The server names the file by its path, the page by its name.
      const text = expected?.contents?.value?.replaceAll(`${work}/`, '');
      check(text && shown === text,
        `hover on ${what}: the page shows ${JSON.stringify(shown)}, the server ${JSON.stringify(text)}`);
      await page.mouse.move(5, 5);
      await page.waitForFunction(() => !document.querySelector('.cm-hover-help'), { timeout: WAIT });
    }
    // Completion after "@" at the end of the song: the instruments by number and name.
    const after = `${source}@`;
    await page.evaluate(() => {
      const view = window.playground.editor.view;
      view.dispatch({ selection: { anchor: view.state.doc.length } });
      view.focus();
    });
    await page.keyboard.type('@');
    lsp.notify('textDocument/didChange', { textDocument: { uri, version: 2 }, contentChanges: [{ text: after }] });
    const end = after.split('\n');
    const list = await lsp.request('textDocument/completion',
      { textDocument: { uri }, position: { line: end.length - 1, character: end.at(-1).length } });
    await page.waitForFunction(() => window.playground.state.compiled && document.querySelector('.cm-tooltip-autocomplete'),
      { timeout: WAIT }).catch(() => null);
    const offered = await page.evaluate(() => [...document.querySelectorAll('.cm-tooltip-autocomplete li')]
      .map((li) => li.querySelector('.cm-completionLabel').textContent));
    const labels = (list?.items || []).map((i) => i.label);
    check(labels.length > 0 && JSON.stringify(offered) === JSON.stringify(labels),
      `after @ the page offers ${JSON.stringify(offered)}, the server ${JSON.stringify(labels)}`);
    lsp.close();
    await page.close();
  },

  // A song in a link: opened in a fresh browser context (no storage), the
  // link gives back the song and its name.
  async link() {
    const page = await openPage();
    const song = steps + '; ünïcode & a # hash, a + plus and 100% of a line\n';
    await setSong(page, song, 'shared tune.mml');
    await page.click('#share');
    await page.waitForFunction(() => location.hash.startsWith('#song='));
    const link = await page.evaluate(() => location.href);
    await page.close();
    const context = await browser.createBrowserContext();
    const other = await openPage(link, context);
    const got = await other.evaluate(() => ({ text: window.playground.editor.text, name: window.playground.state.name }));
    check(got.text === song, 'the song from the link differs');
    check(got.name === 'shared tune.mml', `the name from the link is ${got.name}`);
    await context.close();
  },

  // The song is kept in the page's storage: a second visit finds it.
  async storage() {
    const context = await browser.createBrowserContext();
    const page = await openPage(url, context);
    await setSong(page, steps, 'kept.mml');
    await page.waitForFunction(() => localStorage.getItem('sonabrix.playground')?.includes('kept.mml'));
    await page.close();
    const again = await openPage(url, context);
    const got = await again.evaluate(() => ({ text: window.playground.editor.text, name: window.playground.state.name }));
    check(got.text === steps && got.name === 'kept.mml', `the second visit shows ${got.name}`);
    await context.close();
  },

  // Each download holds the bytes the command line writes for the same song.
  async downloads() {
    const page = await openPage();
    await setSong(page, demo, 'demo.mml');
    const folder = fs.mkdtempSync(path.join(work, 'downloads-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('#downloads summary');
    const names = await page.evaluate(() => [...document.querySelectorAll('#download-list button')].map((b) => b.dataset.file));
    const expected = {
      ...native('demo.mml', demo, ['-s']).files,
      ...native('demo.mml', demo, ['-s', '--wav', '--vgm', '--stems']).files,
      'demo.mml': Buffer.from(demo),
    };
    const stems = [1, 2, 3, 4, 5, 6].map((n) => `demo.ch${n}.wav`);
    check(['demo.mml', 'demo.asm', 'sngInit.c', 'demo.wav', 'demo.vgm', ...stems].every((n) => names.includes(n)),
      `the downloads are ${names}`);
    for (const name of names) {
      await page.click(`#download-list button[data-file="${name}"]`);
      const file = path.join(folder, name);
      for (let k = 0; k < 100 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 100));
      if (!check(fs.existsSync(file), `${name} was not downloaded`)) continue;
      check(expected[name] && sha256(fs.readFileSync(file)) === sha256(expected[name]),
        `${name} differs from the program's`);
    }
    await page.close();
  },

  // The page at work: while the example plays, the roll and every channel's
  // scope show something, read from a screenshot's pixels.
  async screenshot() {
    const page = await openPage();
    await setSong(page, demo, 'demo.mml');
    await page.evaluate(() => {
      const view = window.playground.editor.view;
      const at = view.state.doc.toString().indexOf('.CHANNEL 1 Melody');
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
    });
    await page.click('#play');
    await page.waitForFunction(() => window.playground.player.position() > 44100 * 2.5, { timeout: WAIT });
    // The playhead moves on, where the roll draws that moment: the example
    // fits one row of the picture, 64 pixels a second from x = 88.
    const heads = [];
    for (let k = 0; k < 2; ++k) {
      heads.push(await page.evaluate(() => {
        const t = window.playground.player.position();
        window.playground.showPosition(t);
        return { t, x: parseFloat(document.getElementById('playhead').style.left) };
      }));
      await new Promise((r) => setTimeout(r, 300));
    }
    check(heads[1].x > heads[0].x, `the playhead stays at ${heads[0].x}`);
    for (const h of heads)
      check(Math.abs(h.x - (88 + 64 * h.t / 44100)) < 1, `at ${h.t} the playhead is at ${h.x}`);
    const png = await page.screenshot({ encoding: 'base64' });
    const shotAt = await page.evaluate(() => window.playground.player.last.position);
    if (args.screenshot) fs.writeFileSync(args.screenshot, Buffer.from(png, 'base64'));
    const regions = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round); };
      const roll = document.getElementById('roll');
      // The scopes without their rounded corners.
      const inner = (e) => { const [x, y, w, h] = box(e); return [x + 4, y + 4, w - 8, h - 8]; };
      return { roll: box(roll), scopes: [...document.querySelectorAll('.channel .scope')].map(inner) };
    });
    // The browser decodes its own screenshot; a region is drawn when many of
    // its pixels differ from its most common colour.
    const drawn = await page.evaluate(async (data, boxes) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const canvas = new OffscreenCanvas(img.width, img.height);
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      return boxes.map(([x, y, w, h]) => {
        const pixels = g.getImageData(x, y, Math.max(1, w), Math.max(1, h)).data;
        const counts = new Map();
        for (let i = 0; i < pixels.length; i += 4) {
          const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
          counts.set(key, (counts.get(key) || 0) + 1);
        }
        const most = Math.max(...counts.values());
        const background = [...counts.entries()].find(([, n]) => n === most)[0];
        let rows = 0;
        for (let r = 0; r < h; ++r) {
          let line = false;
          for (let i = r * w * 4; i < (r + 1) * w * 4 && !line; i += 4)
            line = ((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]) !== background;
          if (line) ++rows;
        }
        return { share: 1 - most / (pixels.length / 4), rows };
      });
    }, png, [regions.roll, ...regions.scopes]);
    await page.click('#stop');
    check(drawn[0].share > 0.2, `the roll is ${(drawn[0].share * 100).toFixed(1)}% drawn`);
    check(drawn.length === 7, `${drawn.length - 1} scopes`);
    // A channel that its own preview (--channels) sounds all through the
    // half second before the screenshot shows a wave, many rows high; one
    // that is silent there, a flat line (the scope shows the last frames the
    // worklet told of, which a busy machine may draw a little late).
    const sounding = [];
    for (let c = 1; c <= 6; ++c) {
      const wav = wavSamples(native('demo.mml', demo, ['-s', '--wav', `--channels=${c}`, '--seconds=8']).files['demo.wav']);
      let quietest = Infinity, loudest = 0;
      for (let from = shotAt - 22050; from < shotAt + 2205; from += 1102) {
        let sum = 0;
        for (let i = from; i < from + 1102; ++i) sum += wav[2 * i] ** 2 + wav[2 * i + 1] ** 2;
        quietest = Math.min(quietest, Math.sqrt(sum / 2204));
        loudest = Math.max(loudest, Math.sqrt(sum / 2204));
      }
      if (quietest > 20) sounding.push(c);
      const rows = drawn[c].rows;
      if (quietest > 20) check(rows >= 10, `channel ${c} sounds, and its scope is ${rows} rows high`);
      if (loudest < 1) check(rows <= 3, `channel ${c} is silent, and its scope is ${rows} rows high`);
    }
    check(sounding.length >= 2, `only channels ${sounding} sound at the screenshot`);
    await page.close();
  },

  // Once loaded, the page opens again with its server gone, and compiles.
  async offline() {
    const own = await serve(path.resolve(args.site));
    const context = await browser.createBrowserContext();
    const page = await openPage(own.url, context);
    const kept = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 10000))]));
    if (!check(kept, 'no service worker keeps the page')) return context.close();
    await new Promise((resolve) => { own.server.closeAllConnections(); own.server.close(resolve); });
    await page.reload();
    await page.evaluate(() => window.playground.ready);
    await setSong(page, mistakes);
    const shown = await page.evaluate(() => window.playground.editor.diagnostics.length);
    check(shown === 4, `offline the page shows ${shown} messages`);
    await context.close();
  },

  // The highlighting reads the editor grammar: the example shows no error,
  // and directives, notes and numbers get their scopes.
  async highlighting() {
    const page = await openPage();
    const scopes = await page.evaluate((text) => {
      const lines = text.split('\n');
      const all = window.playground.scopes(lines);
      const at = (line, column) => all[line][column].at(-1);
      const bad = [];
      all.forEach((line, n) => line.forEach((s, c) => { if (s.some((x) => x.startsWith('invalid'))) bad.push(`${n + 1}:${c + 1}`); }));
      const melody = lines.findIndex((l) => l.startsWith('o5 e4'));
      return { bad, track: at(lines.findIndex((l) => l.startsWith('.TRACK')), 1), note: at(melody, 3), length: at(melody, 4) };
    }, demo);
    check(scopes.bad.length === 0, `the example shows errors at ${scopes.bad.slice(0, 5)}`);
    check(scopes.track?.startsWith('keyword.control.directive'), `.TRACK is ${scopes.track}`);
    check(scopes.note?.startsWith('constant.character.note'), `a note is ${scopes.note}`);
    check(scopes.length?.startsWith('constant.numeric.length'), `a length is ${scopes.length}`);
    await page.close();
  },
};

try {
  for (const [name, test] of Object.entries(tests)) {
    if (args.only && !args.only.split(',').includes(name)) continue;
    current = name;
    const before = failures.length;
    const started = Date.now();
    try {
      await test();
    } catch (e) {
      failures.push(`${name}: ${e.stack || e}`);
    }
    console.log(`${failures.length === before ? 'ok  ' : 'FAIL'} ${name} (${Date.now() - started} ms)`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log('all playground checks passed');
