/*
 * Writes small byte streams for a song's channels into an in-memory image and checks what the
 * player makes of them: how many frames they last and which voice each chip channel has at a given
 * tick. Each stream goes through ItemStream to an Image, FindTrack picks the track from it, and
 * then either PreviewFrames gives the length or a Player is stepped tick by tick. A tick is
 * startTick, then reading voices, then endTick, and startTick returns false once the song is over.
 * Streams name channels from 1, while voice() counts chip channels from 0.
 */
#include "preview/player.h"

#include <gtest/gtest.h>

#include "item_stream.h"
#include "preview/preview.h"

namespace sonabrix::preview {
namespace {

using test::ItemStream;

// Half a second at 44,100 frames a second. Other tempos scale it by 120 / tempo, so 150 gives
// 22050 * 120 / 150 = 17640 and 35 gives 75600.
constexpr std::int64_t kQuarter = 22050;  // 48 ticks at tempo 120
// A frame limit far beyond these songs, so that PreviewFrames returns their own length and not the
// limit.
constexpr std::int64_t kLong = 1'000'000'000;

// Channel 1 alone, written last so that nothing follows its bytes.
Image channelOne(std::initializer_list<int> bytes) {
  ItemStream s;
  // The track table has to come before the stream: one case leaves out the end byte and relies on
  // the image stopping right after its last note byte.
  s.trackTable({1}).secondPage().label("C1").bytes(bytes);
  return s.image();
}

std::int64_t framesOf(const Image& image) {
  // ASSERT_TRUE cannot be used in a function that returns a value, so a missing track is reported
  // here and -1, which no case expects, is returned.
  auto track = FindTrack(image, "", 0);
  EXPECT_TRUE(track);
  return track ? PreviewFrames(image, *track, "", kLong) : -1;
}

// The voice of one chip channel during each tick, until every channel has ended.
std::vector<Voice> voicesOf(const Image& image, int chipChannel, int maxTicks = 1000) {
  auto track = FindTrack(image, "", 0);
  std::vector<Voice> out;
  if (!track) return out;
  Player player(image, *track, "");
  // The size is tested before startTick, so with maxTicks 1 exactly one tick is started. The limit
  // also ends the loop for a stream that never ends by itself.
  while (static_cast<int>(out.size()) < maxTicks && player.startTick()) {
    out.push_back(player.voice(chipChannel));
    player.endTick();
  }
  return out;
}

// The voice once the first note of chip channel 0 sounds.
Voice firstNote(std::initializer_list<int> bytes) {
  // One tick is enough, so the streams given here need no end byte. If no tick starts, the default
  // Voice is returned.
  auto voices = voicesOf(channelOne(bytes), 0, 1);
  return voices.empty() ? Voice{} : voices[0];
}

struct TimingCase {
  const char* what;
  // An initializer_list does not own its bytes. They live as long as the cases array whose braces
  // hold them, so a copy of the list must not outlast that array.
  std::initializer_list<int> bytes;
  std::int64_t frames;
};

TEST(PreviewPlayer, PlaysEachStreamForItsLength) {
  // With time base 12 a note's low four bits are its length code: code 3 is 4 * 12 = 48 ticks, a
  // quarter, and code 15 is 16 * 12 = 192 ticks, four quarters. The nested repeats play 2 * 3 = 6
  // notes of 12 ticks, each a quarter of a quarter. In the operand case the 0xA0 after 0xED is an
  // operand; taken for a note it would use the next byte as its length and change the total.
  const TimingCase cases[] = {
      {"a quarter at the first tempo, 120", {0xA0, 0x30, 0xFF}, kQuarter},
      {"tempo 150", {0xDB, 150, 0xA0, 0x30, 0xFF}, 17640},
      {"a rest at tempo 35", {0xDB, 35, 0x00, 0x30, 0xFF}, 75600},
      {"time base 12, code 3: 4 units", {0xD0, 12, 0xA3, 0xFF}, kQuarter},
      {"code 15 is 16 units; time base 0 goes back to length bytes",
       {0xD0, 12, 0xAF, 0xD0, 0, 0xA0, 0x30, 0xFF},
       5 * kQuarter},
      {"repeat 2 plays the body twice", {0xE3, 2, 0xA0, 0x30, 0xE4, 0xFF}, 2 * kQuarter},
      {"repeat 0 plays it once", {0xE3, 0, 0xA0, 0x30, 0xE4, 0xFF}, kQuarter},
      {"nested repeats multiply",
       {0xE3, 2, 0xE3, 3, 0xA0, 0x0C, 0xE4, 0xE4, 0xFF},
       6 * kQuarter / 4},
      {"a tie takes no time", {0xA0, 0x18, 0xDA, 0xA0, 0x18, 0xFF}, kQuarter},
      {"commands that take no time take their operands",
       {0xE6, 5, 0xE2, 0xE1, 0xED, 0xA0, 0xF9, 0x00, 0xA0, 0x30, 0xFF},
       kQuarter},
      {"a note of no length takes no time", {0xA0, 0x00, 0xA0, 0x30, 0xFF}, kQuarter},
      {"an unknown byte ends the channel", {0xA0, 0x30, 0xFA, 0xA0, 0x30, 0xFF}, kQuarter},
      {"so does the end of the written bytes", {0xA0, 0x30, 0xA0}, kQuarter},
      {"a return with no call ends the channel", {0xF1, 0xA0, 0x30, 0xFF}, 0},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(framesOf(channelOne(c.bytes)), c.frames);
  }
}

TEST(PreviewPlayer, ChannelsCallTheSharedPreambleAndTheTempoIsTheSongs) {
  ItemStream s;
  // The 0xFF after the return is reached only if the return does not go back to the caller;
  // channel 1 would then end without its note.
  s.label("C0").bytes({0xD5, 0xDC, 20, 0xDB, 150, 0xF1, 0xFF});
  s.label("C1").bytes({0xF0}).ref("C0").bytes({0xA0, 0x30, 0xFF});
  // Channel 2 sets no tempo of its own and still follows 150.
  s.label("C2").bytes({0xA0, 0x30, 0xFF});
  s.trackTable({1, 2});
  const Image image = s.image();
  // The longest channel sets the length, so if channel 2 had stayed at tempo 120 the result would
  // be 22050.
  EXPECT_EQ(framesOf(image), 17640);
  const auto voices = voicesOf(image, 0);
  ASSERT_FALSE(voices.empty());
  EXPECT_EQ(voices[0].divider, 0x07F);  // octave 5's A
  EXPECT_EQ(voices[0].volume, 20);
}

struct PitchCase {
  const char* what;
  std::initializer_list<int> bytes;
  int divider;
};

TEST(PreviewPlayer, PitchFollowsOctaveTranspositionAndDetune) {
  // Dividers run against the pitch: an octave up halves 0x0FE (254) to 0x07F (127), and detune +5
  // gives 254 - 5 = 0x0F9. Relative operands are signed bytes, so the 0xF4 after 0xF3 means -12
  // and is not the transpose-all command. Octave 1's C is 0xD5C (3420); two octaves lower would
  // need 13680, hence the limit of 4095.
  const PitchCase cases[] = {
      {"octave 4's A", {0xD4, 0xA0, 0x30}, 0x0FE},
      {"before any octave command: 4", {0xA0, 0x30}, 0x0FE},
      {"octave 1's C", {0xD1, 0x10, 0x30}, 0xD5C},
      {"octave 7's B", {0xD7, 0xC0, 0x30}, 0x01C},
      {"octave up", {0xD4, 0xD8, 0xA0, 0x30}, 0x07F},
      {"octave down", {0xD5, 0xD9, 0xA0, 0x30}, 0x0FE},
      {"transpose +12", {0xF2, 12, 0xD4, 0xA0, 0x30}, 0x07F},
      {"transpose -12 relative to +12", {0xF2, 12, 0xF3, 0xF4, 0xD4, 0xA0, 0x30}, 0x0FE},
      {"transpose absolute replaces", {0xF2, 12, 0xF2, 0, 0xD4, 0xA0, 0x30}, 0x0FE},
      {"transpose +1: A sharp", {0xF2, 1, 0xD4, 0xA0, 0x30}, 0x0F0},
      {"detune +5 raises the pitch: 5 off the divider", {0xEC, 5, 0xD4, 0xA0, 0x30}, 0x0F9},
      {"detune -5 lowers it", {0xEC, 0xFB, 0xD4, 0xA0, 0x30}, 0x103},
      {"the divider stays within 12 bits", {0xD1, 0xD9, 0xD9, 0x10, 0x30}, 4095},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(firstNote(c.bytes).divider, c.divider);
  }
}

TEST(PreviewPlayer, TransposeAllReachesEveryChannel) {
  ItemStream s;
  s.label("C1").bytes({0xF4, 12, 0xA0, 0x30, 0xFF});
  s.label("C2").bytes({0xA0, 0x30, 0xFF});
  s.trackTable({1, 2});
  // Chip channel 1 is channel 2, read in the very first tick: the command in channel 1 must
  // already count for a note that starts in the same tick.
  const auto voices = voicesOf(s.image(), 1, 1);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].divider, 0x07F);
}

TEST(PreviewPlayer, VolumeAndPanning) {
  Voice v = firstNote({0xA0, 0x30});
  EXPECT_EQ(v.volume, 31);
  EXPECT_EQ(v.panLeft, 15);
  EXPECT_EQ(v.panRight, 15);
  EXPECT_EQ(firstNote({0xDC, 27, 0xA0, 0x30}).volume, 27);
  // 0xDF adds a signed byte to the volume and the sum is held within 0 to 31: 30 + 5 stops at 31,
  // 3 - 5 stops at 0, and 20 - 2 is 18.
  EXPECT_EQ(firstNote({0xDC, 30, 0xDF, 5, 0xA0, 0x30}).volume, 31);
  EXPECT_EQ(firstNote({0xDC, 3, 0xDF, 0xFB, 0xA0, 0x30}).volume, 0);
  EXPECT_EQ(firstNote({0xDC, 20, 0xDF, 0xFE, 0xA0, 0x30}).volume, 18);
  // The high four bits are the left side and the low four the right, so 0xF3 is 15 and 3.
  v = firstNote({0xDD, 0xF3, 0xA0, 0x30});
  EXPECT_EQ(v.panLeft, 15);
  EXPECT_EQ(v.panRight, 3);
}

int ticksOn(std::initializer_list<int> bytes) {
  int on = 0;
  for (const Voice& v : voicesOf(channelOne(bytes), 0)) on += v.on;
  return on;
}

TEST(PreviewPlayer, OnOffRatioTieAndRest) {
  EXPECT_EQ(ticksOn({0xA0, 0x30, 0xFF}), 48);
  // The ratio counts eighths of the note: 48 * 4 / 8 = 24 ticks and 48 * 7 / 8 = 42. One eighth of
  // a single tick rounds down to 0, which is why a short note needs a minimum of one tick.
  EXPECT_EQ(ticksOn({0xDE, 4, 0xA0, 0x30, 0xFF}), 24);
  EXPECT_EQ(ticksOn({0xDE, 7, 0xA0, 0x30, 0xFF}), 42);
  // A tied note sounds its whole length, and the next its share.
  EXPECT_EQ(ticksOn({0xDE, 4, 0xA0, 0x30, 0xDA, 0xC0, 0x30, 0xFF}), 72);
  // A short note still sounds for a tick.
  EXPECT_EQ(ticksOn({0xDE, 1, 0xA0, 0x01, 0xFF}), 1);
  EXPECT_EQ(ticksOn({0x00, 0x30, 0xFF}), 0);
  const auto voices = voicesOf(channelOne({0xDE, 4, 0xA0, 0x30, 0xDA, 0xC0, 0x30, 0xFF}), 0);
  ASSERT_EQ(voices.size(), 96u);
  // Tick 47 is the last of the tied note, which would have gone off at tick 24 without the tie.
  // The second note starts at 48 and sounds 24 ticks, so 72 is its first silent one.
  EXPECT_TRUE(voices[47].on);
  EXPECT_TRUE(voices[48].on);
  EXPECT_EQ(voices[48].divider, 0x0E2);  // B
  EXPECT_FALSE(voices[72].on);
}

TEST(PreviewPlayer, WaveformsComeFromTheWaveTable) {
  ItemStream s;
  s.label("WAVE_TAB").label("w0");
  for (int k = 0; k < 32; ++k) s.bytes({1});
  s.label("w1");
  for (int k = 0; k < 32; ++k) s.bytes({k});
  // The table holds two references although N_WAVES says 3, which leaves waveform 2 without an
  // entry. w0 is flat and w1 a ramp, so sample 5 tells them apart: 1 or 5.
  s.equate("WAVE_BASE", "\t\t=\t\tw0\n").ref("w0").ref("w1").equate("N_WAVES", "\t\t\t=\t\t3\n");
  s.label("C1").bytes({0xA0, 0x30, 0xE5, 1, 0xA0, 0x30, 0xE5, 2, 0xA0, 0x30, 0xFF});
  s.trackTable({1});
  const auto voices = voicesOf(s.image(), 0);
  // Three notes of 48 ticks; selecting a waveform takes no time, so the notes begin at ticks 0, 48
  // and 96.
  ASSERT_EQ(voices.size(), 144u);
  EXPECT_EQ(voices[0].wave[5], 1);   // before any selection: the first entry
  EXPECT_EQ(voices[48].wave[5], 5);  // waveform 1: the second entry
  EXPECT_EQ(voices[96].wave[5], 5);  // waveform 2 has no entry: the choice stays
}

TEST(PreviewPlayer, ASongWithoutWaveformsPlaysASine) {
  const Voice v = firstNote({0xA0, 0x30});
  // One period over 32 samples around 16: the top, 31, a quarter of the way through and the
  // bottom, 0, at three quarters.
  EXPECT_EQ(v.wave[0], 16);
  EXPECT_EQ(v.wave[8], 31);
  EXPECT_EQ(v.wave[16], 16);
  EXPECT_EQ(v.wave[24], 0);
}

TEST(PreviewPlayer, ModeOnePlaysNoiseInChannelsFiveAndSix) {
  ItemStream s;
  for (int n : {1, 5, 6}) s.label("C" + std::to_string(n)).bytes({0xF8, 1, 0xA0, 0x30, 0xFF});
  s.trackTable({1, 5, 6});
  const Image image = s.image();
  EXPECT_FALSE(voicesOf(image, 0, 1).at(0).noise);
  const Voice five = voicesOf(image, 4, 1).at(0);
  EXPECT_TRUE(five.noise);
  // Divider 254: the noise is clocked every 64 × 4 chip clocks.
  EXPECT_EQ(five.noiseField, 27);
  EXPECT_TRUE(voicesOf(image, 5, 1).at(0).noise);
}

struct LoopCase {
  const char* what;
  std::initializer_list<int> one, two;  // channel streams; "L" labels their start
  // Empty when the song does not loop; otherwise the frame at which the fade begins, kFadeSamples
  // before the end.
  std::optional<std::int64_t> fadeStart;
  std::int64_t frames;
};

TEST(PreviewPlayer, TheFirstLoopPlaysOnceMoreThenFades) {
  // The fade begins one further pass after every channel has looped or ended. In the third case
  // channel 1 ends after 3 quarters while channel 2 loops each quarter, so one more pass makes 4.
  // In the second, both are through after 2 quarters and the longer loop adds 2.
  const LoopCase cases[] = {
      {"one channel looping one note",
       {0xA0, 0x30, 0xEF},
       {},
       2 * kQuarter,
       2 * kQuarter + kFadeSamples},
      {"the longer loop decides",
       {0xA0, 0x30, 0xEF},
       {0xA0, 0x30, 0xA0, 0x30, 0xEF},
       4 * kQuarter,
       4 * kQuarter + kFadeSamples},
      {"a channel that ends counts as through",
       {0xA0, 0x30, 0xA0, 0x30, 0xA0, 0x30, 0xFF},
       {0xA0, 0x30, 0xEF},
       4 * kQuarter,
       4 * kQuarter + kFadeSamples},
      {"no loop: the song ends with its channels",
       {0xA0, 0x30, 0xFF},
       {0xA0, 0x60, 0xFF},
       std::nullopt,
       2 * kQuarter},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    ItemStream s;
    // A jump command written last takes a reference to its own stream's start.
    auto stream = [&](const std::string& name, std::initializer_list<int> bytes) {
      s.label(name);
      for (int b : bytes) {
        s.bytes({b});
        // The byte is compared by value alone, so a length or operand of 0xEF in a case would gain
        // a reference too and shift the stream.
        if (b == 0xEF) s.ref(name);
      }
    };
    stream("C1", c.one);
    if (c.two.size()) stream("C2", c.two);
    if (c.two.size())
      s.trackTable({1, 2});
    else
      s.trackTable({1});
    const Image image = s.image();
    auto track = FindTrack(image, "", 0);
    ASSERT_TRUE(track);
    Player player(image, *track, "");
    while (player.startTick() && !player.fadeStart()) player.endTick();
    // The stepping stops at the tick where the fade's start becomes known, or at the end of the
    // song, where it is still empty.
    EXPECT_EQ(player.fadeStart(), c.fadeStart);
    EXPECT_EQ(PreviewFrames(image, *track, "", kLong), c.frames);
    // Each case is longer than 1000 frames, so here the limit decides the result.
    EXPECT_EQ(PreviewFrames(image, *track, "", 1000), 1000);
  }
}

TEST(PreviewPlayer, ForwardJumpsSkipAndSpinningChannelsEnd) {
  ItemStream s;
  // A jump to a later address is not a loop: it sets no fade, and the note it passes over adds no
  // time.
  s.label("C1").bytes({0xEF}).ref("ahead").bytes({0xA0, 0x30}).label("ahead");
  s.bytes({0xA0, 0x30, 0xFF});
  // This jump leads to itself and no time passes in between. The player has to end the channel, or
  // startTick would never return.
  s.label("C2").label("spin").bytes({0xEF}).ref("spin");
  s.trackTable({1, 2});
  const Image image = s.image();
  auto track = FindTrack(image, "", 0);
  ASSERT_TRUE(track);
  Player player(image, *track, "");
  ASSERT_TRUE(player.startTick());
  EXPECT_FALSE(player.fadeStart());
  EXPECT_FALSE(player.voice(1).on);
  EXPECT_EQ(PreviewFrames(image, *track, "", kLong), kQuarter);
}

TEST(PreviewPlayer, FindsTracksByPlaceInTheIndex) {
  ItemStream s;
  s.label("C1").bytes({0xFF}).label("C3").bytes({0xFF}).label("C6").bytes({0xFF});
  s.label("A").bytes({0x01}).ref("C1");
  // Bit n - 1 of the first byte stands for channel n: 0x04 is channel 3 and 0x20 is channel 6,
  // which leaves 0x80 as the mark of a sub-track. The references follow in channel order.
  s.label("B").bytes({0xA4}).ref("C3").ref("C6");  // a sub-track with channels 3 and 6
  s.label("TRACK_IX").ref("A").ref("B");
  const Image image = s.image();
  auto b = FindTrack(image, "", 1);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->streams.size(), 2u);
  EXPECT_EQ(b->streams[0].channel, 3);
  EXPECT_EQ(b->streams[0].address, *image.value("C3"));
  EXPECT_EQ(b->streams[1].channel, 6);
  EXPECT_EQ(b->streams[1].address, *image.value("C6"));
  // The index has two entries, so 2 is the first place past its end.
  EXPECT_FALSE(FindTrack(image, "", 2));
  EXPECT_FALSE(FindTrack(image, "", -1));
  EXPECT_FALSE(FindTrack(image, "x_", 0));
}

}  // namespace
}  // namespace sonabrix::preview
