// What the live player shows and tells: the status line of the terminal and
// the --follow line of each note that starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "play/engine.h"

namespace sonabrix::play {

// The name of a pitch counted in semitones from octave 1's C: "C4", "F#5".
std::string PitchName(int semitone);
// What a note is called on the status line: its pitch, "*C" for drum C, "~C4" for noise.
std::string NoteName(const preview::PlayedNote& note);

// The player's state as the status line shows it.
struct Status {
  std::int64_t tick = 0;
  BarBeat bar;              // of the tick, with the track's bars
  std::int64_t sample = 0;  // the song's time
  int tempo = 0;
  bool paused = false, ended = false;
  struct Channel {
    bool present = false;  // the track plays it
    std::optional<preview::PlayedNote> note;
    float level = 0;  // 1 at a channel's full level (Engine::takeLevels)
  };
  std::array<Channel, preview::kChannels> channels{};
};

// One line: the state (> playing, || paused, . ended), the song's time, bar
// and beat, tempo, and for each channel of the track its number, a mark (m
// muted, s soloed), its note and a level meter.
std::string StatusLine(const Status& status, unsigned muted, unsigned soloed);

// The JSON text (one line, no line feed) of a note that starts: channel,
// tick, seconds, pitch and the rest of what is known of it, with the source
// range of the note and of each call it was reached through (the outermost
// first; a call the compiler wrote of its own accord has none).
std::string FollowLine(const StartedNote& note);

}  // namespace sonabrix::play
