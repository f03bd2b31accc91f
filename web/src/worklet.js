// The audio worklet: the chip model and the live player (web/wasm/live.cpp,
// a module of their own, held in this file) render the register writes the
// page gives, 128 frames at a time, on the audio thread.
//
// Options and messages: {writes (8 bytes each), frames, fadeStart,
// loopStart} load a run; {muted} sets the channels not heard; {from} plays
// from that frame, {stop} stops; {loop: [from, to]} loops a passage. The
// processor posts {position, scopes} about every 1024 frames and {ended}.
import createChip from 'sonabrix-chip';

const BLOCK = 128;
const SCOPE = 1024;
const CHANNELS = 6;

class ChipProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.m = {};
    createChip(this.m); // compiled at once: the module is ready when this returns
    const m = this.m;
    this.left = m._malloc(BLOCK * 4);
    this.right = m._malloc(BLOCK * 4);
    this.scopes = m._malloc(BLOCK * 4 * CHANNELS);
    this.live = 0;
    this.playing = false;
    this.muted = 0;
    this.scope = new Float32Array(SCOPE * CHANNELS);
    this.scopeFill = 0;
    this.port.onmessage = (e) => this.message(e.data);
    if (options.processorOptions) this.message(options.processorOptions);
  }

  message(msg) {
    const m = this.m;
    if (msg.writes) {
      if (this.live) m._sbx_live_free(this.live);
      const writes = new Uint8Array(msg.writes);
      const p = m._malloc(Math.max(writes.length, 1));
      m.HEAPU8.set(writes, p);
      this.live = m._sbx_live_new(p, writes.length / 8, msg.frames, msg.fadeStart ?? -1,
        msg.loopStart ?? -1, msg.muted ?? this.muted);
      m._free(p);
      this.playing = false;
    }
    if (msg.muted !== undefined) {
      this.muted = msg.muted;
      if (this.live) m._sbx_live_mute(this.live, msg.muted);
    }
    if (msg.loop && this.live) m._sbx_live_loop(this.live, msg.loop[0], msg.loop[1]);
    if (msg.from !== undefined && this.live) {
      m._sbx_live_seek(this.live, msg.from);
      this.playing = true;
      this.scopeFill = 0;
      this.port.postMessage({ position: msg.from });
    }
    if (msg.stop) this.playing = false;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (!this.playing || !this.live || out.length < 2) return true;
    const m = this.m;
    const n = Math.min(out[0].length, BLOCK);
    const got = m._sbx_live_render(this.live, n, this.left, this.right, this.scopes);
    const heap = m.HEAPF32;
    out[0].set(heap.subarray(this.left / 4, this.left / 4 + got));
    out[1].set(heap.subarray(this.right / 4, this.right / 4 + got));
    for (let c = 0; c < CHANNELS; ++c) {
      const from = this.scopes / 4 + c * n;
      this.scope.set(heap.subarray(from, from + got), c * SCOPE + this.scopeFill);
    }
    this.scopeFill += got;
    if (this.scopeFill + BLOCK > SCOPE || got < n) {
      this.port.postMessage({
        position: m._sbx_live_position(this.live),
        scopes: this.scope.slice(),
        filled: this.scopeFill,
      });
      this.scopeFill = 0;
    }
    if (got < n) {
      this.playing = false;
      this.port.postMessage({ ended: true });
    }
    return true;
  }
}

registerProcessor('sonabrix-chip', ChipProcessor);
