// The command line: its words read once, then applied left to right, each
// option to the files named after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix::front {

// Told after each source file whether it compiled (the fuzzer checks what the file left).
using FileDone = std::function<void(const std::string& source, bool compiled)>;

// The whole program: the words after the program name; returns the exit status.
int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done = {});

}  // namespace sonabrix::front
