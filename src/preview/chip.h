// The sound chip as the player drives it: its ten registers, the interface
// through which listeners (the renderer, a register log) receive the writes,
// and the writer that turns what each channel should sound into the writes
// that get it there.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sonabrix::preview {

inline constexpr int kChannels = 6;

// The registers, by number.
enum Register : int {
  kSelect = 0,       // channel 0..5 that registers 2..7 act on
  kMainBalance = 1,  // left level × 16 + right level, for every channel
  kFreqLow = 2,      // low 8 bits of the 12-bit divider
  kFreqHigh = 3,     // high 4 bits
  kControl = 4,      // kChannelOn | kDda | level 0..31
  kBalance = 5,      // left level × 16 + right level
  kWaveData = 6,     // a 5-bit sample
  kNoise = 7,        // kNoiseOn | field 0..31 (channels 5 and 6 only)
};
inline constexpr int kChannelOn = 0x80;
inline constexpr int kDda = 0x40;
inline constexpr int kNoiseOn = 0x80;

// Receives the register writes, in the order they are made.
class ChipListener {
 public:
  virtual ~ChipListener() = default;
  // value is written to reg at the start of output sample `sample` (44,100 a second).
  virtual void write(std::int64_t sample, int reg, int value) = 0;
};

// A register write with its sample time, as a log keeps it.
struct TimedWrite {
  std::uint32_t sample;  // a preview is at most kMaxWavFrames long, which fits
  std::uint8_t reg, value;
};

// Keeps every write of a player run, for the chip model and the VGM writer,
// which both need the run's length before they write their first byte.
class WriteLog final : public ChipListener {
 public:
  void write(std::int64_t sample, int reg, int value) override {
    writes.push_back({static_cast<std::uint32_t>(sample), static_cast<std::uint8_t>(reg),
                      static_cast<std::uint8_t>(value)});
  }
  std::vector<TimedWrite> writes;
};

// What a channel should sound.
struct Voice {
  bool on = false;
  int divider = 0x0FE;  // 1..4095
  int volume = 31;      // the channel level, 0..31
  int panLeft = 15, panRight = 15;
  bool noise = false;  // only channels 5 and 6 (indexes 4 and 5) have noise
  int noiseField = 0;  // 0..31, higher is brighter
  std::array<std::uint8_t, 32> wave{};

  bool operator==(const Voice&) const = default;
};

// Writes what differs between the registers as last written and what the
// channels should sound. It starts from the chip's state at power-on: every
// register 0, so the main balance mutes everything until it is set.
// A waveform is loaded with the channel off and DDA off, after resetting the
// write index with kDda then 0 on the control register.
class ChipWriter {
 public:
  // channelMask: bit n for chip channel n; the others are never written.
  explicit ChipWriter(unsigned channelMask = 0x3F) : mask_(channelMask) {}
  void addListener(ChipListener* listener) { listeners_.push_back(listener); }

  void setMainBalance(std::int64_t sample, int left, int right);
  void set(std::int64_t sample, int channel, const Voice& voice);
  // Writes the registers where they differ from what heard has written, so
  // that a chip that heard heard's writes goes on as this writer's chip:
  // where playing moves to another place, or to another song. A writer
  // that has written nothing stands for a chip at power-on.
  void rewrite(std::int64_t sample, const ChipWriter& heard);
  // The channel that registers 2 to 7 act on.
  int selected() const { return selected_; }

 private:
  struct Registers {
    int freq = 0, control = 0, balance = 0, noise = 0;
    std::array<std::uint8_t, 32> wave{};
  };
  void put(std::int64_t sample, int reg, int value);
  void select(std::int64_t sample, int channel);

  unsigned mask_;
  std::vector<ChipListener*> listeners_;
  std::array<Registers, kChannels> regs_{};
  int selected_ = 0;
  int mainBalance_ = 0;
};

// Hands each channel's writes to that channel's listener alone: registers 2
// to 7 go to the channel selected at the time; the channel select and the
// main balance go to every listener. A chip model that hears only one
// channel's writes sounds that channel alone, and the six sum to the whole.
class ChannelSplitter final : public ChipListener {
 public:
  explicit ChannelSplitter(const std::array<ChipListener*, kChannels>& channels)
      : channels_(channels) {}
  void write(std::int64_t sample, int reg, int value) override;

 private:
  std::array<ChipListener*, kChannels> channels_;
  int selected_ = 0;
};

// The writes of one chip channel 0..5 out of a log, as ChannelSplitter hands them.
std::vector<TimedWrite> ChannelWrites(const std::vector<TimedWrite>& writes, int channel);

}  // namespace sonabrix::preview
