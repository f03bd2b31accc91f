// --stems: a WAV for each channel of the track that sounds, which sum to the
// mix; --mute and --solo choose the channels of every preview file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// Three voices with a waveform, an envelope and noise: every kind of write.
const std::string kSong =
    ".WAVE 0 saw\n 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 "
    "29 30 31\n"
    ".ENVELOPE\n.ADSR 0 pluck\n R2 L31 D4,-2\n"
    ".TRACK 0 Tune\n"
    ".CHANNEL 1 Lead\nt150 o5 l8 @0 @E0 v28 c d e g a g e d\n"
    ".CHANNEL 2 Bass\no2 l4 v31 p15,8 c g c g\n"
    ".CHANNEL 5 Hat\n@M1 v20 l16 [8 c r ]\n";

std::vector<std::int16_t> samplesOf(const std::string& wav) {
  EXPECT_GT(wav.size(), 44u);
  std::vector<std::int16_t> out((wav.size() - 44) / 2);
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = static_cast<std::int16_t>(static_cast<unsigned char>(wav[44 + 2 * k]) |
                                       static_cast<unsigned char>(wav[45 + 2 * k]) << 8);
  return out;
}

// The largest difference between the mix and the sum of the stems of channels.
int sumDifference(const SongRun& run, const std::string& mix, std::vector<int> channels) {
  const std::vector<std::int16_t> whole = samplesOf(run.file(mix));
  std::vector<int> sum(whole.size(), 0);
  for (int n : channels) {
    const std::vector<std::int16_t> stem =
        samplesOf(run.file("song.ch" + std::to_string(n) + ".wav"));
    EXPECT_EQ(whole.size(), stem.size()) << "channel " << n;
    for (std::size_t k = 0; k < std::min(stem.size(), sum.size()); ++k) sum[k] += stem[k];
  }
  int most = 0;
  bool heard = false;
  for (std::size_t k = 0; k < whole.size(); ++k) {
    most = std::max(most, std::abs(sum[k] - whole[k]));
    heard = heard || whole[k] != 0;
  }
  EXPECT_TRUE(heard);
  return most;
}

TEST(Stems, OneWavPerChannelThatSoundsSummingToTheMix) {
  const SongRun run = RunSong(kSong, {"-s", "--wav", "--stems"});
  ASSERT_EQ(0, run.status) << run.out;
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(n == 1 || n == 2 || n == 5,
              run.files.count("song.ch" + std::to_string(n) + ".wav") == 1)
        << "channel " << n;
  // Each stem is rounded on its own: three of them differ from the mix by at most 1.5.
  EXPECT_LE(sumDifference(run, "song.wav", {1, 2, 5}), 2);
}

TEST(Stems, MuteAndSoloChooseTheChannelsOfEveryFile) {
  const SongRun muted = RunSong(kSong, {"-s", "--wav", "--stems", "--mute=2"});
  ASSERT_EQ(0, muted.status) << muted.out;
  EXPECT_EQ(0u, muted.files.count("song.ch2.wav"));
  EXPECT_LE(sumDifference(muted, "song.wav", {1, 5}), 2);
  // --solo=1,5 is the same as --mute=2 here, and --channels=1,5 too.
  const SongRun solo = RunSong(kSong, {"-s", "--wav", "--solo=1,5"});
  const SongRun channels = RunSong(kSong, {"-s", "--wav", "--channels=1,5"});
  EXPECT_EQ(muted.file("song.wav"), solo.file("song.wav"));
  EXPECT_EQ(muted.file("song.wav"), channels.file("song.wav"));
  // Mute takes from what sounds: after --solo=1,2 --mute=2 only channel 1 sounds.
  const SongRun one = RunSong(kSong, {"-s", "--wav", "--solo=1,2", "--mute=2"});
  EXPECT_EQ(RunSong(kSong, {"-s", "--wav", "--channels=1"}).file("song.wav"), one.file("song.wav"));
  EXPECT_EQ(0u, RunSong(kSong, {"-s", "--mute=7"}).out.find("Bad Value In Option [--mute=7]\n"));
}

}  // namespace
}  // namespace sonabrix::test
