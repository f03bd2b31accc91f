// The playground's speed (a benchmark: it prints figures, it checks no limit):
//   node bench.mjs --site DIR --modules DIR --binary SONABRIX [--runs N]
// - the editor's compile of the largest song (bench/gen.py largest): from a
//   key pressed in the page (headless Chromium) to its messages shown, and
//   the compile alone in the page's module under Node;
// - the same song compiled by the native program (a process per run);
// - one run of the player over it for the page (notes, roll, writes);
// - the page's first load: its files, compressed by gzip -9 and by brotli.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';
import { Compiler } from './src/compiler.js';
import { findChromium, launch } from './test/browser.mjs';
import { serve } from './test/server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const { values: args } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(here, '../build/web/site') },
    modules: { type: 'string', default: path.join(here, '../build/web/web') },
    binary: { type: 'string', default: path.join(here, '../build/release/sonabrix') },
    runs: { type: 'string', default: '30' },
  },
});
const runs = Number(args.runs);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(2)} ms`;
// The median and the least of some times: the least is what a busy machine
// disturbs least.
const both = (xs) => `median ${ms(median(xs))}, least ${ms(Math.min(...xs))}`;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sonabrix-bench-'));
execFileSync('python3', [path.join(here, '../bench/gen.py'), 'largest', work]);
const source = fs.readFileSync(path.join(work, 'largest.mml'), 'utf8');
console.log(`largest song: ${source.split('\n').length} lines, ${source.length} bytes`);

// The native program, a process per run, writing its pages.
const binary = path.resolve(args.binary);
const native = [];
for (let k = 0; k < runs; ++k) {
  const t = process.hrtime.bigint();
  execFileSync(binary, ['-s', 'largest.mml'], { cwd: work });
  native.push(Number(process.hrtime.bigint() - t) / 1e6);
}

// The page's module under Node.
const { default: createSonabrix } = await import(path.resolve(args.modules, 'sonabrix.mjs'));
const compiler = await Compiler.load(createSonabrix,
  { wasmBinary: fs.readFileSync(path.resolve(args.modules, 'sonabrix.wasm')) });
// As in the page: a compile at each key, the player's run once the keys stop.
const timed = (fn) => Array.from({ length: runs + 3 }, () => {
  const t = performance.now();
  fn();
  return performance.now() - t;
}).slice(3);
const compiles = timed(() => compiler.compile('largest.mml', source));
const analyses = timed(() => compiler.analyse(0));

// In the page: a key pressed at the end of the song, until its messages are shown.
let page = null;
try {
  const puppeteer = (await import('puppeteer-core')).default;
  const chromium = findChromium();
  if (!chromium) throw new Error('no Chromium');
  const browser = await launch(puppeteer, chromium, fs.mkdtempSync(path.join(work, 'profile-')));
  const { server, url } = await serve(path.resolve(args.site));
  const tab = await browser.newPage();
  await tab.goto(url);
  await tab.evaluate(() => window.playground.ready);
  await tab.evaluate((text) => {
    window.playground.setSong(text, 'largest.mml');
    window.playground.compileNow();
    const view = window.playground.editor.view;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    view.focus();
  }, source);
  for (let k = 0; k < runs + 3; ++k) {
    await tab.keyboard.press(k % 2 ? 'Backspace' : 'Space');
    await tab.waitForFunction((n) => window.playground.state.timings.length > n, {}, k);
  }
  const timings = (await tab.evaluate(() => window.playground.state.timings)).slice(-runs);
  page = { sinceKey: timings.map((t) => t.sinceKey), sinceChange: timings.map((t) => t.sinceChange), compile: timings.map((t) => t.compile) };
  await browser.close();
  server.close();
} catch (e) {
  console.log(`(no figures from the page: ${e.message})`);
}

// The first load.
const files = ['index.html', 'app.js', 'app.css', 'worklet.js', 'sonabrix.wasm'];
let raw = 0, gzip = 0, brotli = 0;
for (const file of files) {
  const bytes = fs.readFileSync(path.join(args.site, file));
  raw += bytes.length;
  gzip += zlib.gzipSync(bytes, { level: 9 }).length;
  brotli += zlib.brotliCompressSync(bytes).length;
}

// The same compile natively in one process, when it is built.
const nativeSession = path.join(path.dirname(binary), 'sonabrix_page_native');
let inProcess = null;
if (fs.existsSync(nativeSession))
  inProcess = JSON.parse(execFileSync(nativeSession, [path.join(work, 'largest.mml'), String(runs)], { encoding: 'utf8' }));

console.log(`native program, a process per run (${runs} runs): ${both(native)}`);
if (inProcess) {
  console.log(`native, the editor's compile in one process: median ${ms(inProcess.compile.median)}, least ${ms(inProcess.compile.least)}`);
  console.log(`native, the page's run of the player: median ${ms(inProcess.analyse.median)}, least ${ms(inProcess.analyse.least)}`);
}
console.log(`the page's module under Node, the editor's compile: ${both(compiles)}`);
console.log(`the page's module under Node, the page's run of the player: ${both(analyses)}`);
if (page) {
  console.log(`in the page, the editor's compile: ${both(page.compile)}`);
  console.log(`in the page, from the editor's change to its messages shown: ${both(page.sinceChange)}`);
  console.log(`in the page, from the key event to its messages shown: ${both(page.sinceKey)},` +
    ` most ${ms(Math.max(...page.sinceKey))}`);
  if (inProcess)
    console.log(`the page's compile over the native one: ${(median(page.compile) / inProcess.compile.median).toFixed(2)}` +
      ` (medians), ${(Math.min(...page.compile) / inProcess.compile.least).toFixed(2)} (least)`);
}
console.log(`first load: ${(raw / 1024).toFixed(0)} KB, ${(gzip / 1024).toFixed(0)} KB with gzip -9,` +
  ` ${(brotli / 1024).toFixed(0)} KB with brotli (${files.join(', ')})`);
fs.rmSync(work, { recursive: true, force: true });
