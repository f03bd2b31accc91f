// sonabrix: compiles MML songs into data for the PC Engine sound driver.
#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "front/command_line.h"
#include "front/play_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  sonabrix::RemoveTemporaryFilesOnSignals();
  sonabrix::DiskFileSystem fs;
  int status = 0;
  if (!words.empty() && words[0] == "play") {
    // The player's messages go to standard error: standard output carries --follow.
    sonabrix::StderrSink messages;
    words.erase(words.begin());
    status = sonabrix::front::RunPlay(words, fs, messages);
  } else {
    sonabrix::StdoutSink out;
    status = sonabrix::front::RunCommandLine(words, fs, out);
  }
  if (std::fflush(stdout) != 0) return 1;
  return status;
}
