// The @ and ^ command families: a selector letter (or two) and a number.
#pragma once

#include "mml/line_compiler.h"

namespace sonabrix::mml {

// Called after the lead character has been read.
void ProcessValueChange(LineCompiler& lc);  // @
void ProcessExtensions(LineCompiler& lc);   // ^
void ProcessFrequency(LineCompiler& lc);    // ^M: modulation
void ProcessPitch(LineCompiler& lc);        // ^P
void ProcessSweep(LineCompiler& lc);        // ^S
void ProcessTranspose(LineCompiler& lc);    // ^T
void ProcessFades(LineCompiler& lc);        // ^F

}  // namespace sonabrix::mml
