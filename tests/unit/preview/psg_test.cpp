#include "preview/psg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sonabrix::preview {
namespace {

TEST(PreviewPsg, NoteDividersMatchTheChipsTuningTable) {
  struct Case {
    const char* note;
    int semitone;  // from octave 1's C
    int divider;
  };
  const Case cases[] = {
      {"C1", 0, 0xD5C},  {"A1", 9, 0x7F2},  {"C#2", 13, 0x64E}, {"D#3", 27, 0x2CF},
      {"C4", 36, 0x1AC}, {"A4", 45, 0x0FE}, {"A#4", 46, 0x0F0}, {"G5", 55, 0x08F},
      {"E6", 64, 0x055}, {"C7", 72, 0x035}, {"B7", 83, 0x01C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(NoteDivider(c.semitone), c.divider);
  }
  EXPECT_EQ(NoteDivider(-40), 4095);
  EXPECT_EQ(NoteDivider(200), 1);
}

TEST(PreviewPsg, GainsStepInDecibels) {
  auto db = [](double gain) { return 20 * std::log10(gain); };
  EXPECT_DOUBLE_EQ(SideGain(31, 15), 1.0);
  EXPECT_NEAR(db(SideGain(27, 15)), -6.02, 0.01);   // 4 volume steps of 1.5 dB
  EXPECT_NEAR(db(SideGain(31, 14)), -3.01, 0.01);   // 1 balance step of 3 dB
  EXPECT_NEAR(db(SideGain(21, 10)), -30.10, 0.01);  // 10 + 10 units
  EXPECT_EQ(SideGain(31, 0), 0.0);
  EXPECT_EQ(SideGain(0, 15), 0.0);
  // 31 units of 1.5 dB and more are silence.
  EXPECT_GT(SideGain(15, 8), 0.0);
  EXPECT_EQ(SideGain(14, 8), 0.0);
}

TEST(PreviewPsg, NoiseShiftsTheDocumentedRegister) {
  // The register as documented, bit by bit: 18 bits seeded with 1, shifted
  // towards bit 0, the new bit 17 the XOR of bits 0, 1, 11, 12 and 17.
  std::array<int, 18> bits{};
  bits[0] = 1;
  auto shift = [&bits] {
    const int in = bits[0] ^ bits[1] ^ bits[11] ^ bits[12] ^ bits[17];
    std::rotate(bits.begin(), bits.begin() + 1, bits.end());
    bits[17] = in;
  };
  // These taps repeat the seed after 2^17 - 1 shifts; others do after other counts.
  int period = 0;
  do {
    shift();
    ++period;
  } while (std::find(bits.begin() + 1, bits.end(), 1) != bits.end() || bits[0] != 1);
  EXPECT_EQ(period, 131071);
  NoiseLfsr lfsr;
  int ones = 0;
  for (int k = 0; k < period + 1000; ++k) {
    ASSERT_EQ(lfsr.bit(), bits[0]) << "after " << k << " shifts";
    ones += lfsr.bit();
    lfsr.shift();
    shift();
  }
  EXPECT_NEAR(ones, (period + 1000) / 2, 1000);
}

Voice square(int divider) {
  Voice v;
  v.on = true;
  v.divider = divider;
  for (std::size_t k = 0; k < 16; ++k) v.wave[k] = 31;
  return v;
}

// The chip with a writer in front, as the player drives it, the main balance full.
struct Chip {
  Psg psg;
  ChipWriter writer;
  std::int64_t now = 0;

  Chip() {
    writer.addListener(&psg);
    writer.setMainBalance(0, 15, 15);
  }
  void set(int channel, const Voice& v) { writer.set(now, channel, v); }
};

std::vector<float> render(Chip& chip, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames));
  chip.psg.render(frames, out.data());
  chip.now += frames;
  return out;
}

// The power of one frequency in the left channel (Goertzel), over the samples from `from`.
double power(const std::vector<float>& s, double hz, std::size_t from) {
  const double w = 2 * std::numbers::pi * hz / kSampleRate;
  double a = 0, b = 0;
  std::size_t n = 0;
  for (std::size_t i = 2 * from; i < s.size(); i += 2, ++n) {
    double c = s[i] + 2 * std::cos(w) * a - b;
    b = a;
    a = c;
  }
  return (a * a + b * b - 2 * std::cos(w) * a * b) /
         (static_cast<double>(n) * static_cast<double>(n));
}

TEST(PreviewPsg, PlaysTheDividersFrequency) {
  Chip psg;
  psg.set(0, square(254));
  const auto out = render(psg, kSampleRate);
  // Rising zero crossings over the second half second.
  int crossings = 0;
  for (std::size_t i = kSampleRate + 2; i < out.size(); i += 2)
    crossings += out[i - 2] < 0 && out[i] >= 0;
  EXPECT_NEAR(crossings * 2, 440.4, 2.0);
  EXPECT_GT(power(out, 440.4, 4410), 1000 * power(out, 880.8, 4410));
}

TEST(PreviewPsg, HighNotesDoNotAlias) {
  // Divider 12 sounds at 9,322 Hz; its 5th harmonic at 46.6 kHz would fold to 2,508 Hz and its
  // 9th to 4,305 Hz if the steps were not band-limited.
  Chip psg;
  psg.set(0, square(12));
  const auto out = render(psg, kSampleRate / 2);
  const double fundamental = power(out, kPsgClock / (32.0 * 12), 441);
  EXPECT_LT(power(out, 2508, 441), fundamental * 1e-6);  // below -60 dB
  EXPECT_LT(power(out, 4305, 441), fundamental * 1e-6);
}

TEST(PreviewPsg, HighNotesAreAsLoudAsLowOnes) {
  // The steps are summed into the output: summing sampled impulses instead of
  // the step's own differences made 14 kHz 1.5 dB louder than 440 Hz.
  auto fundamentalDb = [](int divider) {
    Voice v = square(divider);
    Chip psg;
    psg.set(0, v);
    const auto out = render(psg, kSampleRate / 2);
    return 10 * std::log10(power(out, kPsgClock / (32.0 * divider), 441));
  };
  const double low = fundamentalDb(254);
  for (int divider : {40, 20, 12, 8}) {
    SCOPED_TRACE(divider);
    EXPECT_NEAR(fundamentalDb(divider), low, 0.1);
  }
}

TEST(PreviewPsg, SixFullChannelsDoNotClip) {
  // A narrow pulse is far from centre, so the DC blocker lifts it most.
  std::array<std::uint8_t, 32> pulse{}, saw{};
  pulse[0] = 31;
  for (std::size_t k = 0; k < 32; ++k) saw[k] = static_cast<std::uint8_t>(k);
  for (int divider : {4095, 1000, 254, 20, 8}) {
    for (int shape = 0; shape < 3; ++shape) {
      SCOPED_TRACE(testing::Message() << "divider " << divider << ", shape " << shape);
      Voice v = square(divider);
      if (shape == 1) v.wave = pulse;
      if (shape == 2) v.wave = saw;
      Chip psg;
      for (int ch = 0; ch < kChannels; ++ch) psg.set(ch, v);
      float peak = 0;
      for (float s : render(psg, kSampleRate)) peak = std::max(peak, std::fabs(s));
      EXPECT_LT(peak, 32767.0f);
      if (divider == 254 && shape == 0) {
        EXPECT_GT(peak, 12000.0f);
      }
    }
  }
}

TEST(PreviewPsg, SilenceIsZeroAndTheDcBlockerSettles) {
  Chip psg;
  for (float s : render(psg, 1000)) EXPECT_EQ(s, 0.0f);
  // A wave held at 31 is a constant: after the key-on step the output decays to nothing.
  Voice v;
  v.on = true;
  v.wave.fill(31);
  psg.set(0, v);
  const auto out = render(psg, kSampleRate);
  EXPECT_GT(out[2 * 100], 1000.0f);
  EXPECT_LT(std::fabs(out[out.size() - 2]), 1.0f);
}

TEST(PreviewPsg, PanningAndKeyOff) {
  Chip psg;
  Voice v = square(254);
  v.panRight = 0;
  psg.set(0, v);
  auto out = render(psg, 4410);
  float left = 0, right = 0;
  for (std::size_t i = 0; i < out.size(); i += 2) {
    left = std::max(left, std::fabs(out[i]));
    right = std::max(right, std::fabs(out[i + 1]));
  }
  EXPECT_GT(left, 1000.0f);
  EXPECT_EQ(right, 0.0f);
  v.on = false;
  psg.set(0, v);
  out = render(psg, kSampleRate / 2);
  EXPECT_LT(std::fabs(out[out.size() - 2]), 1.0f);
}

TEST(PreviewPsg, TheMainBalanceScalesEveryChannel) {
  auto rms = [](int mainLeft, int mainRight) {
    Chip psg;
    psg.writer.setMainBalance(0, mainLeft, mainRight);
    psg.set(0, square(254));
    psg.set(3, square(127));
    const auto out = render(psg, 8820);
    double left = 0, right = 0;
    for (std::size_t i = 4410; i < out.size(); i += 2) {
      left += double(out[i]) * out[i];
      right += double(out[i + 1]) * out[i + 1];
    }
    return std::pair{10 * std::log10(left), right == 0 ? -1000.0 : 10 * std::log10(right)};
  };
  const auto full = rms(15, 15), lower = rms(14, 0);
  EXPECT_NEAR(lower.first - full.first, -3.01, 0.05);  // one step of 3 dB
  EXPECT_EQ(lower.second, -1000.0);                    // 0 mutes its side
  // At power-on the main balance is 0: nothing sounds until it is set.
  Psg psg;
  ChipWriter writer;
  writer.addListener(&psg);
  writer.set(0, 0, square(254));
  std::vector<float> out(2 * 4410);
  psg.render(4410, out.data());
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(PreviewPsg, OnlyChannelsFiveAndSixPlayNoise) {
  Voice tone = square(254);
  Voice noise = tone;
  noise.noise = true;
  noise.noiseField = 24;
  auto run = [](int channel, const Voice& v) {
    Chip psg;
    psg.set(channel, v);
    return render(psg, 8820);
  };
  EXPECT_EQ(run(0, noise), run(0, tone));
  const auto five = run(4, noise);
  EXPECT_NE(five, run(4, tone));
  // Noise spreads its power: the tone's frequency holds little of it.
  double total = 0;
  for (std::size_t i = 882; i < five.size(); i += 2) total += double(five[i]) * five[i];
  total /= static_cast<double>(five.size() / 2 - 441);
  EXPECT_LT(power(five, 440.4, 441), total * 0.05);
}

}  // namespace
}  // namespace sonabrix::preview
