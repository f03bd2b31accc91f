// The page's sound: an AudioWorklet (worklet.js) playing a run's register
// writes through the chip model, in real time or into an OfflineAudioContext.
export const SAMPLE_RATE = 44100;
const WORKLET = new URL('worklet.js', import.meta.url).href;

// The options that load a run into a worklet (see worklet.js).
function runOptions(run, muted) {
  return {
    writes: run.writes.slice().buffer,
    frames: run.frames,
    fadeStart: run.fadeStart ?? -1,
    loopStart: run.loopStart ?? -1,
    muted,
  };
}

function equal(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

export class Player {
  constructor() {
    this.context = null;
    this.node = null;
    this.run = null;
    this.muted = 0;
    this.playing = false;
    this.onScopes = null;
    this.onEnded = null;
    this.last = { position: 0, time: 0 };
  }

  async start() {
    if (this.context) return;
    this.context = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    await this.context.audioWorklet.addModule(WORKLET);
    this.node = new AudioWorkletNode(this.context, 'sonabrix-chip',
      { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
    this.node.connect(this.context.destination);
    this.node.port.onmessage = (e) => this.message(e.data);
    if (this.run) this.node.port.postMessage(runOptions(this.run, this.muted));
  }

  message(msg) {
    if (msg.position !== undefined) this.last = { position: msg.position, time: this.context.currentTime };
    if (msg.scopes && this.onScopes) this.onScopes(msg.scopes, msg.filled);
    if (msg.ended) {
      this.playing = false;
      if (this.onEnded) this.onEnded();
    }
  }

  // A new run to play; while playing it goes on from the same frame. A run
  // that writes what the one playing writes (an edit of a comment) changes
  // nothing, so that the sound goes on unbroken; while another run sounds
  // (a waveform), the worklet gets it when it plays next.
  load(run) {
    const same = this.run && this.run.frames === run.frames && this.run.fadeStart === run.fadeStart &&
      equal(this.run.writes, run.writes);
    const position = this.position();
    this.run = run;
    if (!this.node || this.other || same) return;
    this.node.port.postMessage(runOptions(run, this.muted));
    if (this.playing) this.node.port.postMessage({ from: Math.min(position, run.frames) });
  }

  async play(from = 0) {
    await this.start();
    if (this.context.state !== 'running') await this.context.resume();
    if (!this.run) return;
    if (this.other) {
      this.node.port.postMessage(runOptions(this.run, this.muted));
      this.other = false;
    }
    this.playing = true;
    this.last = { position: from, time: this.context.currentTime };
    this.node.port.postMessage({ from });
  }

  // Sounds another run once (a waveform alone), in place of the song's.
  async sound(run) {
    await this.start();
    if (this.context.state !== 'running') await this.context.resume();
    this.playing = false;
    this.other = true;
    this.node.port.postMessage({ ...runOptions(run, 0), from: 0 });
  }

  stop() {
    this.playing = false;
    if (this.node) this.node.port.postMessage({ stop: true });
  }

  setMuted(mask) {
    this.muted = mask;
    if (this.node) this.node.port.postMessage({ muted: mask });
  }

  setLoop(from, to) {
    this.loop = [from, to];
    if (this.node) this.node.port.postMessage({ loop: [from, to] });
  }

  // The frame heard now: the last one the worklet told of, moved on by the
  // time since, less what the device has not yet played.
  position() {
    if (!this.context || !this.playing) return this.last.position;
    const latency = this.context.outputLatency || this.context.baseLatency || 0;
    const since = this.context.currentTime - this.last.time - latency;
    return Math.max(0, this.last.position + Math.max(0, since) * SAMPLE_RATE);
  }
}

// Renders a run through the worklet in an OfflineAudioContext: the frames
// from `from` on (all of the run by default), with channels muted and a
// loop; 16-bit stereo samples, interleaved, as a WAV holds them.
export async function renderOffline(run, { from = 0, frames, muted = 0, loop } = {}) {
  const length = Math.max(1, frames ?? run.frames - from);
  const context = new OfflineAudioContext(2, length, SAMPLE_RATE);
  await context.audioWorklet.addModule(WORKLET);
  const node = new AudioWorkletNode(context, 'sonabrix-chip', {
    numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
    processorOptions: { ...runOptions(run, muted), loop, from },
  });
  node.connect(context.destination);
  const buffer = await context.startRendering();
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  const samples = new Int16Array(2 * length);
  for (let i = 0; i < length; ++i) {
    samples[2 * i] = Math.round(left[i] * 32768);
    samples[2 * i + 1] = Math.round(right[i] * 32768);
  }
  return samples;
}
