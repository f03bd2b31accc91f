// The section pass: the top-level loop over a whole source file.
#pragma once

#include "core/context.h"

namespace sonabrix::reader {

// 1 when every section was processed without a reported failure and no line
// had to be ignored, else 0. Always reads to the end of the input.
int ProcessSections(FileContext& ctx);

}  // namespace sonabrix::reader
