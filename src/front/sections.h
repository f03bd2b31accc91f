// The section pass: the top-level loop over a whole source file, which hands
// each section to the stage that owns it.
#pragma once

#include "front/context.h"

namespace sonabrix::front {

// True when every section was processed without a reported failure and no
// line had to be ignored. Always reads to the end of the input.
bool ProcessSections(FileContext& ctx);

}  // namespace sonabrix::front
