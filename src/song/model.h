// The song as the compiler builds it: tracks with their channels, and macros;
// and the lookups of it that the stages share.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bars.h"
#include "core/diag.h"
#include "core/song_details.h"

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
  // Its bars: those of the first bar length written in any of its channels.
  BarLength bars;
  bool barsSet = false;

  // The channel that data lines compile into, or null.
  Channel* CurrentChannel() const {
    if (currentChannel < 0 || currentChannel > 6) return nullptr;
    return channels[static_cast<std::size_t>(currentChannel)].get();
  }
  // Its name; traces show "Unselected" or "UnSet" without one.
  const char* CurrentChannelName() const;
};

struct Macro {
  std::string name;
  Location where;  // its macro line
};

// The macros of a song in the order of their definitions.
class Macros {
 public:
  // The first definition of a name stays the one that is found.
  const Macro& add(const std::string& name, const Location& where = {});
  const Macro* find(const std::string& name) const;
  // The place of a macro in the list, from 1, as traces show it.
  std::size_t place(const Macro& macro) const;
  const std::deque<Macro>& all() const { return list_; }

 private:
  std::deque<Macro> list_;  // stays where it is: what writes a macro's stream views its name
  std::unordered_map<std::string, std::size_t> index_;  // name: place in list_
};

struct Song {
  std::vector<std::unique_ptr<Track>> MMLTracks;  // list order
  SongDetails details;                            // .TITLE, .COMPOSER, .NOTES
  Track* CurrentTrack = nullptr;
  Macros macros;

  // The current channel of the current track, or null.
  Channel* CurrentChannel() const;
  // Its number, -1 without a current track.
  int CurrentChannelNo() const;
  // Its name; traces show "!Unknown!" without a current track.
  const char* CurrentChannelName() const;
  // The place of the current track (the last one added) in the song.
  int CurrentTrackIndex() const;
};

// The song tempo: the last non-zero channel tempo over the tracks that are not
// sub-tracks, channels 0 to 6 in order; 0 when none. With -v, traceFormat is
// printed with the value found so far after each channel looked at.
int TempoRule(const Song& song, Diag& diag, const char* traceFormat);

// Counters behind the default names and numbers of tracks and channels; they
// run on across the files of a run.
struct Counters {
  int nextGeneratedTrack = 0, maxTrack = 0;
  int nextGeneratedSubTrack = 0, maxSubTrack = 0;
  int nextGeneratedChannel = 0;
};

}  // namespace sonabrix::song
