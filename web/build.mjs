// Bundles the playground into one folder that any static host can serve:
//   node build.mjs --modules DIR --out DIR
// DIR of --modules holds the WebAssembly modules of the `web` preset
// (sonabrix.mjs with sonabrix.wasm, and chip.mjs); nothing is fetched at run
// time but the page's own files.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

const here = path.dirname(new URL(import.meta.url).pathname);
const { values } = parseArgs({ options: { modules: { type: 'string' }, out: { type: 'string' } } });
const modules = path.resolve(values.modules || path.join(here, '../build/web/web'));
const out = path.resolve(values.out || path.join(here, '../build/web/site'));
fs.mkdirSync(out, { recursive: true });

const common = {
  bundle: true,
  format: 'esm',
  minify: true,
  target: 'es2022',
  loader: { '.mml': 'text' },
  alias: {
    'sonabrix-module': path.join(modules, 'sonabrix.mjs'),
    'sonabrix-chip': path.join(modules, 'chip.mjs'),
  },
  logLevel: 'warning',
};
await build({ ...common, entryPoints: [path.join(here, 'src/main.js')], outfile: path.join(out, 'app.js') });
await build({ ...common, entryPoints: [path.join(here, 'src/worklet.js')], outfile: path.join(out, 'worklet.js') });
await build({ ...common, entryPoints: [path.join(here, 'src/style.css')], outfile: path.join(out, 'app.css') });
fs.copyFileSync(path.join(modules, 'sonabrix.wasm'), path.join(out, 'sonabrix.wasm'));
fs.copyFileSync(path.join(here, 'src/index.html'), path.join(out, 'index.html'));

// The service worker keeps these files for the page to open offline; its
// version changes with their contents.
const files = ['index.html', 'app.js', 'app.css', 'worklet.js', 'sonabrix.wasm'];
const hash = createHash('sha256');
for (const file of files) hash.update(fs.readFileSync(path.join(out, file)));
const worker = fs.readFileSync(path.join(here, 'src/sw.js'), 'utf8')
  .replace('const FILES = [];', `const FILES = ${JSON.stringify(['./', ...files.map((f) => `./${f}`)])};`)
  .replace("const VERSION = '';", `const VERSION = '${hash.digest('hex').slice(0, 16)}';`);
fs.writeFileSync(path.join(out, 'sw.js'), worker);
