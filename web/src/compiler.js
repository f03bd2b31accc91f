// The compiler in the page: the WebAssembly module built from the project's
// sources (web/wasm/page_api.cpp), wrapped in a few calls.

// The fields of a note as the module lays them out (PageNote: ten 32-bit numbers).
export const NOTE_FIELDS = 10;
export const NoteField = {
  channel: 0, start: 1, end: 2, lengthEnd: 3, semitone: 4, drum: 5, flags: 6,
  line: 7, column: 8, endColumn: 9,
};

const encoder = new TextEncoder();

export class Compiler {
  // createModule: the module's factory (sonabrix.mjs), given its options.
  static async load(createModule, options = {}) {
    return new Compiler(await createModule(options));
  }

  constructor(module) {
    this.m = module;
    this.page = module._sbx_new();
  }

  // Runs fn with each string copied into the module's memory, as UTF-8
  // ending in a 0 byte.
  withStrings(strings, fn) {
    const m = this.m;
    const pointers = strings.map((s) => {
      const room = 3 * s.length + 1;
      const p = m._malloc(room);
      const { written } = encoder.encodeInto(s, m.HEAPU8.subarray(p, p + room - 1));
      m.HEAPU8[p + written] = 0;
      return p;
    });
    try {
      return fn(...pointers);
    } finally {
      pointers.forEach((p) => m._free(p));
    }
  }

  text(pointer) {
    return this.m.UTF8ToString(pointer, this.m._sbx_size(this.page));
  }

  // A copy of the array the module handed out last.
  array(pointer, Type, perItem = 1) {
    const n = this.m._sbx_size(this.page) * perItem;
    const bytes = n * Type.BYTES_PER_ELEMENT;
    return new Type(this.m.HEAPU8.slice(pointer, pointer + bytes).buffer);
  }

  // The editor's compile, as the language server compiles: {compiled, messages}.
  compile(name, source) {
    return JSON.parse(this.withStrings([name, source], (n, s) =>
      this.text(this.m._sbx_compile(this.page, n, s))));
  }

  // What a place of the last compile (a line and a column in bytes, from 1)
  // shows on hover, {text, line, column, length}; and what may be written
  // there, [{label, insert, detail, kind, line, column, length}].
  hover(line, column) {
    return JSON.parse(this.text(this.m._sbx_hover(this.page, line, column)));
  }

  complete(line, column) {
    return JSON.parse(this.text(this.m._sbx_complete(this.page, line, column)));
  }

  // The program's run over the last compile and one run of the player over a
  // track: {printed, outputs, played, ...} with its notes, tick starts,
  // register writes and roll.
  analyse(track) {
    const summary = JSON.parse(this.text(this.m._sbx_analyse(this.page, track)));
    if (!summary.played) return summary;
    summary.notes = this.array(this.m._sbx_notes(this.page), Int32Array, NOTE_FIELDS);
    summary.ticks = this.array(this.m._sbx_ticks(this.page), Int32Array);
    summary.writes = this.array(this.m._sbx_writes(this.page), Uint8Array, 8);
    summary.roll = this.text(this.m._sbx_roll(this.page));
    return summary;
  }

  // The program run on the song with these options before its name, as the
  // command line runs it: {status, printed, files: {name: Uint8Array}}.
  run(name, source, options) {
    const status = this.withStrings([name, source, options.join('\n')], (n, s, o) =>
      this.m._sbx_run(this.page, n, s, o));
    const printed = this.text(this.m._sbx_printed(this.page));
    const names = this.text(this.m._sbx_outputs(this.page)).split('\n').filter(Boolean);
    const files = {};
    for (const file of names) {
      const pointer = this.withStrings([file], (f) => this.m._sbx_output(this.page, f));
      files[file] = this.m.HEAPU8.slice(pointer, pointer + this.m._sbx_size(this.page));
    }
    return { status, printed, files };
  }

  // The register writes of a waveform sounding alone for a while.
  waveTone(wave, seconds) {
    return this.array(this.m._sbx_wave_tone(this.page, wave, seconds), Uint8Array, 8);
  }
}
