// The commands that name a place: (name) calls a macro, /label/ jumps to a
// label.
#pragma once

#include "mml/line_compiler.h"

namespace sonabrix::mml {

// Called after the opening parenthesis or slash has been read.
void AddCallToChannel(LineCompiler& lc);
void AddJumpToChannel(LineCompiler& lc);

}  // namespace sonabrix::mml
