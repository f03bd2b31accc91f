// The per-file run and the command line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "front/context.h"
#include "front/output_guard.h"

namespace sonabrix::front {

// Compiles one source file; 1 when it compiled (also when it holds no line), 0 on failure.
// Its outputs are put in place only when it compiled (its listing always).
// Throws PageLimitAbort when the second page is full.
int ProcessFile(RunContext& run, OutputGuard& guard, const std::string& name);

// Told after each source file whether it compiled (the fuzzer checks what the file left).
using FileDone = std::function<void(const std::string& source, bool compiled)>;

// What a caller in the same process adds to each file's run: see RunContext::watch.
using FileWatch = decltype(RunContext::watch);

// The whole program: the words after the program name; returns the exit status.
int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done = {}, const FileWatch& watch = {});

}  // namespace sonabrix::front
