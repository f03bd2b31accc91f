#include "mml/encoders.h"

#include "song/channel.h"

namespace sonabrix::mml {

int SetOctave(FileContext& ctx, int octave) {
  ctx.record(Step::Octave, octave);
  ctx.out.OutputByteCode(bytecode::kTimeBase + octave);
  return 1;
}

int SetPanning(FileContext& ctx, int left, int right) {
  ctx.out.OutputByteCode(bytecode::kPanning);
  ctx.out.OutputByteCode(((left * 16) & 0xFF) | (right & 0x0F));
  return 1;
}

int SetTimeBase(FileContext& ctx, int value) {
  if (!ctx.song.CurrentTrack) {
    ctx.msg.error("SetTimeBase: Error Getting Track Pointer\n");
    return 0;
  }
  song::Channel* c = song::CurrentChannel(ctx);
  if (!c) {
    ctx.msg.error("SetTimeBase: Error Getting Channel Pointer\n");
    return 0;
  }
  c->timeBase = value;
  ctx.out.OutputByteCode(bytecode::kTimeBase);
  ctx.out.OutputByteCode(value);
  return 1;
}

int SetTempo(FileContext& ctx, int value) {
  song::Channel* c = song::CurrentChannel(ctx);
  if (!c) {
    ctx.msg.error("SetTempo: Error Getting Channel Pointer\n");
    return 0;
  }
  c->tempo = value;
  ctx.msg.trace("SetTempo: Tempo Now %d\n", value);
  ctx.out.OutputByteCode(bytecode::kTempo);
  ctx.out.OutputByteCode(value);
  return 1;
}

int SetMode(FileContext& ctx, int mode) {
  if (!ctx.song.CurrentTrack) {
    ctx.msg.error("SetMode: Error Getting Track Pointer\n");
    return 0;
  }
  int channel = song::CurrentChannelNo(ctx);
  if (mode != 0 && channel != 0 && channel != 5 && channel != 6) {
    ctx.msg.error("SetMode Error: Bad Channel (%d) for mode %d\n", channel, mode);
    return 0;
  }
  ctx.msg.trace("Setting Mode to %d\n", mode);
  ctx.record(Step::Mode, mode);
  if (mode == 2) ctx.choose(Choice::DrumMode, mode);
  ctx.out.OutputByteCode(bytecode::kMode);
  ctx.out.OutputByteCode(mode);
  return 1;
}

int AddNoteToChannel(FileContext& ctx, int note, int ticks) {
  if (!ctx.song.CurrentTrack) {
    ctx.msg.error("AddNoteToChannel: Error Getting Track Pointer\n");
    return 0;
  }
  const song::Channel* c = song::CurrentChannel(ctx);
  if (!c) {
    ctx.msg.error("AddNoteToChannel: Error Getting Channel Pointer\n");
    return 0;
  }
  int base = c->timeBase;
  if (base != 0) {
    int units = ticks / base;
    if (ticks != 0 && (ticks % base != 0 || units < 1 || units > 16))
      ctx.msg.warning("Warning: Length %d Ticks Does Not Fit Time Base %d\n", ticks, base);
    // The note plays as long as its byte says.
    ctx.record(Step::Note, note >> 4, (((units - 1) & 0x0F) + 1) * base);
    ctx.out.OutputByteCode(note + ((units - 1) & 0x0F));
    return 1;
  }
  if (ticks > 255) ctx.msg.warning("Warning: Length %d Ticks Does Not Fit In A Byte\n", ticks);
  ctx.record(Step::Note, note >> 4, ticks & 0xFF);
  ctx.out.OutputByteCode(note);
  ctx.out.OutputByteCode(ticks);
  return 1;
}

}  // namespace sonabrix::mml
