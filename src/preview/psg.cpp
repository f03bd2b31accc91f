#include "preview/psg.h"

#include <algorithm>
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

double SideGain(int volume, int balance) {
  if (balance <= 0) return 0;
  int attenuation = (31 - std::clamp(volume, 0, 31)) + 2 * (15 - std::min(balance, 15));
  if (attenuation >= 31) return 0;
  return std::pow(2.0, -attenuation / 4.0);  // 1.5 dB per unit
}

// Band-limiting rings by up to a tenth of a step, and the DC blocker can
// nearly double a wave far from centre (a narrow pulse): 2.4 times the
// centred level leaves room for both, so six full channels never clip.
double Psg::fullScale() { return 32767.0 / (kChannels * kCentre * 2.4); }

Psg::Psg() : kernel_(kPhases * kTaps), pole_(std::exp(-2 * std::numbers::pi * kDcBlockHz / kSampleRate)) {
  // Row p is a windowed-sinc impulse for a step p/kPhases of a sample after
  // the row's sample 15; each row sums to 1, so the integrated steps reach
  // exactly the new level.
  for (int p = 0; p < kPhases; ++p) {
    double sum = 0;
    float* row = &kernel_[static_cast<std::size_t>(p * kTaps)];
    for (int k = 0; k < kTaps; ++k) {
      double x = k - (kTaps / 2 - 1) - static_cast<double>(p) / kPhases;
      double y = 2 * kCutoff * x;
      double sinc = y == 0 ? 1 : std::sin(std::numbers::pi * y) / (std::numbers::pi * y);
      double w = 0.42 + 0.5 * std::cos(2 * std::numbers::pi * x / kTaps) +
                 0.08 * std::cos(4 * std::numbers::pi * x / kTaps);
      row[k] = static_cast<float>(sinc * w);
      sum += row[k];
    }
    for (int k = 0; k < kTaps; ++k) row[k] = static_cast<float>(row[k] / sum);
  }
}

std::int64_t Psg::periodOf(const Voice& v) {
  if (v.noise) {
    int nf = 31 - (v.noiseField & 31);
    return nf == 0 ? 32 : 64 * nf;
  }
  return v.divider <= 0 ? 4096 : v.divider;
}

float Psg::levelOf(const Channel& c) const {
  if (c.voice.noise) return c.lfsr.bit() ? 31.0f : 0.0f;
  // Above the audible range the step filter would leave only the wave's mean.
  if (periodOf(c.voice) <= 5) {
    int sum = 0;
    for (int s : c.voice.wave) sum += s;
    return static_cast<float>(sum) / 32.0f;
  }
  return c.voice.wave[static_cast<std::size_t>(c.index)];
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

void Psg::set(int channel, const Voice& voice) {
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (voice == c.voice) return;
  const float oldLeft = (c.level - kCentre) * c.gainLeft;
  const float oldRight = (c.level - kCentre) * c.gainRight;
  c.voice = voice;
  c.voice.noise = voice.noise && channel >= 4;
  const double scale = fullScale();
  c.gainLeft = voice.on ? static_cast<float>(SideGain(voice.volume, voice.panLeft) * scale) : 0;
  c.gainRight = voice.on ? static_cast<float>(SideGain(voice.volume, voice.panRight) * scale) : 0;
  c.audible = c.gainLeft > 0 || c.gainRight > 0;
  c.level = levelOf(c);
  const bool stepping = c.audible && (c.voice.noise || periodOf(c.voice) > 5);
  if (stepping && !c.stepping) {
    // The first step comes one period after the first chip clock of this sample.
    std::int64_t clock = (now_ * kPsgClock + kSampleRate - 1) / kSampleRate;
    c.next = clock + periodOf(c.voice);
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

void Psg::runChannel(Channel& c, std::int64_t endSample) {
  const std::int64_t limit = endSample * kPsgClock;
  const std::int64_t period = periodOf(c.voice);
  const bool noise = c.voice.noise;
  while (c.next * kSampleRate < limit) {
    float level;
    if (noise) {
      c.lfsr.shift();
      level = c.lfsr.bit() ? 31.0f : 0.0f;
    } else {
      c.index = (c.index + 1) & 31;
      level = c.voice.wave[static_cast<std::size_t>(c.index)];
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
  for (Channel& c : channels_)
    if (c.stepping) runChannel(c, now_ + n);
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
