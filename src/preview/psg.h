// A model of the console's six-channel wave-table sound chip, rendered to
// 44,100 Hz stereo with band-limited steps.
//
// Each channel holds 32 five-bit samples and steps through them once every
// `divider` chip clocks (3,579,545 Hz), so a note sounds at clock / (32 × divider).
// Channels 5 and 6 can play the chip's noise instead: an 18-bit LFSR shifted
// every 64 × (31 − field) clocks whose low bit gives level 31 or 0. Every
// change of a channel's output (a new sample, a volume change, a key on or
// off) is added to the output as a band-limited step, so high notes do not
// alias; a one-pole high-pass stands for the console's AC coupling.
// It is driven only through its registers (chip.h). Of them it models the
// channel select, the main and channel balances, the divider, the control
// register (channel on, DDA, level), the waveform buffer with its write index
// and the noise register; DDA playback and the LFO are not modelled, as
// nothing the player writes uses them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "preview/chip.h"

namespace sonabrix::preview {

inline constexpr int kPsgClock = 3579545;
inline constexpr int kSampleRate = 44100;
// Samples by which the band-limited output lags the chip's state.
inline constexpr int kPsgLatency = 15;

// The divider of a note counted in semitones from octave 1's C (semitone 45
// is octave 4's A, 440 Hz), rounded to the nearest whole divider and kept to
// the 12-bit range.
int NoteDivider(int semitone);

// The linear gain of one side for a channel level 0..31, a channel balance
// 0..15 and a main balance 0..15: 1.5 dB per level step below 31 and 3 dB per
// balance step below 15, added as attenuations; a balance of 0, or 46.5 dB or
// more in all, is silence.
double SideGain(int volume, int balance, int mainBalance = 15);

// The noise generator: 18 bits, seeded with 1, shifted right; the new bit 17
// is the XOR of bits 0, 1, 11, 12 and 17, and bit 0 is the output.
class NoiseLfsr {
 public:
  int bit() const { return static_cast<int>(state_ & 1u); }
  void shift() {
    std::uint32_t s = state_;
    std::uint32_t in = (s ^ s >> 1 ^ s >> 11 ^ s >> 12 ^ s >> 17) & 1u;
    state_ = s >> 1 | in << 17;
  }

 private:
  std::uint32_t state_ = 1;
};

class Psg final : public ChipListener {
 public:
  Psg();

  // A register write, effective at the current sample: `sample` must be the
  // number of samples rendered so far.
  void write(std::int64_t sample, int reg, int value) override;
  // Renders n stereo samples (left, right) in 16-bit units, not yet rounded or clipped.
  void render(int n, float* out);
  // The output is scaled so that six full channels stay within 16 bits.
  static double fullScale();

  // A channel's registers as last written, with the place in its waveform
  // that the next sample written goes to (while the channel is off).
  struct Registers {
    int freq = 0, control = 0, balance = 0, noise = 0, waveIndex = 0;
    std::array<std::uint8_t, 32> wave{};
  };
  Registers registers(int channel) const {
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    return {c.freq, c.control, c.balance, c.noiseReg, c.index, c.wave};
  }

 private:
  static constexpr int kTaps = 32;
  static constexpr int kPhases = 256;

  struct Channel {
    // Registers.
    int freq = 0, control = 0, balance = 0, noiseReg = 0;
    std::array<std::uint8_t, 32> wave{};
    int writeIndex = 0;
    // What they sound as.
    bool stepping = false;  // the level changes over time (not ultrasonic, not silent)
    float level = 15.5f;    // 0..31
    float gainLeft = 0, gainRight = 0;
    int index = 0;
    std::int64_t next = 0;  // clock of the next step
    NoiseLfsr lfsr;
  };

  static bool noiseOn(const Channel& c, int number) {
    return number >= 4 && (c.noiseReg & kNoiseOn);
  }
  static std::int64_t periodOf(const Channel& c, bool noise);
  float levelOf(const Channel& c, bool noise) const;
  void update(int number);
  void addStep(std::int64_t clock, float left, float right);
  void runChannel(Channel& c, bool noise, std::int64_t endSample);

  std::vector<float> kernel_;  // kPhases rows of kTaps
  std::array<Channel, kChannels> channels_{};
  int selected_ = 0;
  int mainBalance_ = 0;
  std::vector<float> left_, right_;  // steps, from sample now_ on
  std::int64_t now_ = 0;
  double accLeft_ = 0, accRight_ = 0;
  double pole_;
};

}  // namespace sonabrix::preview
