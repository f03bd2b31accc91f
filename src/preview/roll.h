// The piano roll (--roll): a picture of the preview's track as SVG text,
// drawn from what the player reports while it plays: each note, each tick
// with its tempo, each channel's jumps backwards and its end.
//
// Time runs left to right at 64 pixels a second, pitch bottom to top over
// the octaves the notes use (within octave 1's C to octave 7's B); drums and
// noise get lanes of their own per channel, a drum hit a short mark. Bar
// lines follow the track's bar length and its first bar. A song longer than
// a row fits is split into rows at bar lines; one with more rows than fit is
// drawn at a smaller scale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bars.h"
#include "preview/image.h"
#include "preview/player.h"

namespace sonabrix::preview {

// A channel of the pictured track.
struct RollChannel {
  int number = 0;      // 1..6
  std::string name;    // the label of its stream, without the prefix
  bool muted = false;  // not sounded (--wav-channels): its notes are left out
};

// The first label written at addr, without the label prefix; empty when there is none.
std::string LabelName(const Image& image, int addr, std::string_view prefix);

// The track's channels, in the order of the entry, named after their streams' labels.
std::vector<RollChannel> RollChannels(const Image& image, const TrackEntry& track,
                                      std::string_view prefix, unsigned channelMask);

// A row of the picture: the samples it shows, its top and bottom, and where
// a sample stands in it (x = left + (t - from) * pixelsPerFrame).
struct RollRow {
  std::int64_t from = 0, to = 0;
  int top = 0, bottom = 0;
  double left = 0, pixelsPerFrame = 0;
};

class Roll final : public NoteListener {
 public:
  explicit Roll(std::vector<RollChannel> channels, BarLength bars = {});

  void note(const PlayedNote& note) override;
  void tick(std::int64_t count, std::int64_t at, int tempo) override;
  void looped(int channel, std::int64_t from, std::int64_t at) override;
  void ended(int channel, std::int64_t at) override;

  // The picture of the first `frames` samples, with the title shown above it.
  std::string svg(std::int64_t frames, std::string_view title) const;
  // The rows of that picture, for a viewer that marks a time in it.
  std::vector<RollRow> rows(std::int64_t frames) const;

 private:
  // What a channel did besides its notes.
  struct Course {
    std::int64_t loopFrom = -1;       // where its first jump backwards went
    std::vector<std::int64_t> jumps;  // each jump backwards
    std::int64_t end = -1;            // where it ended
  };
  friend class RollPicture;

  std::vector<RollChannel> channels_;
  std::vector<PlayedNote> notes_;
  BarLength barLength_;
  std::int64_t nextBar_ = 0, barStart_ = 0;           // in ticks
  std::vector<std::int64_t> bars_;                    // where each bar begins
  std::vector<std::int64_t> beats_;                   // each quarter of a bar past its start
  std::vector<std::pair<std::int64_t, int>> tempos_;  // where the tempo became what
  std::array<Course, 6> courses_{};                   // by channel number - 1
};

}  // namespace sonabrix::preview
