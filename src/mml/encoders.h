// Encoders of the channel byte code: each writes one command or one note into
// the current channel's stream.
#pragma once

#include "core/context.h"

namespace sonabrix::mml {

// Command bytes of the channel byte code.
enum Command : int {
  kTimeBase = 0xD0,  // + operand; 0xD1..0xD7 are the octave commands
  kOctaveUp = 0xD8,
  kOctaveDown = 0xD9,
  kTie = 0xDA,
  kTempo = 0xDB,
  kVolume = 0xDC,
  kPanning = 0xDD,
  kOnOffRatio = 0xDE,
  kVolumeChange = 0xDF,
  kSectionReturn = 0xE1,
  kSectionStart = 0xE2,
  kRepeatStart = 0xE3,
  kRepeatEnd = 0xE4,
  kWaveform = 0xE5,
  kEnvelope = 0xE6,
  kModEnvelope = 0xE7,
  kModDelay = 0xE8,
  kModCorrection = 0xE9,
  kPitchEnvelope = 0xEA,
  kPitchDelay = 0xEB,
  kDetune = 0xEC,
  kSweepChange = 0xED,
  kSweepTime = 0xEE,
  kJump = 0xEF,
  kCall = 0xF0,
  kReturn = 0xF1,
  kTransposeAbsolute = 0xF2,
  kTransposeRelative = 0xF3,
  kTransposeAll = 0xF4,
  kFadeVolume = 0xF5,
  kFadeRight = 0xF6,
  kFadeLeft = 0xF7,
  kMode = 0xF8,
  kFadeOut = 0xF9,
  kEnd = 0xFF,
};

int SetOctave(FileContext& ctx, int octave);
int SetPanning(FileContext& ctx, int left, int right);
int SetTimeBase(FileContext& ctx, int value);
int SetTempo(FileContext& ctx, int value);
int SetMode(FileContext& ctx, int mode);
// note: the note byte with a zero low nibble (0x00 for a rest).
int AddNoteToChannel(FileContext& ctx, int note, int ticks);

}  // namespace sonabrix::mml
