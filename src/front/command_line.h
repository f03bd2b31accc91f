// The command line: its words read once, then applied left to right, each
// option to the files named after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"

namespace sonabrix::front {

// Told after each source file whether it compiled (the fuzzer checks what the file left).
using FileDone = std::function<void(const std::string& source, bool compiled)>;

// Reads words as the command line reads them: the options applied to opt in
// their order, the other words (file names) put in files; false, after the
// messages, when a -b word names no bank or a word beginning with '-' is no
// option.
bool ReadOptions(const std::vector<std::string>& words, Options& opt, Diag& diag,
                 std::vector<std::string>& files);

// The whole program: the words after the program name; returns the exit
// status. messages, when given, is told every error, warning and note (the
// web page lists them so).
int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done = {}, MessageListener* messages = nullptr);

}  // namespace sonabrix::front
