// Plays one track of the compiled song: walks each channel's byte code tick
// by tick, from the track's entry in TRACK_IX, and keeps what each channel
// sounds as a Voice for the chip. docs/MML.md ("Preview") tells how each command is
// read; the console's driver is outside this program, so this is our own
// approximation of it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/image.h"
#include "preview/psg.h"

namespace sonabrix::preview {

// A track entry: its channels (1..6) and the address of each one's stream.
struct TrackEntry {
  struct Stream {
    int channel;
    int address;
  };
  std::vector<Stream> streams;
};

// The entry at a place (from 0) of TRACK_IX; none when the table has no such place.
std::optional<TrackEntry> FindTrack(const Image& image, std::string_view prefix, int place);

inline constexpr int kTicksPerQuarter = 48;
inline constexpr int kFadeSamples = 2 * kSampleRate;

class Player {
 public:
  // prefix: the label prefix of -h=NAME with its underscore, or empty.
  Player(const Image& image, const TrackEntry& track, std::string_view prefix);

  // Runs every command due at the start of the next tick; false when every
  // channel has ended (the tick is then not played).
  bool startTick();
  // The samples of the tick that startTick began, at the tempo it left.
  int tickSamples() const { return tickSamples_; }
  // Counts the tick as played: notes run on, gates close.
  void endTick();

  // What chip channel 0..5 plays during the current tick.
  const Voice& voice(int chipChannel) const { return voices_[static_cast<std::size_t>(chipChannel)]; }
  // Samples played before the current tick.
  std::int64_t now() const { return now_; }
  // Set once every channel has jumped backwards or ended, some channel having
  // jumped: where the fade begins, its longest loop played once more.
  std::optional<std::int64_t> fadeStart() const { return fadeStart_; }
  // The skipped commands met so far, by name, in the order of their bytes.
  std::vector<std::string> notModelled() const;

 private:
  struct Repeat {
    int body;  // address of the first byte of the body
    int left;  // times the body is still to be played
  };
  struct Channel {
    int number = 0;  // 1..6
    bool active = true;
    int pc = 0;
    std::vector<int> calls;
    std::vector<Repeat> repeats;
    int wait = 0;  // ticks until the next command is due
    int gate = 0;  // ticks until the note is released
    int octave = 4, timeBase = 0, volume = 31, panLeft = 15, panRight = 15, ratio = 8;
    int transpose = 0, detune = 0, mode = 0, wave = 0;
    bool keyOn = false;
    int semitone = 45;
    std::vector<std::int64_t> seen;  // first visit of each address, in samples; -1 never
    std::int64_t loopLength = 0;     // samples, once the channel has jumped backwards
  };

  int fetch(Channel& c);
  void run(Channel& c);
  void note(Channel& c, int first);
  void jump(Channel& c, int at, int target);
  void stop(Channel& c);
  void findLoop();
  Voice voiceOf(const Channel& c) const;

  const Image& image_;
  std::vector<std::array<std::uint8_t, 32>> waves_;
  std::vector<Channel> channels_;
  std::array<Voice, kChannels> voices_{};
  int tempo_ = 120;
  int transposeAll_ = 0;
  int tickRemainder_ = 0;
  int tickSamples_ = 0;
  std::int64_t now_ = 0;
  std::optional<std::int64_t> fadeStart_;
  std::bitset<256> skipped_;
};

}  // namespace sonabrix::preview
