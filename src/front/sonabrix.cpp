// sonabrix: compiles MML songs into data for the PC Engine sound driver.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files.h"
#include "front/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  sonabrix::RemoveTemporaryFilesOnSignals();
  sonabrix::DiskFileSystem fs;
  sonabrix::StdoutSink out;
  // Messages on a terminal show their place and source line, coloured unless
  // NO_COLOR is set (no-color.org: to anything but the empty text).
  out.terminal = isatty(STDOUT_FILENO) == 1;
  const char* noColour = std::getenv("NO_COLOR");
  out.colour = out.terminal && (!noColour || !*noColour);
  int status = sonabrix::front::RunCommandLine(words, fs, out);
  if (std::fflush(stdout) != 0) return 1;
  return status;
}
