// The checks that a song plays as it is written, run at the end of a file
// beside the label checks. They change no byte of the output:
// - an instrument chosen by a number the song does not define, drum mode
//   without a drum table;
// - a repeat that never closes, a repeat end without a start;
// - an octave that leaves 1 to 7, and a drum note whose drum is empty, found by
//   walking each channel's streams as the driver plays them: into channel 0
//   and macros, through repeats (their count) and jumps.
// The same walk measures each channel's length for --stats.
#pragma once

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/streams.h"
#include "instruments/model.h"
#include "song/model.h"

namespace sonabrix::observers {

struct ChannelLength {
  std::string channel;
  bool known = false;   // the walk followed the channel to its end or its loop
  long long ticks = 0;  // up to the end command, or up to the jump back
  bool loops = false;
  long long loop = 0;  // from the label jumped back to up to the jump
};

struct TrackLengths {
  std::string track;
  std::vector<ChannelLength> channels;  // channels 1 to 6 in number order
  // The channels stay together: those that end all end at the same tick;
  // those that loop start their loops at the same tick and each loop divides
  // the longest, so they meet again at every turn of it.
  bool agree() const;
};

class PlayChecks {
 public:
  // Walks what the file's streams recorded, with the song's channels and the
  // instruments it defines.
  PlayChecks(const StreamRecord& record, const song::Song& song,
             const instruments::Instruments& inst);
  // Prints the warnings, in the order of the source.
  void report(Diag& diag) const;
  const std::vector<TrackLengths>& lengths() const { return lengths_; }

  // How a note was first played: its octave (0 when the walk does not know
  // it) and the channel's mode (-1 unknown). By the note's event order
  // (StreamEvent::order); a note no walk reached is not played.
  struct NoteVoice {
    bool played = false;
    short octave = 0;
    short mode = -1;
  };
  const std::vector<NoteVoice>& noteVoices() const { return noteVoices_; }

  struct Finding {
    int order;
    Location at;
    std::string text;
    Level level = Level::Error;  // the song cannot play as written; a warning when it can
  };

 private:
  void checkChoices(const StreamRecord& record, const instruments::Instruments& inst);
  void checkRepeats(const StreamRecord& record);

  const std::vector<Stream>& streams_;
  std::vector<Finding> findings_;
  std::vector<TrackLengths> lengths_;
  std::vector<NoteVoice> noteVoices_;
};

}  // namespace sonabrix::observers
