// The command line: its words read once, then applied left to right, each
// option to the files named after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix {
class Emitter;
namespace reader {
class Reader;
}
}  // namespace sonabrix

namespace sonabrix::front {

// Told after each source file whether it compiled (the fuzzer checks what the file left).
using FileDone = std::function<void(const std::string& source, bool compiled)>;

// For a caller that runs the compiler in its own process (the web page):
// called for each source file before it is read, with the file's emitter
// and reader, to add observers of its pages that outlive the run.
using FileWatch = std::function<void(Emitter& out, const reader::Reader& reader)>;

// The whole program: the words after the program name; returns the exit
// status. messages, when given, is told every error, warning and note.
int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done = {}, const FileWatch& watch = {},
                   MessageListener* messages = nullptr);

}  // namespace sonabrix::front
