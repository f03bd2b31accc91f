// Options of one run, set from the command line word by word.
#pragma once

#include <optional>
#include <string>

namespace sonabrix {

struct Options {
  bool verbose = false;                // -v: traces
  bool silent = false;                 // -s: no banner, no progress lines
  bool genHeader = false;              // any -h: song header on the first page, no sngInit.c
  std::optional<std::string> hdrName;  // -h=NAME: label prefix
  int bankNumber = 9;                  // -bN: first bank of the song in sngInit.c

  // --locations: FILE:LINE:COLUMN: before located messages (on a terminal
  // also the source line and a caret); on by default when standard output is
  // a terminal, off with --no-locations.
  bool locations = false;
  bool listing = false;  // --listing: FILE.lst
  bool stats = false;    // --stats: size report after each file
  bool werror = false;   // --werror: a file that printed an error or warning fails
  // --permissive: the old reading: a file that printed an error still
  // compiles, and `|`, bar lengths and instruments by name are read as
  // before they existed.
  bool permissive = false;
  bool wav = false;    // --wav: FILE.wav preview
  bool vgm = false;    // --vgm: FILE.vgm, the preview's register writes
  bool roll = false;   // --roll: FILE.svg piano roll of the preview's track
  bool stems = false;  // --stems: FILE.chN.wav, the preview of each channel alone
  // What the files of the preview (WAV, roll, VGM) play; --wav-track=N,
  // --wav-seconds=S and --wav-channels=LIST are the older spellings.
  int track = 0;             // --track=N: the track at place N of TRACK_IX
  double seconds = 300;      // --seconds=S: the longest preview
  unsigned channels = 0x3F;  // --channels=LIST (--solo=LIST), --mute=LIST: bit n - 1 for channel n
};

}  // namespace sonabrix
