// The live player's sound against the preview's: the same samples from the
// start, from a bar, with channels muted; a place moved to or a song put in
// its place without a seam; the loop; the notes as they start.
#include "play/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "play/command.h"
#include "support/support.h"

namespace sonabrix::play {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr int kBar = BarLength::kWholeNote;  // the bars of 4/4

// A waveform, an envelope with a release, noise, a tempo change and a loop:
// what a place in the song must bring with it.
const std::string kSong =
    ".WAVE 0 saw\n 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 "
    "29 30 31\n"
    ".ENVELOPE\n.ADSR 0 pluck\n R2 L31 D4,-2\n"
    ".TRACK 0 Tune\n"
    ".CHANNEL 1 Lead\nt150 o5 l8 @0 @E0 v28 c d e g a g e d t120 c1\n"
    ".CHANNEL 2 Bass\no2 l4 v31 p15,8 c g c g c g c g\n"
    ".CHANNEL 5 Hat\n@M1 v20 l16 [16 c r ]\n";

std::shared_ptr<const Song> compile(const std::string& text) {
  MemoryFileSystem fs;
  fs.inputs["song.mml"] = text;
  Options opt;
  opt.silent = true;
  const Compiled c = CompileSong(fs, opt, "song.mml");
  EXPECT_TRUE(c.song) << c.messages;
  return c.song;
}

Samples render(Engine& engine, std::size_t frames, unsigned audible = 0x3F) {
  Samples out(2 * frames);
  // In blocks of a device's period, as the sound's thread renders.
  for (std::size_t at = 0; at < frames; at += 256) {
    const int n = static_cast<int>(std::min<std::size_t>(256, frames - at));
    engine.render(out.data() + 2 * at, n, audible);
  }
  return out;
}

// The samples of the preview's WAV with the options.
Samples preview(const std::string& text, std::vector<std::string> options = {}) {
  options.insert(options.begin(), {"-s", "--wav"});
  const std::string wav = test::RunSong(text, options).file("song.wav");
  Samples out(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = static_cast<std::int16_t>(static_cast<unsigned char>(wav[44 + 2 * k]) |
                                       static_cast<unsigned char>(wav[45 + 2 * k]) << 8);
  return out;
}

int maxDifference(const Samples& a, std::size_t fromA, const Samples& b, std::size_t fromB,
                  std::size_t count) {
  int most = 0;
  for (std::size_t k = 0; k < count; ++k)
    most = std::max(most, std::abs(a[fromA + k] - b[fromB + k]));
  return most;
}

TEST(PlayEngine, FromTheStartTheSamplesOfThePreview) {
  const Samples wav = preview(kSong);
  ASSERT_GT(wav.size(), 44100u);
  Engine engine;
  engine.adopt(Prepare(compile(kSong), 0));
  const Samples live = render(engine, wav.size() / 2);
  EXPECT_LE(maxDifference(live, 0, wav, 0, wav.size()), 1);
  EXPECT_TRUE(engine.ended());
  EXPECT_EQ(static_cast<std::int64_t>(wav.size() / 2), engine.endFrame());
}

TEST(PlayEngine, MutedChannelsAsThePreviewWithoutThem) {
  const Samples wav = preview(kSong, {"--mute=2"});
  Engine engine;
  engine.adopt(Prepare(compile(kSong), 0));
  const Samples live = render(engine, wav.size() / 2, 0x3F & ~2u);
  EXPECT_LE(maxDifference(live, 0, wav, 0, wav.size()), 1);
  // Levels are measured for what sounds.
  const auto levels = engine.takeLevels();
  EXPECT_GT(levels[0], 0.1f);
  EXPECT_EQ(0.0f, levels[1]);
}

// The loudness of each tenth of a second of a channel's left side.
std::vector<double> loudness(const Samples& s, std::size_t from, std::size_t frames) {
  std::vector<double> out;
  constexpr std::size_t kWindow = 4410;
  for (std::size_t w = 0; w + kWindow <= frames; w += kWindow) {
    double sum = 0;
    for (std::size_t k = w; k < w + kWindow; ++k) sum += std::pow(s[2 * (from + k)], 2);
    out.push_back(std::sqrt(sum / kWindow));
  }
  return out;
}

// From bar 2 each channel sounds as in the preview there, set up as it was
// (the tempo of bar 1, the waveform, the envelope, the volume, the panning,
// noise): as loud, a tenth of a second by a tenth. The waves' phases differ (the chip does
// not start them again at a note), so the samples themselves are not the same.
TEST(PlayEngine, FromABarEachChannelAsInThePreviewThere) {
  auto song = compile(kSong);
  Cue cue = Prepare(song, kBar);
  ASSERT_FALSE(cue.ended);
  EXPECT_EQ(kBar, cue.player->ticks());
  EXPECT_EQ(150, cue.player->tempo());
  const auto start = static_cast<std::size_t>(cue.player->now());
  EXPECT_EQ(4u * 17640u, start);  // a bar at tempo 150
  for (int channel : {1, 2, 5}) {
    SCOPED_TRACE("channel " + std::to_string(channel));
    const Samples wav = preview(kSong, {"--solo=" + std::to_string(channel)});
    Engine engine;
    engine.adopt(Prepare(song, kBar));
    const std::size_t frames = wav.size() / 2 - start;
    const Samples live = render(engine, frames, 1u << (channel - 1));
    const std::vector<double> heard = loudness(live, 0, frames), due = loudness(wav, start, frames);
    ASSERT_EQ(due.size(), heard.size());
    double loudest = 0;
    for (double d : due) loudest = std::max(loudest, d);
    ASSERT_GT(loudest, 100);
    // After the first, in which the chip's filter forgets what it heard before the bar.
    for (std::size_t w = 1; w < due.size(); ++w)
      EXPECT_NEAR(due[w], heard[w], 0.02 * loudest + 0.08 * due[w]) << "at " << w * 100 << " ms";
  }
}

// Moving to where the player already is, or putting the same song in its
// place at the next tick, changes no sample: the chip is given only what differs.
TEST(PlayEngine, ANewSongAtTheSamePlaceWithoutASeam) {
  auto song = compile(kSong);
  Engine steady;
  steady.adopt(Prepare(song, 0));
  const Samples whole = render(steady, 3 * 44100);

  Engine moved;
  moved.adopt(Prepare(song, 0));
  Samples live = render(moved, 44100 + 100);
  moved.adoptAtTick(Prepare(compile(kSong), 0));  // played on to the tick it waits for
  const Samples rest = render(moved, 2 * 44100 - 100);
  live.insert(live.end(), rest.begin(), rest.end());
  EXPECT_EQ(0, maxDifference(live, 0, whole, 0, whole.size()));

  // Another song from the same tick on: its notes, at the same place.
  const std::string changed =
      std::string(kSong).replace(kSong.find("c g c g c g c g"), 15, "e b e b e b e b");
  Engine edited;
  edited.keepNotes(true);
  edited.adopt(Prepare(song, 0));
  render(edited, 44100);
  const std::int64_t tick = edited.tick();
  edited.takeNotes();
  edited.adoptAtTick(Prepare(compile(changed), 0));
  render(edited, 22050);
  // The new song's notes that run on at the tick are told with it, as held.
  std::vector<std::string> bass;
  std::vector<int> held;
  for (const StartedNote& n : edited.takeNotes()) {
    if (n.held) {
      held.push_back(n.note.channel);
      EXPECT_LE(n.tick, tick);
    } else {
      EXPECT_GE(n.tick, tick);
    }
    if (n.note.channel == 2) bass.push_back(std::to_string(n.note.semitone % 12));
  }
  EXPECT_EQ((std::vector<int>{1, 2, 5}), held);
  for (const std::string& b : bass) EXPECT_TRUE(b == "4" || b == "11") << b;  // E and B
}

TEST(PlayEngine, TheLoopPlaysItsBarsAgainAndAgain) {
  auto song = compile(kSong);
  Engine engine;
  engine.keepNotes(true);
  engine.adopt(Prepare(song, 0));
  engine.setLoop(Prepare(song, 0), kBar);  // bar 1
  const std::size_t bar = 4 * 17640;
  // Channels 1 and 2: the noise of channel 5 goes on from where it was at each turn.
  const Samples live = render(engine, 3 * bar - 100, 3);
  EXPECT_EQ(2, engine.turns());
  EXPECT_FALSE(engine.ended());
  // The second and third turns are the first again, once the chip's filter
  // has forgotten what came before each (a fifth of a second).
  const std::size_t settle = 2 * 8820;
  EXPECT_LE(maxDifference(live, 2 * bar + settle, live, settle, 2 * bar - settle), 1);
  EXPECT_LE(maxDifference(live, 4 * bar + settle, live, settle, 2 * bar - settle - 200), 1);
  // The lead's eight notes each turn, at the ticks of bar 1.
  std::vector<std::int64_t> ticks;
  for (const StartedNote& n : engine.takeNotes())
    if (n.note.channel == 1) ticks.push_back(n.tick);
  const std::vector<std::int64_t> turn{0, 24, 48, 72, 96, 120, 144, 168};
  std::vector<std::int64_t> expected;
  for (int k = 0; k < 3; ++k) expected.insert(expected.end(), turn.begin(), turn.end());
  EXPECT_EQ(expected, ticks);
}

TEST(PlayEngine, PausedItStandsStill) {
  auto song = compile(kSong);
  Engine steady;
  steady.adopt(Prepare(song, 0));
  const Samples whole = render(steady, 44100);
  Engine paused;
  paused.adopt(Prepare(song, 0));
  Samples live = render(paused, 10000);
  Samples silence(2 * 5000);
  paused.render(silence.data(), 5000, 0x3F, true);
  EXPECT_EQ(Samples(2 * 5000), silence);
  const Samples rest = render(paused, 44100 - 10000);
  live.insert(live.end(), rest.begin(), rest.end());
  EXPECT_EQ(0, maxDifference(live, 0, whole, 0, whole.size()));
  EXPECT_EQ(44100 + 5000, paused.frames());
  EXPECT_EQ(44100, paused.playedFrames());
}

// --from=LINE:COL: the note written first at or after the place, where it
// first sounds; a macro's notes stand at its call as well as in its definition.
TEST(PlayEngine, TheTickOfAPlaceInTheSource) {
  const std::string song =
      ".TRACK 0 Tune\n"                       // line 1
      ".CHANNEL 0\n"                          // 2
      "riff=e f g\n"                          // 3: e at column 6
      ".CHANNEL 1 Lead\n"                     // 4
      "t120 o4 l4 c d (riff) [2 a b ] > c\n"  // 5: c 12, d 14, (riff) 16, a 26, b 28, c 34
      ".CHANNEL 2 Bass\n"                     // 6
      "o2 l1 r c\n";                          // 7: r 7, c 9
  struct Case {
    std::int64_t line, column;
    std::optional<std::int64_t> tick;
  } cases[] = {
      {1, 1, 96},    // before any note: the first written, the macro's e, sounds at its call
      {5, 1, 0},     // the lead's line: its c
      {5, 12, 0},    // on the c
      {5, 13, 48},   // just past it: the d
      {5, 16, 96},   // on the call: the macro's first note where it is called
      {5, 21, 96},   // on the call's closing parenthesis
      {3, 7, 144},   // inside the macro, past its e: its f
      {5, 27, 288},  // past the repeat's first a: its b, first played at 288
      {5, 34, 432},  // the last c
      {7, 1, 192},   // the bass: its rest is no note, its c comes after it
      {5, 35, 192},  // past the lead's last note: the bass's c, below it
      {8, 1, std::nullopt},
  };
  auto compiled = compile(song);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
    EXPECT_EQ(c.tick, FirstTickFrom(compiled, c.line, c.column));
  }
}

// The track's bars (|N/D, |N/D,P/Q): where each begins, and the bar and
// beat of a tick.
TEST(PlayEngine, BarsAsTheSongSetsThem) {
  struct Case {
    BarLength bars;
    std::int64_t bar, start;
    std::int64_t tick, barOf, beatOf;  // a tick in that bar, and its bar and beat
  } cases[] = {
      {{}, 1, 0, 50, 1, 2},                   // 4/4
      {{}, 3, 384, 384 + 150, 3, 4},          // 4/4, bar 3
      {{144, 144}, 2, 144, 144 + 100, 2, 3},  // 3/4
      {{144, 24}, 1, 0, 23, 1, 1},            // 6/8 with a pickup of an eighth
      {{144, 24}, 2, 24, 24 + 48, 2, 2},
      {{144, 24}, 4, 24 + 288, 24 + 288 + 143, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bar " + std::to_string(c.bar) + " of " + std::to_string(c.bars.ticks) + "," +
                 std::to_string(c.bars.first));
    EXPECT_EQ(c.start, BarStart(c.bars, c.bar));
    EXPECT_EQ(c.bar, BarOf(c.bars, c.start).bar);
    EXPECT_EQ(1, BarOf(c.bars, c.start).beat);
    EXPECT_EQ(c.barOf, BarOf(c.bars, c.tick).bar);
    EXPECT_EQ(c.beatOf, BarOf(c.bars, c.tick).beat);
  }
  // The song's bars reach the player: a song in 3/4 with a pickup of a quarter.
  auto song =
      compile(".TRACK 0 Waltz\n.CHANNEL 0\n|3/4,1/4\n.CHANNEL 1 Lead\nt120 o4 l4 c | d e f |\n");
  EXPECT_EQ(144, song->bars.ticks);
  EXPECT_EQ(48, song->bars.first);
}

TEST(PlayEngine, APlacePastTheEndHasEnded) {
  auto song = compile(kSong);
  EXPECT_TRUE(Prepare(song, 100 * kBar).ended);
  EXPECT_FALSE(Prepare(song, 2 * kBar).ended);
}

}  // namespace
}  // namespace sonabrix::play
