// The MML line compiler: turns one data line into channel byte code as it
// reads it, one command character after another.
#pragma once

#include "core/context.h"

namespace sonabrix::mml {

// Compiles the rest of the current line into the current channel; always 1.
int ProcessMMLLine(FileContext& ctx);
// A note letter and its accidental: the note byte (low nibble 0).
int GetNote(FileContext& ctx);
// An optional length number and dots: the duration in ticks.
int GetLength(FileContext& ctx);
int SetDefaultLength(FileContext& ctx, int ticks);

}  // namespace sonabrix::mml
