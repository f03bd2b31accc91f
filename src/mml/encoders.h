// Encoders of the channel byte code: each writes one command or one note into
// the current channel's stream.
#pragma once

#include "core/bytecode.h"
#include "core/context.h"

namespace sonabrix::mml {

int SetOctave(FileContext& ctx, int octave);
int SetPanning(FileContext& ctx, int left, int right);
int SetTimeBase(FileContext& ctx, int value);
int SetTempo(FileContext& ctx, int value);
int SetMode(FileContext& ctx, int mode);
// note: the note byte with a zero low nibble (0x00 for a rest).
int AddNoteToChannel(FileContext& ctx, int note, int ticks);

}  // namespace sonabrix::mml
