// sonabrix: compiles MML songs into data for the PC Engine sound driver;
// `sonabrix play` plays one through the sound device, `sonabrix lsp` is its
// language server.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"
#include "lsp/serve.h"
#include "play/command.h"

int main(int argc, char** argv) {
  int status = 1;
  sonabrix::StdoutSink out;
  try {
    std::vector<std::string> words(argv + 1, argv + argc);
    sonabrix::DiskFileSystem fs;
    if (words.size() == 1 && words[0] == "lsp") {
      // The server writes no file; a client that goes away ends it by its exit code.
      std::signal(SIGPIPE, SIG_IGN);
      return sonabrix::lsp::Serve(0, 1, fs);
    }
    sonabrix::RemoveTemporaryFilesOnSignals();
    // `play --help` prints the summary, as --help anywhere does.
    const bool help = std::find(words.begin(), words.end(), "--help") != words.end() ||
                      std::find(words.begin(), words.end(), "--version") != words.end();
    if (!words.empty() && words[0] == "play" && !help) {
      // The player's messages go to standard error: standard output carries --follow.
      sonabrix::StderrSink messages;
      words.erase(words.begin());
      status = sonabrix::play::RunPlay(words, fs, messages);
    } else {
      // Messages on a terminal show their place and source line, coloured unless
      // NO_COLOR is set (no-color.org: to anything but the empty text).
      out.terminal = isatty(STDOUT_FILENO) == 1;
      const char* noColour = std::getenv("NO_COLOR");
      out.colour = out.terminal && (!noColour || !*noColour);
      status = sonabrix::front::RunCommandLine(words, fs, out);
    }
  } catch (const std::bad_alloc&) {
    out.write("Error: Out Of Memory\n");
  }
  // Messages that could not be written are told where they still may be.
  if (const int error = out.finish()) {
    std::fputs("Error Writing Standard Output\n", stderr);
    std::fprintf(stderr, "Note: %s\n", sonabrix::ErrorText(error));
    return 1;
  }
  return status;
}
