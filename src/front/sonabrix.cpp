// sonabrix: compiles MML songs into data for the PC Engine sound driver.
#include <algorithm>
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
  // `play --help` prints the summary, as --help anywhere does.
  const bool help = std::find(words.begin(), words.end(), "--help") != words.end() ||
                    std::find(words.begin(), words.end(), "--version") != words.end();
  if (!words.empty() && words[0] == "play" && !help) {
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
