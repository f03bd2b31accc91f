#include "preview/psg.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace sonabrix::preview {

namespace {

constexpr double kCutoff = 18000.0 / kSampleRate;  // of the band-limited step, in sample rates
constexpr double kDcBlockHz = 5.0;
constexpr float kCentre = 15.5f;  // the output is centred, as in the chip's later revision

}  // namespace

int NoteDivider(int semitone) {
  double hz = 440.0 * std::pow(2.0, (semitone - 45) / 12.0);
  long divider = std::lround(kPsgClock / (32.0 * hz));
  return static_cast<int>(std::clamp(divider, 1L, 4095L));
}

double SideGain(int volume, int balance, int mainBalance) {
  if (balance <= 0 || mainBalance <= 0) return 0;
  int attenuation = (31 - std::clamp(volume, 0, 31)) + 2 * (15 - std::min(balance, 15)) +
                    2 * (15 - std::min(mainBalance, 15));
  if (attenuation >= 31) return 0;
  return std::pow(2.0, -attenuation / 4.0);  // 1.5 dB per unit
}

// Band-limiting rings by up to a tenth of a step, and the DC blocker can
// nearly double a wave far from centre (a narrow pulse): 2.4 times the
// centred level leaves room for both, so six full channels never clip.
double Psg::fullScale() { return 32767.0 / (kChannels * kCentre * 2.4); }

Psg::Psg()
    : kernel_(kPhases * kTaps), pole_(std::exp(-2 * std::numbers::pi * kDcBlockHz / kSampleRate)) {
  // The band-limited step: the integral of a windowed sinc that spans the
  // kTaps samples, at every kPhases-th of a sample (Simpson's rule on each).
  auto impulse = [](double x) {
    double y = 2 * kCutoff * x;
    double sinc = y == 0 ? 1 : std::sin(std::numbers::pi * y) / (std::numbers::pi * y);
    return sinc * (0.42 + 0.5 * std::cos(2 * std::numbers::pi * x / kTaps) +
                   0.08 * std::cos(4 * std::numbers::pi * x / kTaps));
  };
  std::vector<double> step(kTaps * kPhases + 1, 0.0);
  const double dx = 1.0 / kPhases;
  for (std::size_t j = 1; j < step.size(); ++j) {
    const double x = -kTaps / 2.0 + static_cast<double>(j - 1) * dx;
    step[j] = step[j - 1] + dx / 6 * (impulse(x) + 4 * impulse(x + dx / 2) + impulse(x + dx));
  }
  // Row p is a step p/kPhases of a sample after the row's sample kTaps/2 - 1,
  // as the differences of the band-limited step at the output's samples: the
  // output sums them, so it is the step itself at each sample, whatever the
  // frequency (a sampled impulse would be summed too loud at high frequencies).
  // Each row sums to 1, so the summed steps reach exactly the new level.
  auto at = [&](int j) { return j < 0 ? 0.0 : step[static_cast<std::size_t>(j)]; };
  for (int p = 0; p < kPhases; ++p) {
    float* row = &kernel_[static_cast<std::size_t>(p * kTaps)];
    const double sum = at(kTaps * kPhases - p);
    for (int k = 0; k < kTaps; ++k)
      row[k] = static_cast<float>((at((k + 1) * kPhases - p) - at(k * kPhases - p)) / sum);
  }
}

std::int64_t Psg::periodOf(const Channel& c, bool noise) {
  if (noise) {
    int nf = 31 - (c.noiseReg & 31);
    return nf == 0 ? 32 : 64 * nf;
  }
  return c.freq == 0 ? 4096 : c.freq;
}

float Psg::levelOf(const Channel& c, bool noise) const {
  if (noise) return c.lfsr.bit() ? 31.0f : 0.0f;
  // Above the audible range the step filter would leave only the wave's mean.
  if (periodOf(c, false) <= 5) {
    int sum = 0;
    for (int s : c.wave) sum += s;
    return static_cast<float>(sum) / 32.0f;
  }
  return c.wave[static_cast<std::size_t>(c.index)];
}

void Psg::addStep(std::int64_t clock, float left, float right) {
  std::int64_t at = clock * kSampleRate;
  std::int64_t sample = at / kPsgClock;
  auto phase = static_cast<std::size_t>((at - sample * kPsgClock) * kPhases / kPsgClock);
  const float* row = &kernel_[phase * kTaps];
  float* l = &left_[static_cast<std::size_t>(sample - now_)];
  float* r = &right_[static_cast<std::size_t>(sample - now_)];
  for (int k = 0; k < kTaps; ++k) l[k] += left * row[k];
  for (int k = 0; k < kTaps; ++k) r[k] += right * row[k];
}

void Psg::write(std::int64_t sample, int reg, int value) {
  assert(sample == now_);
  (void)sample;
  value &= 0xFF;
  if (reg == kSelect) {
    selected_ = value & 7;
    return;
  }
  if (reg == kMainBalance) {
    mainBalance_ = value;
    for (int n = 0; n < kChannels; ++n) update(n);
    return;
  }
  // Registers 2 to 7 act on the selected channel; 6 and 7 select none.
  if (reg < kFreqLow || reg > kNoise || selected_ >= kChannels) return;
  Channel& c = channels_[static_cast<std::size_t>(selected_)];
  switch (reg) {
    case kFreqLow: c.freq = (c.freq & 0xF00) | value; break;
    case kFreqHigh: c.freq = (c.freq & 0xFF) | (value & 15) << 8; break;
    case kControl:
      // Setting DDA, or clearing it, resets the waveform index.
      if ((value | c.control) & kDda) c.index = 0;
      c.control = value;
      break;
    case kBalance: c.balance = value; break;
    case kWaveData:
      // With the channel off the sample goes in at the index, which steps;
      // while it plays it replaces the sample being read.
      c.wave[static_cast<std::size_t>(c.index)] = static_cast<std::uint8_t>(value & 31);
      if (!(c.control & kChannelOn)) c.index = (c.index + 1) & 31;
      break;
    case kNoise: c.noiseReg = value; break;
    default: break;
  }
  update(selected_);
}

void Psg::update(int number) {
  Channel& c = channels_[static_cast<std::size_t>(number)];
  const bool noise = noiseOn(c, number);
  const float oldLeft = (c.level - kCentre) * c.gainLeft;
  const float oldRight = (c.level - kCentre) * c.gainRight;
  // DDA playback is not modelled: a channel in DDA mode is silent.
  const bool on = (c.control & (kChannelOn | kDda)) == kChannelOn;
  const double scale = fullScale();
  auto gain = [&](int balance, int mainBalance) {
    return on ? static_cast<float>(SideGain(c.control & 31, balance, mainBalance) * scale) : 0.0f;
  };
  c.gainLeft = gain(c.balance >> 4, mainBalance_ >> 4);
  c.gainRight = gain(c.balance & 15, mainBalance_ & 15);
  const bool audible = c.gainLeft > 0 || c.gainRight > 0;
  c.level = levelOf(c, noise);
  const bool stepping = audible && (noise || periodOf(c, false) > 5);
  if (stepping && !c.stepping) {
    // The first step comes one period after the first chip clock of this sample.
    std::int64_t clock = (now_ * kPsgClock + kSampleRate - 1) / kSampleRate;
    c.next = clock + periodOf(c, noise);
  }
  c.stepping = stepping;
  const float left = (c.level - kCentre) * c.gainLeft - oldLeft;
  const float right = (c.level - kCentre) * c.gainRight - oldRight;
  if (left != 0 || right != 0) {
    if (left_.size() < kTaps) {
      left_.resize(kTaps);
      right_.resize(kTaps);
    }
    // A change at the sample itself: the row of phase 0.
    for (std::size_t k = 0; k < kTaps; ++k) left_[k] += left * kernel_[k];
    for (std::size_t k = 0; k < kTaps; ++k) right_[k] += right * kernel_[k];
  }
}

void Psg::runChannel(Channel& c, bool noise, std::int64_t endSample) {
  const std::int64_t limit = endSample * kPsgClock;
  const std::int64_t period = periodOf(c, noise);
  while (c.next * kSampleRate < limit) {
    float level;
    if (noise) {
      c.lfsr.shift();
      level = c.lfsr.bit() ? 31.0f : 0.0f;
    } else {
      c.index = (c.index + 1) & 31;
      level = c.wave[static_cast<std::size_t>(c.index)];
    }
    if (level != c.level) {
      float d = level - c.level;
      addStep(c.next, d * c.gainLeft, d * c.gainRight);
      c.level = level;
    }
    c.next += period;
  }
}

void Psg::render(int n, float* out) {
  if (n <= 0) return;
  const auto size = static_cast<std::size_t>(n + kTaps);
  if (left_.size() < size) {
    left_.resize(size);
    right_.resize(size);
  }
  for (int k = 0; k < kChannels; ++k) {
    Channel& c = channels_[static_cast<std::size_t>(k)];
    if (c.stepping) runChannel(c, noiseOn(c, k), now_ + n);
  }
  // Integrating the steps gives the signal; the leak makes it a DC blocker.
  const double pole = pole_;
  double l = accLeft_, r = accRight_;
  for (int i = 0; i < n; ++i) {
    l = l * pole + left_[static_cast<std::size_t>(i)];
    r = r * pole + right_[static_cast<std::size_t>(i)];
    out[2 * i] = static_cast<float>(l);
    out[2 * i + 1] = static_cast<float>(r);
  }
  accLeft_ = l;
  accRight_ = r;
  // The steps' tails reach past this block: keep them for the next.
  std::copy(left_.begin() + n, left_.begin() + n + kTaps, left_.begin());
  std::copy(right_.begin() + n, right_.begin() + n + kTaps, right_.begin());
  std::fill(left_.begin() + kTaps, left_.begin() + n + kTaps, 0.0f);
  std::fill(right_.begin() + kTaps, right_.begin() + n + kTaps, 0.0f);
  now_ += n;
}

}  // namespace sonabrix::preview
