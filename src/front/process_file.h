// The per-file run.
#pragma once

#include <string>

#include "front/context.h"
#include "front/output_guard.h"

namespace sonabrix::front {

// Compiles one source file; 1 when it compiled (also when it holds no line), 0 on failure.
// Its outputs are put in place only when it compiled (its listing always).
// Throws PageLimitAbort when the second page is full.
int ProcessFile(RunContext& run, OutputGuard& guard, const std::string& name);

// Writes the tables after the source, in their fixed order.
void WriteTables(FileContext& ctx);

}  // namespace sonabrix::front
