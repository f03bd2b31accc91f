/*
 * Writes commands and notes as bytes of the current channel. The time base kept in the channel
 * links them: while it is 0 a note takes a second byte for its length, otherwise the length is
 * packed into the note byte, so SetTimeBase changes the form of the notes after it.
 */
#include "mml/encoders.h"

#include "core/bytecode.h"

namespace sonabrix::mml {

// The octave is part of the command byte; 0 would give the time base command itself, so the range
// must start at 1.
void SetOctave(LineCompiler& lc, int octave) {
  lc.record(Step::Octave, octave);
  lc.out.OutputByteCode(bytecode::kTimeBase + octave);
}

void SetPanning(LineCompiler& lc, int left, int right) {
  lc.out.OutputByteCode(bytecode::kPanning);
  // Left 3 and right 12 give 0x3C.
  lc.out.OutputByteCode(((left * 16) & 0xFF) | (right & 0x0F));
}

void SetTimeBase(LineCompiler& lc, int value) {
  lc.channel().timeBase = value;
  lc.out.OutputByteCode(bytecode::kTimeBase);
  lc.out.OutputByteCode(value);
}

void SetTempo(LineCompiler& lc, int value) {
  lc.channel().tempo = value;
  lc.msg.trace("SetTempo: Tempo Now %d\n", value);
  lc.out.OutputByteCode(bytecode::kTempo);
  lc.out.OutputByteCode(value);
}

void SetMode(LineCompiler& lc, int mode) {
  const int channel = lc.channelNo();
  if (mode != 0 && channel != 0 && channel != 5 && channel != 6) {
    lc.msg.error("SetMode Error: Bad Channel (%d) for mode %d\n", channel, mode);
    return;
  }
  lc.msg.trace("Setting Mode to %d\n", mode);
  lc.record(Step::Mode, mode);
  if (mode == 2) lc.choose(Choice::DrumMode, mode);
  lc.out.OutputByteCode(bytecode::kMode);
  lc.out.OutputByteCode(mode);
}

void AddNoteToChannel(LineCompiler& lc, int note, int ticks) {
  const int base = lc.channel().timeBase;
  if (base != 0) {
    // With base 6, note 0x10 of 24 ticks is 4 units and becomes 0x13. The nibble wraps: 0 units
    // plays as 16, and 20 units as 4.
    int units = ticks / base;
    if (ticks != 0 && (ticks % base != 0 || units < 1 || units > 16))
      lc.msg.error("Warning: Length %d Ticks Does Not Fit Time Base %d\n", ticks, base);
    // The note plays as long as its byte says.
    lc.record(Step::Note, note >> 4, (((units - 1) & 0x0F) + 1) * base);
    lc.out.OutputByteCode(note + ((units - 1) & 0x0F));
    return;
  }
  if (ticks > 255) lc.msg.error("Warning: Length %d Ticks Does Not Fit In A Byte\n", ticks);
  lc.record(Step::Note, note >> 4, ticks & 0xFF);
  lc.out.OutputByteCode(note);
  lc.out.OutputByteCode(ticks);
}

}  // namespace sonabrix::mml
