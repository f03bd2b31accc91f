#include "preview/chip.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "item_stream.h"
#include "preview/player.h"

namespace sonabrix::preview {
namespace {

struct Write {
  std::int64_t sample;
  int reg, value;
  bool operator==(const Write&) const = default;
};

struct Log final : ChipListener {
  std::vector<Write> writes;
  void write(std::int64_t sample, int reg, int value) override {
    writes.push_back({sample, reg, value});
  }
  std::vector<Write> take() { return std::exchange(writes, {}); }
};

// The writes that load a waveform: DDA on then off resets the index, then 32 samples.
std::vector<Write> load(std::int64_t at, const std::array<std::uint8_t, 32>& wave) {
  std::vector<Write> w{{at, kControl, kDda}, {at, kControl, 0}};
  for (std::uint8_t s : wave) w.push_back({at, kWaveData, s});
  return w;
}

std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PreviewChip, WritesOnlyWhatChanges) {
  Log log;
  ChipWriter chip;
  chip.addListener(&log);
  chip.setMainBalance(0, 15, 15);
  chip.setMainBalance(0, 15, 15);
  EXPECT_EQ(log.take(), (std::vector<Write>{{0, kMainBalance, 0xFF}}));

  Voice v;
  v.on = true;
  v.divider = 0x1AC;
  v.volume = 20;
  v.panLeft = 15;
  v.panRight = 8;
  for (std::size_t k = 0; k < 32; ++k) v.wave[k] = static_cast<std::uint8_t>(k);
  chip.set(10, 2, v);
  EXPECT_EQ(log.take(), (std::vector<Write>{{10, kSelect, 2}} + load(10, v.wave) +
                         std::vector<Write>{{10, kFreqLow, 0xAC},
                                            {10, kFreqHigh, 0x01},
                                            {10, kBalance, 0xF8},
                                            {10, kControl, kChannelOn | 20}}));
  chip.set(20, 2, v);
  EXPECT_TRUE(log.take().empty());
  // A new level and a new low byte of the divider: those registers alone.
  v.volume = 19;
  v.divider = 0x1AB;
  chip.set(30, 2, v);
  EXPECT_EQ(log.take(),
            (std::vector<Write>{{30, kFreqLow, 0xAB}, {30, kControl, kChannelOn | 19}}));
  // Key off, and on again with the same waveform: no reload.
  v.on = false;
  chip.set(40, 2, v);
  v.on = true;
  chip.set(50, 2, v);
  EXPECT_EQ(log.take(), (std::vector<Write>{{40, kControl, 0}, {50, kControl, kChannelOn | 19}}));
  // Noise on channel 5 (4 on the chip) needs no waveform.
  Voice n = v;
  n.noise = true;
  n.noiseField = 19;
  chip.set(60, 4, n);
  EXPECT_EQ(log.take(), (std::vector<Write>{{60, kSelect, 4},
                                            {60, kFreqLow, 0xAB},
                                            {60, kFreqHigh, 0x01},
                                            {60, kBalance, 0xF8},
                                            {60, kNoise, kNoiseOn | 19},
                                            {60, kControl, kChannelOn | 19}}));
  // Changing back to tone mode loads the waveform with the channel off.
  n.noise = false;
  chip.set(70, 4, n);
  EXPECT_EQ(log.take(), (load(70, v.wave) +
                         std::vector<Write>{{70, kNoise, 0}, {70, kControl, kChannelOn | 19}}));
}

TEST(PreviewChip, ChannelsOutsideTheMaskAreNeverWritten) {
  Log log;
  ChipWriter chip(0b000101);
  chip.addListener(&log);
  Voice v;
  v.on = true;
  chip.set(0, 1, v);
  chip.set(0, 3, v);
  EXPECT_TRUE(log.writes.empty());
  chip.set(0, 2, v);
  EXPECT_FALSE(log.writes.empty());
}

TEST(PreviewChip, ThePlayerSetsTheMainBalanceThenEachNote) {
  test::ItemStream s;
  s.label("C3").bytes({0xDC, 10, 0xA0, 0x30, 0xFF});
  s.trackTable({3});
  const Image image = s.image();
  auto track = FindTrack(image, "", 0);
  ASSERT_TRUE(track);
  Player player(image, *track, "");
  Log log;
  player.addListener(&log);
  ASSERT_TRUE(player.startTick());
  const std::vector<Write> first = log.take();
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], (Write{0, kMainBalance, 0xFF}));
  EXPECT_EQ(first[1], (Write{0, kSelect, 2}));
  EXPECT_EQ(first.back(), (Write{0, kControl, kChannelOn | 10}));
  player.endTick();
  // A held note writes nothing more until its key off at the end of its 48 ticks.
  std::vector<Write> later;
  for (bool more = true; more; player.endTick()) {
    more = player.startTick();
    for (const Write& w : log.take()) later.push_back(w);
  }
  EXPECT_EQ(later, (std::vector<Write>{{22050, kControl, 0}}));
}

}  // namespace
}  // namespace sonabrix::preview
