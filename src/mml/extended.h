// The @ and ^ command families: a selector letter (or two) and a number.
#pragma once

#include "core/context.h"

namespace sonabrix::mml {

// Called after the lead character has been read; all return 1.
int ProcessValueChange(FileContext& ctx);
int ProcessExtensions(FileContext& ctx);
int ProcessFrequency(FileContext& ctx);
int ProcessPitch(FileContext& ctx);
int ProcessSweep(FileContext& ctx);
int ProcessTranspose(FileContext& ctx);
int ProcessFades(FileContext& ctx);

}  // namespace sonabrix::mml
