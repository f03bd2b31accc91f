// `sonabrix play`: a song played through the sound device while the
// composer listens, with the status line and keys on a terminal, the notes
// told as JSON lines (--follow), the song compiled again when its files are
// saved (--watch); or what would play written to a WAV file (--out=FILE).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "play/engine.h"

namespace sonabrix::play {

// What the command line asks of the player.
struct Settings {
  std::int64_t fromTick = 0;  // where --from=BAR or --from=LINE:COL plays, once the song is known
  std::optional<std::int64_t> fromBar;  // as given, for the messages
  struct Place {
    std::int64_t line = 1, column = 1;
  };
  std::optional<Place> fromPlace;  // --from=LINE:COL (LINE: for column 1)
  struct Loop {
    std::int64_t firstBar = 1, lastBar = 1;
  };
  std::optional<Loop> loop;        // --loop=BAR..BAR
  unsigned audible = 0x3F;         // --solo, --mute: bit n - 1 for channel n
  bool watch = false;              // --watch
  bool follow = false;             // --follow
  std::optional<std::string> out;  // --out=FILE
  std::optional<double> seconds;   // --seconds=S: the most the song plays
  std::string device = "default";  // --device=NAME
};

// Reads a word of the player's own options into settings; false when the
// word is none of them. A bad value sets error.
bool PlayOption(const std::string& word, Settings& settings, std::string& error);

// A compile of the song in memory.
struct Compiled {
  std::shared_ptr<const Song> song;  // null when it did not compile
  std::string messages;              // what the compile printed
  std::vector<std::string> files;    // the source and each file it included
};
using Compiler = std::function<Compiled()>;

// Plays the song through the sound device until it ends, q is typed or a
// signal comes; with --watch it compiles the song again each time one of its
// files changes. Messages go to messages (standard error). The exit status.
int PlayLive(const Settings& settings, const Compiler& compile, const Compiled& first,
             TextSink& messages);

// Writes what PlayLive would play into file as a WAV: until the song ends,
// --seconds, or for a song that loops (or --loop) the song through once and
// its loop once more; false when a write failed. The file is not closed.
// With follow, each note that starts is told there as a --follow line.
bool WriteOut(const Settings& settings, const Song& song, OutputFile& file, TextSink* follow);

}  // namespace sonabrix::play
