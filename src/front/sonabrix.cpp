// sonabrix: compiles MML songs into data for the PC Engine sound driver.
#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "front/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  sonabrix::RemoveTemporaryFilesOnSignals();
  sonabrix::DiskFileSystem fs;
  sonabrix::StdoutSink out;
  int status = sonabrix::front::RunCommandLine(words, fs, out);
  if (std::fflush(stdout) != 0) return 1;
  return status;
}
