// The audio worklet's renderer: a run's register writes played through the
// chip model as the preview renders them into its WAV (the same writes, the
// same chip model in blocks cut at the same places, the same fade and
// rounding), with channels muted while it plays, a start anywhere, a passage
// looped, and each channel's sound apart for its oscilloscope.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "preview/chip.h"
#include "preview/preview.h"
#include "preview/psg.h"

namespace sonabrix::web {

class LivePlayer {
 public:
  // playback: the run's length and fade, as PlayTrack gave them; muted:
  // as mute() takes it.
  LivePlayer(std::vector<preview::TimedWrite> writes, const preview::Playback& playback,
             unsigned muted = 0);

  // Chip channels (bit n for channel n + 1) that are not heard; the others
  // are, from the next block on.
  void mute(unsigned mask);
  // Plays on from frame `frame` of the run, with the registers as the run
  // had set them there.
  void seek(std::int64_t frame);
  // Plays frames from..to again and again once the playing reaches `to`;
  // to <= from: no loop.
  void loop(std::int64_t from, std::int64_t to);

  // Renders up to n frames into left and right (-1 to 1: the WAV's 16-bit
  // samples over 32768) and, when scopes is not null, each channel's sound
  // alone into scopes[channel * n + i]. Returns the frames rendered: fewer
  // than n only at the end of the run.
  int render(int n, float* left, float* right, float* scopes);
  // The frame of the run that the next rendered frame is.
  std::int64_t position() const;

 private:
  // A chip model given the writes of some channels only.
  struct Chip {
    preview::Psg psg;
    unsigned heard = 0x3F;
    int selected = 0;  // as the run selected it
    void write(std::int64_t at, const preview::TimedWrite& w);
    // Whether it gives w to its chip model, sel being the channel selected
    // before w (and after it, when w selects).
    bool takes(const preview::TimedWrite& w, int& sel) const;
  };
  // All that moves as the run plays: restarting a loop puts back a copy.
  struct State {
    Chip mix;
    std::array<Chip, preview::kChannels> alone;
    std::size_t next = 0;   // the first write not yet given to the chips
    std::int64_t base = 0;  // the run's frame at the chips' first sample
    std::int64_t done = 0;  // samples the chips have rendered
  };
  // Rendered frames not yet handed out.
  struct Frame {
    std::int64_t at;
    float left, right;
    std::array<float, preview::kChannels> alone;
  };

  State start(std::int64_t frame) const;
  void hear(State& s, unsigned heard) const;
  // Gives the chips of s the writes due at their next sample.
  void applyDue(State& s);
  // Renders the next block of s into the queue; false at the end of the run.
  bool step(State& s);

  std::vector<preview::TimedWrite> writes_;
  preview::Playback playback_;
  unsigned muted_ = 0;
  State state_;
  bool looping_ = false;
  std::int64_t loopFrom_ = 0, loopTo_ = 0;
  State loopStart_;
  std::deque<Frame> queue_;
  std::vector<float> block_, aloneBlock_, scopes_;
};

}  // namespace sonabrix::web
