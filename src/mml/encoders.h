// Encoders of the channel byte code: each writes one command or one note into
// the stream of the channel being compiled.
#pragma once

#include "mml/line_compiler.h"

namespace sonabrix::mml {

void SetOctave(LineCompiler& lc, int octave);
void SetPanning(LineCompiler& lc, int left, int right);
void SetTimeBase(LineCompiler& lc, int value);
void SetTempo(LineCompiler& lc, int value);
// Refuses a mode other than 0 outside channels 0, 5 and 6.
void SetMode(LineCompiler& lc, int mode);
// note: the note byte with a zero low nibble (0x00 for a rest).
void AddNoteToChannel(LineCompiler& lc, int note, int ticks);

}  // namespace sonabrix::mml
