// The playground: the editor, the compiler, the player, the piano roll and
// what the page shows of a song, wired together.
import createSonabrix from 'sonabrix-module';
import { Compiler, NoteField as F, NOTE_FIELDS } from './compiler.js';
import { SongEditor } from './editor.js';
import { scopesOf } from './highlight.js';
import { Player, renderOffline, SAMPLE_RATE } from './audio.js';
import { songFragment, songOfFragment } from './share.js';
import demo from '../../examples/demo.mml';
import scale from '../examples/scale.mml';
import waves from '../examples/waves.mml';
import duet from '../examples/duet.mml';

const EXAMPLES = [
  ['demo.mml', demo], ['scale.mml', scale], ['waves.mml', waves], ['duet.mml', duet],
];
const STORE = 'sonabrix.playground';
const COLOURS = ['#e69f00', '#56b4e9', '#009e73', '#f0e442', '#cc79a7', '#d55e00'];
const TICKS_PER_BAR = 192;
const $ = (id) => document.getElementById(id);

const state = {
  name: 'song.mml',
  track: 0,
  compiled: null, // the last compile's summary
  run: null, // the last analysis that played a track
  byChannel: [], // the run's notes by channel, in time order: [channel - 1][k] = index
  mutes: 0,
  solos: 0,
  typedAt: 0,
  timings: [],
};

let compiler, editor;
const player = new Player();

// ---------------------------------------------------------------- compiling

// Compiled as soon as the editor's update is over: the changes of one task
// compile once.
let compileDue = false;
function scheduleCompile() {
  if (compileDue) return;
  compileDue = true;
  queueMicrotask(() => {
    compileDue = false;
    compileNow();
  });
}

function compileNow() {
  const started = performance.now();
  const result = compiler.compile(state.name, editor.text);
  editor.showMessages(result.messages);
  const done = performance.now();
  state.compiled = result;
  if (state.typedAt)
    state.timings.push({ compile: done - started, sinceKey: done - state.typedAt, sinceChange: done - state.changedAt });
  state.typedAt = 0;
  const errors = result.messages.filter((m) => m.level === 'error').length;
  const warnings = result.messages.filter((m) => m.level === 'warning').length;
  $('status').textContent = (result.compiled ? 'Compiled' : 'Did not compile') +
    ` in ${(done - started).toFixed(1)} ms · ${errors} error${errors === 1 ? '' : 's'}, ` +
    `${warnings} warning${warnings === 1 ? '' : 's'}` +
    (result.compiled ? '' : ' · the player keeps the last song that compiled');
  $('status').className = errors ? 'bad' : warnings ? 'warn' : 'good';
  if ($('log').textContent !== result.printed) $('log').textContent = result.printed;
  if (result.compiled) state.outputs = result.outputs;
  updateDownloads();
  store();
  analyseSoon();
}

let analyseTimer = 0;
function analyseSoon(delay = 200) {
  clearTimeout(analyseTimer);
  analyseTimer = setTimeout(analyseNow, delay);
}

function analyseNow() {
  clearTimeout(analyseTimer);
  analyseTimer = 0;
  state.analysed = editor.text;
  if (!state.compiled?.compiled) return;
  const run = compiler.analyse(state.track);
  showTracks(run.tracks || []);
  if (!run.played) return;
  state.run = run;
  const count = run.notes.length / NOTE_FIELDS;
  state.byChannel = Array.from({ length: 6 }, () => []);
  for (let k = 0; k < count; ++k) state.byChannel[note(k, F.channel) - 1].push(k);
  for (const list of state.byChannel) list.sort((a, b) => note(a, F.start) - note(b, F.start));
  showChannels(run);
  updateDownloads();
  showWaves(run);
  showRoll(run);
  player.load(run);
  applyLoop();
}

function note(k, field) {
  return state.run.notes[k * NOTE_FIELDS + field];
}

// ---------------------------------------------------------------- what is shown

function showTracks(tracks) {
  const select = $('track');
  const names = tracks.map((t) => `${t.place}${t.name ? ' ' + t.name : ''}`);
  if (select.dataset.names === names.join('\n')) return;
  select.dataset.names = names.join('\n');
  select.replaceChildren(...tracks.map((t, k) => new Option(names[k], t.place)));
  select.value = String(state.track);
}

function bars(ticks) {
  const bar = Math.floor(ticks / TICKS_PER_BAR) + 1;
  const beat = Math.floor((ticks % TICKS_PER_BAR) / 48) + 1;
  return `${bar}:${beat}`;
}

function courseText(c) {
  if (c.loopAtTick !== null)
    return `${c.loopAtTick} ticks (${(c.loopAtTick / TICKS_PER_BAR).toFixed(2).replace(/\.00$/, '')} bars),` +
      ` then loops to ${bars(c.loopFromTick)}`;
  if (c.endTick !== null)
    return `${c.endTick} ticks (${(c.endTick / TICKS_PER_BAR).toFixed(2).replace(/\.00$/, '')} bars), then ends`;
  return 'plays past the preview';
}

function showChannels(run) {
  const list = $('channels');
  const key = JSON.stringify(run.channels);
  if (list.dataset.channels === key) return;
  list.dataset.channels = key;
  list.replaceChildren(...run.channels.map((c) => {
    const row = document.createElement('div');
    row.className = 'channel';
    row.dataset.channel = c.number;
    row.innerHTML = `<span class="swatch" style="background:${COLOURS[c.number - 1]}"></span>` +
      `<span class="label"></span><button class="mute" title="Mute">M</button>` +
      `<button class="solo" title="Solo">S</button><canvas class="scope" width="180" height="40"></canvas>` +
      `<span class="course"></span>`;
    row.querySelector('.label').textContent = `${c.number} ${c.name}`;
    row.querySelector('.course').textContent = courseText(c);
    row.querySelector('.mute').onclick = () => toggle('mutes', c.number);
    row.querySelector('.solo').onclick = () => toggle('solos', c.number);
    return row;
  }));
  showMutes();
}

function toggle(which, channel) {
  state[which] ^= 1 << (channel - 1);
  showMutes();
}

// The channels not heard: all but the soloed ones when any is, else the muted ones.
function mutedMask() {
  return state.solos ? ~state.solos & 0x3f : state.mutes;
}

function showMutes() {
  for (const row of document.querySelectorAll('.channel')) {
    const bit = 1 << (row.dataset.channel - 1);
    row.querySelector('.mute').setAttribute('aria-pressed', String(!!(state.mutes & bit)));
    row.querySelector('.solo').setAttribute('aria-pressed', String(!!(state.solos & bit)));
    row.classList.toggle('silent', !!(mutedMask() & bit));
  }
  player.setMuted(mutedMask());
}

function showWaves(run) {
  const list = $('waves');
  const key = JSON.stringify(run.waves);
  if (list.dataset.waves === key) return;
  list.dataset.waves = key;
  list.replaceChildren(...run.waves.map((w, k) => {
    const item = document.createElement('button');
    item.className = 'wave';
    item.title = `Hear waveform ${k} (${w.name}) alone`;
    const canvas = document.createElement('canvas');
    canvas.width = 96;
    canvas.height = 40;
    const g = canvas.getContext('2d');
    g.fillStyle = '#1b1b22';
    g.fillRect(0, 0, 96, 40);
    g.strokeStyle = '#56b4e9';
    g.beginPath();
    w.samples.forEach((s, i) => {
      const y = 37 - s * 34 / 31;
      if (i === 0) g.moveTo(0, y); else g.lineTo(i * 3, y);
      g.lineTo(i * 3 + 3, y);
    });
    g.stroke();
    const label = document.createElement('span');
    label.textContent = `@${k} ${w.name}`;
    item.append(canvas, label);
    item.onclick = () => hearWave(k);
    return item;
  }));
}

async function hearWave(k) {
  const seconds = 0.6;
  const writes = compiler.waveTone(k, seconds);
  await player.sound({ writes, frames: Math.round(seconds * SAMPLE_RATE), fadeStart: null, loopStart: null });
}

let rollUrl = '', rollShown = '';
function showRoll(run) {
  if (run.roll === rollShown) return;
  rollShown = run.roll;
  if (rollUrl) URL.revokeObjectURL(rollUrl);
  rollUrl = URL.createObjectURL(new Blob([run.roll], { type: 'image/svg+xml' }));
  $('roll-image').src = rollUrl;
}

// Where the roll shows frame t: {x, top, height}, or null past its rows.
function rollPlace(t) {
  const rows = state.run?.rows || [];
  const row = rows.find((r) => t >= r.from && t < r.to) || (t >= rows.at(-1)?.to ? rows.at(-1) : null);
  if (!row) return null;
  return { x: row.left + (Math.min(t, row.to) - row.from) * row.pixelsPerFrame, top: row.top, height: row.bottom - row.top };
}

// The frame at a point of the roll's picture, or null outside its rows.
function rollTime(x, y) {
  const row = (state.run?.rows || []).find((r) => y >= r.top && y < r.bottom);
  if (!row || x < row.left) return null;
  return Math.min(row.to, row.from + (x - row.left) / row.pixelsPerFrame);
}

// ---------------------------------------------------------------- playing

// The frame where the note at or after the cursor first sounds: a note whose
// command holds the cursor, else the first note after it in the source.
function cursorFrame(offset = editor.selection.head) {
  if (!state.run) return 0;
  const { line, column } = editor.place(offset);
  const count = state.run.notes.length / NOTE_FIELDS;
  let best = null;
  for (let k = 0; k < count; ++k) {
    const l = note(k, F.line), c = note(k, F.column), e = note(k, F.endColumn);
    if (l <= 0) continue;
    const holds = l === line && c <= column && column < e;
    const after = l > line || (l === line && c >= column);
    if (!holds && !after) continue;
    const key = holds ? [0, 0, 0] : [1, l, c];
    const rank = [...key, note(k, F.start)];
    if (!best || less(rank, best.rank)) best = { rank, k };
  }
  return best ? note(best.k, F.start) : 0;
}

function less(a, b) {
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return a[i] < b[i];
  return false;
}

// The passage the selection's notes play the first time they sound.
function selectionPassage() {
  const sel = editor.selection;
  if (!state.run || sel.empty) return null;
  const from = editor.place(sel.from), to = editor.place(sel.to);
  const count = state.run.notes.length / NOTE_FIELDS;
  const first = new Map();
  for (let k = 0; k < count; ++k) {
    const l = note(k, F.line), c = note(k, F.column);
    const inside = less([from.line, from.column - 1], [l, c]) && less([l, c], [to.line, to.column]);
    if (l <= 0 || !inside) continue;
    const key = `${l}:${c}`;
    if (!first.has(key) || note(k, F.start) < note(first.get(key), F.start)) first.set(key, k);
  }
  if (!first.size) return null;
  const notes = [...first.values()];
  return [Math.min(...notes.map((k) => note(k, F.start))), Math.max(...notes.map((k) => note(k, F.lengthEnd)))];
}

function applyLoop() {
  const on = $('loop').getAttribute('aria-pressed') === 'true';
  const passage = on ? selectionPassage() : null;
  state.loop = passage;
  player.setLoop(...(passage || [0, 0]));
  $('loop').title = passage ? `Looping ${clock(passage[0])} to ${clock(passage[1])}` : 'Loop the passage of the selected notes';
}

async function play(from) {
  if (!state.run) return;
  await player.play(from);
  animate();
}

function clock(frame) {
  const seconds = frame / SAMPLE_RATE;
  return `${Math.floor(seconds / 60)}:${(seconds % 60).toFixed(2).padStart(5, '0')}`;
}

// The tick that begins at or before frame t.
function tickAt(t) {
  const ticks = state.run.ticks;
  let lo = 0, hi = ticks.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (ticks[mid] <= t) lo = mid + 1; else hi = mid;
  }
  return lo - 1;
}

// The notes that sound at frame t: each channel's note whose length holds it.
function soundingAt(t) {
  const out = [];
  state.byChannel.forEach((list) => {
    let lo = 0, hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (note(list[mid], F.start) <= t) lo = mid + 1; else hi = mid;
    }
    const k = list[lo - 1];
    if (k !== undefined && t < note(k, F.lengthEnd))
      out.push({ channel: note(k, F.channel), line: note(k, F.line), column: note(k, F.column), endColumn: note(k, F.endColumn), start: note(k, F.start) });
  });
  return out;
}

let animating = false;
function animate() {
  if (animating) return;
  animating = true;
  const frame = () => {
    const t = player.position();
    showPosition(t);
    if (player.playing) {
      requestAnimationFrame(frame);
    } else {
      animating = false;
      editor.light([]);
    }
  };
  requestAnimationFrame(frame);
}

let lit = '';
function showPosition(t) {
  if (!state.run) return;
  const tick = Math.max(0, tickAt(t));
  $('time').textContent = `${clock(t)} · bar ${bars(tick)}`;
  const place = rollPlace(t);
  const head = $('playhead');
  if (place) {
    head.style.display = 'block';
    head.style.left = `${place.x}px`;
    head.style.top = `${place.top}px`;
    head.style.height = `${place.height}px`;
    const pane = $('roll');
    if (place.x < pane.scrollLeft || place.x > pane.scrollLeft + pane.clientWidth - 40)
      pane.scrollLeft = Math.max(0, place.x - 80);
    if (place.top < pane.scrollTop || place.top + 80 > pane.scrollTop + pane.clientHeight)
      pane.scrollTop = Math.max(0, place.top - 20);
  }
  const notes = soundingAt(t);
  const key = notes.map((n) => `${n.channel}:${n.line}:${n.column}:${n.start}`).join(' ');
  if (key !== lit) {
    lit = key;
    editor.light(notes);
  }
}

// The oscilloscopes: each channel's last samples, from a rising crossing.
function drawScopes(scopes, filled) {
  const size = scopes.length / 6;
  for (const row of document.querySelectorAll('.channel')) {
    const c = row.dataset.channel - 1;
    const canvas = row.querySelector('canvas');
    const g = canvas.getContext('2d');
    const w = canvas.width, h = canvas.height;
    g.fillStyle = '#111116';
    g.fillRect(0, 0, w, h);
    const data = scopes.subarray(c * size, c * size + filled);
    let start = 0;
    for (let i = 1; i < data.length / 2; ++i) if (data[i - 1] < 0 && data[i] >= 0) { start = i; break; }
    const shown = Math.min(data.length - start, 512);
    // Scaled to the channel's loudest sample here, so that a quiet channel
    // shows its wave too; silence stays a flat line.
    let peak = 0;
    for (let i = 0; i < shown; ++i) peak = Math.max(peak, Math.abs(data[start + i]));
    const scale = (h / 2 - 2) / Math.max(peak, 0.002);
    g.strokeStyle = COLOURS[c];
    g.beginPath();
    for (let i = 0; i < shown; ++i) {
      const y = h / 2 - Math.max(-1, Math.min(1, data[start + i] * scale / (h / 2))) * (h / 2 - 1);
      if (i === 0) g.moveTo(0, y); else g.lineTo(i * w / shown, y);
    }
    g.stroke();
  }
}
player.onScopes = drawScopes;

// ---------------------------------------------------------------- taking it away

function baseName() {
  return state.name.replace(/\.[^./]*$/, '') || 'song';
}

function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// A file of a run of the program with these options, as the command line writes it.
function runFile(options, extension) {
  const run = compiler.run(state.name, editor.text, ['-s', `--track=${state.track}`, ...channelsOption(), ...options]);
  const name = Object.keys(run.files).find((f) => f.endsWith(extension));
  if (!name) {
    $('log').textContent = run.printed;
    return null;
  }
  return { name, bytes: run.files[name] };
}

function channelsOption() {
  const heard = [1, 2, 3, 4, 5, 6].filter((c) => !(mutedMask() & (1 << (c - 1))));
  return mutedMask() ? [`--channels=${heard.join(',') || '1'}`] : [];
}

function updateDownloads() {
  const list = $('download-list');
  const channels = (state.run?.channels || []).map((c) => c.number);
  const key = [state.name, ...(state.outputs || []), ...channels].join('\n');
  if (list.dataset.files === key) return;
  list.dataset.files = key;
  const entries = [[state.name, () => ({ name: state.name, bytes: new TextEncoder().encode(editor.text) })]];
  for (const output of state.outputs || []) {
    entries.push([output, () => {
      const run = compiler.run(state.name, editor.text, ['-s']);
      return run.files[output] ? { name: output, bytes: run.files[output] } : null;
    }]);
  }
  entries.push([`${baseName()}.wav`, () => runFile(['--wav'], '.wav')]);
  entries.push([`${baseName()}.vgm`, () => runFile(['--vgm'], '.vgm')]);
  // The stems: each channel the track sounds in a WAV of its own.
  for (const n of channels) entries.push([`${baseName()}.ch${n}.wav`, () => runFile(['--stems'], `.ch${n}.wav`)]);
  list.replaceChildren(...entries.map(([label, make]) => {
    const b = document.createElement('button');
    b.textContent = label;
    b.dataset.file = label;
    b.onclick = () => {
      const file = make();
      if (file) download(file.name, file.bytes);
    };
    return b;
  }));
}

let storeTimer = 0;
function store() {
  clearTimeout(storeTimer);
  storeTimer = setTimeout(() => {
    try {
      localStorage.setItem(STORE, JSON.stringify({ source: editor.text, name: state.name, track: state.track }));
    } catch {
      // storage full or refused: the song stays in the page
    }
  }, 300);
}

function stored() {
  try {
    const saved = JSON.parse(localStorage.getItem(STORE));
    return saved && typeof saved.source === 'string' ? saved : null;
  } catch {
    return null;
  }
}

async function share() {
  const fragment = await songFragment(editor.text, state.name);
  history.replaceState(null, '', fragment);
  try {
    await navigator.clipboard.writeText(location.href);
    $('status').textContent = 'The link to this song is in the address bar and on the clipboard';
  } catch {
    $('status').textContent = 'The link to this song is in the address bar';
  }
  return location.href;
}

// ---------------------------------------------------------------- start

const ready = {};
ready.promise = new Promise((resolve) => { ready.resolve = resolve; });

function setSong(source, name) {
  state.name = name;
  $('name').value = name;
  editor.text = source;
}

async function start() {
  compiler = await Compiler.load(createSonabrix, { locateFile: (file) => new URL(file, import.meta.url).href });
  const shared = await songOfFragment(location.hash);
  const initial = shared || stored() || { source: demo, name: 'demo.mml' };
  state.name = initial.name || 'song.mml';
  state.track = initial.track || 0;
  $('name').value = state.name;
  // A change is timed from the key that made it, when a key did.
  let keyAt = -1e9;
  editor = new SongEditor($('editor'), initial.source, () => {
    const now = performance.now();
    state.changedAt = now;
    state.typedAt = state.typedAt || (now - keyAt < 100 ? keyAt : now);
    scheduleCompile();
  }, (at) => { keyAt = at; }, {
    hover: (line, column) => compiler.hover(line, column),
    complete: (line, column) => compiler.complete(line, column),
  });
  const examples = $('example');
  examples.replaceChildren(new Option('Examples…', ''), ...EXAMPLES.map(([name]) => new Option(name, name)));
  examples.onchange = () => {
    const example = EXAMPLES.find(([name]) => name === examples.value);
    if (example) setSong(example[1], example[0]);
    examples.value = '';
  };
  $('name').onchange = () => {
    state.name = /\S/.test($('name').value) ? $('name').value.trim() : 'song.mml';
    compileNow();
  };
  $('track').onchange = () => {
    state.track = Number($('track').value);
    store();
    analyseSoon(0);
  };
  $('play').onclick = () => play(0);
  $('play-cursor').onclick = () => play(cursorFrame());
  $('stop').onclick = () => player.stop();
  $('loop').onclick = () => {
    const on = $('loop').getAttribute('aria-pressed') !== 'true';
    $('loop').setAttribute('aria-pressed', String(on));
    applyLoop();
  };
  $('share').onclick = share;
  $('roll-image').onclick = (e) => {
    const t = rollTime(e.offsetX, e.offsetY);
    if (t !== null) play(Math.round(t));
  };
  player.onEnded = () => showPosition(player.position());
  compileNow();
  analyseNow();
  ready.resolve();
}

// What the tests drive and read.
window.playground = {
  ready: ready.promise,
  // A run of the player is due (the keys have not stopped long enough yet).
  get analysing() { return analyseTimer !== 0; },
  get state() { return state; },
  get editor() { return editor; },
  player,
  setSong,
  compileNow,
  analyseNow,
  cursorFrame,
  soundingAt,
  showPosition,
  share,
  mutedMask,
  scopes: (lines) => scopesOf(lines),
  // A waveform's tone as the click on it plays it, rendered offline.
  async renderWave(k, seconds) {
    const writes = compiler.waveTone(k, seconds);
    return renderOffline({ writes, frames: Math.round(seconds * SAMPLE_RATE), fadeStart: null, loopStart: null });
  },
  // The run rendered offline through the worklet, with the channels not heard now.
  async render(options = {}) {
    return renderOffline(state.run, { muted: mutedMask(), ...options });
  },
};

start();

// Kept for offline use where the browser allows a service worker (a secure
// origin: https, or a server on this machine).
if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});
