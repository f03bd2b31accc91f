// The per-file run and the command line.
#pragma once

#include <string>
#include <vector>

#include "core/context.h"

namespace sonabrix::front {

// Compiles one source file; 1 when it compiled (also when it holds no line), 0 on failure.
// Throws PageLimitAbort when the second page is full.
int ProcessFile(RunContext& run, const std::string& name);

// The whole program: the words after the program name; returns the exit status.
int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out);

}  // namespace sonabrix::front
