// sonabrix: compiles MML songs into data for the PC Engine sound driver.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"

int main(int argc, char** argv) {
  int status = 1;
  sonabrix::RemoveTemporaryFilesOnSignals();
  sonabrix::StdoutSink out;
  try {
    std::vector<std::string> words(argv + 1, argv + argc);
    sonabrix::DiskFileSystem fs;
    status = sonabrix::front::RunCommandLine(words, fs, out);
  } catch (const std::bad_alloc&) {
    out.write("Error: Out Of Memory\n");
  }
  // Messages that could not be written are told where they still may be.
  if (const int error = out.finish()) {
    std::fprintf(stderr, "Error Writing Standard Output\nNote: %s\n", sonabrix::ErrorText(error));
    return 1;
  }
  return status;
}
