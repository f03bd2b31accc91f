// The song as the compiler builds it: tracks with their channels, and macros.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/diag.h"

namespace sonabrix::song {

// One voice of a track: the compile state of its byte-code stream.
struct Channel {
  std::string name;
  int timeBase = 0;
  int octave = 4;
  int wholeNoteTicks = 192;
  int defaultLength = 48;
  int tempo = 0;
  int volume = 8;
  int panLeft = 15;
  int panRight = 15;
  Location where;  // its header line
};

// A track or sub-track with channel slots 0 to 6.
struct Track {
  std::array<std::unique_ptr<Channel>, 7> channels;
  int currentChannel = -1;
  std::string name;
  int number = 0;
  int dataStarted = 0;
  int isSubTrack = 0;
  Location where;  // its header line
};

struct Macro {
  std::string name;
};

struct Song {
  std::vector<std::unique_ptr<Track>> MMLTracks;  // list order
  Track* CurrentTrack = nullptr;
  std::vector<Macro> macros;                     // definition order
  std::unordered_set<std::string> macroNames;    // for lookup
};

}  // namespace sonabrix::song
