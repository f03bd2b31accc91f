// The checks at the end of a file that a song plays as written: instruments
// chosen by number, drum mode and drums, repeats, octaves followed through the
// streams; and the channel lengths the same walk measures.
#include "observers/play_checks.h"

#include <gtest/gtest.h>

#include "support/support.h"

namespace sonabrix::observers {
namespace {

// Compiles the song with -s --locations; the messages without the count line
// and the failure that an error brings.
std::string Messages(const std::string& song) {
  std::string messages;
  for (const std::string& line : test::Lines(test::RunSong(song, {"-s", "--locations"}).out))
    if (line.rfind("song.mml: ", 0) != 0 && line != "Error Processing file song.mml")
      messages += line + "\n";
  return messages;
}

const std::string kTrack = ".TRACK 0 T\n";
// A warning, and an error: the song cannot play as written.
std::string W(const char* at, const std::string& text) {
  return std::string("song.mml:") + at + ": warning: " + text + "\n";
}
std::string E(const char* at, const std::string& text) {
  return std::string("song.mml:") + at + ": error: " + text + "\n";
}

TEST(PlayChecks, InstrumentsChosenByNumber) {
  const std::string use = kTrack + ".CHANNEL 1 a\n@1 @E1 ^ME1 ^PE1 c\n";
  const test::SongRow rows[] = {
      {"nothing defined", use,
       E("3:1", "Waveform 1 Is Not Defined") + E("3:4", "Envelope 1 Is Not Defined") +
           E("3:8", "Modulation Envelope 1 Is Not Defined") +
           E("3:13", "Pitch Envelope 1 Is Not Defined")},
      // Defined after they are used; the tables count what they list.
      {"two of each, after the use",
       use + ".WAVE\n 1\n.WAVE\n 2\n.ENVELOPE\n.ADSR\n.ADSR\n.MOD\n 1\n.MOD\n 2\n"
             ".PITCH\n 1\n.PITCH\n 2\n",
       ""},
      // Waveforms, modulation and pitch envelopes without data take no place;
      // every .ADSR block does.
      {"blocks without data",
       use + ".WAVE\n 1\n.WAVE\n.ENVELOPE\n.ADSR\n.MOD\n 1\n.MOD\n.PITCH\n.PITCH\n 1\n",
       E("3:1", "Waveform 1 Is Not Defined") + E("3:4", "Envelope 1 Is Not Defined") +
           E("3:8", "Modulation Envelope 1 Is Not Defined") +
           E("3:13", "Pitch Envelope 1 Is Not Defined")},
      // A forced value is checked as written.
      {"forced waveform", kTrack + ".CHANNEL 1 a\n@200\n.WAVE\n 1\n",
       "song.mml:3:1: error: Waveform: Bad value. Forcing to 1\n" +
           E("3:1", "Waveform 1 Is Not Defined")},
      // The drum table's envelope and waveform items choose by number too.
      {"drum items", ".PERC\nC: E1 W0\n.WAVE\n 1\n.ENVELOPE\n.ADSR\n",
       E("2:4", "Envelope 1 Is Not Defined")},
  };
  test::CheckSongs(rows, Messages);
}

TEST(PlayChecks, DrumMode) {
  const std::string kit = ".PERC\nC: N1\nC#: N2\n";
  const test::SongRow rows[] = {
      {"no drum table", kTrack + ".CHANNEL 6 d\n@M2 c d\n",
       E("3:1", "No Drum Table For Drum Mode")},
      {"empty drums, once each", kit + kTrack + ".CHANNEL 6 d\n@M2 [4 c d c+ d- r e ]\n",
       W("6:10", "Drum D Is Not Defined") + W("6:20", "Drum E Is Not Defined")},
      // Only notes played in mode 2 are drums.
      {"other modes", kit + kTrack + ".CHANNEL 6 d\nd @M1 d @M2 c @M0 d\n", ""},
      // A mode set in channel 0 holds in the channels that call it.
      {"mode from channel 0", kit + kTrack + ".CHANNEL 0\n@M2\n.CHANNEL 5 d\nc e\n",
       W("8:3", "Drum E Is Not Defined")},
      {"mode from a macro", kit + kTrack + ".CHANNEL 0\nkit=@M2 c\n.CHANNEL 5 d\n(kit) f\n",
       W("8:7", "Drum F Is Not Defined")},
  };
  test::CheckSongs(rows, Messages);
}

TEST(PlayChecks, Repeats) {
  const test::SongRow rows[] = {
      {"nested and closed", kTrack + ".CHANNEL 1 a\n[2 c [3 d ] ]\n", ""},
      {"not closed", kTrack + ".CHANNEL 1 a\n[4 c d\ne\n", E("3:1", "Repeat Not Closed")},
      {"end without a start", kTrack + ".CHANNEL 1 a\nc ] [2 d ] ]\n",
       E("3:3", "Repeat End Without A Start") + E("3:12", "Repeat End Without A Start")},
      // A macro line ends channel 0's stream: each is checked on its own.
      {"per stream", kTrack + ".CHANNEL 0\n[2 c\nm=d ]\n",
       E("3:1", "Repeat Not Closed") + E("4:5", "Repeat End Without A Start")},
  };
  test::CheckSongs(rows, Messages);
}

TEST(PlayChecks, Octaves) {
  const test::SongRow rows[] = {
      {"up past 7", kTrack + ".CHANNEL 1 a\no7 c > > c < <\n",
       E("3:6", "Octave 8 Out Of Range [1-7]")},
      {"down past 1", kTrack + ".CHANNEL 1 a\no1 c <\n", E("3:6", "Octave 0 Out Of Range [1-7]")},
      {"the edges", kTrack + ".CHANNEL 1 a\no1 c > < o7 c < > c\n", ""},
      // Channel 0's preamble sets octave 4.
      {"from the preamble", kTrack + ".CHANNEL 1 a\n> > > c > c\n",
       E("3:9", "Octave 8 Out Of Range [1-7]")},
      // A channel 0 block that sets no octave leaves it to the driver: not followed.
      {"unknown start", kTrack + ".CHANNEL 0\nl8\n.CHANNEL 1 a\n> > > > > > > > c\n", ""},
      {"set in channel 0", kTrack + ".CHANNEL 0\no6\n.CHANNEL 1 a\n> c > c\n",
       E("5:5", "Octave 8 Out Of Range [1-7]")},
      // Every pass of a repeat moves on from where the last one left.
      {"repeat count", kTrack + ".CHANNEL 1 a\no5 [2 > c ] o5 [3 > c ]\n",
       E("3:19", "Octave 8 Out Of Range [1-7]")},
      {"repeat that comes back", kTrack + ".CHANNEL 1 a\no7 [9 < c > ]\n", ""},
      // A macro moves the octave of its caller.
      {"macro's net change", kTrack + ".CHANNEL 0\nup=> c\n.CHANNEL 1 a\no4 (up) (up) (up) (up)\n",
       E("3:4", "Octave 8 Out Of Range [1-7]")},
      {"macro sets the octave", kTrack + ".CHANNEL 0\nhigh=o7 c\n.CHANNEL 1 a\no2 (high) > c\n",
       E("5:11", "Octave 8 Out Of Range [1-7]")},
      // A loop that climbs leaves the range on a later round.
      {"jump back", kTrack + ".CHANNEL 1 a\no5\nloop:\nc >\n/loop/\n",
       E("5:3", "Octave 8 Out Of Range [1-7]")},
      {"jump forward", kTrack + ".CHANNEL 1 a\no7 /on/ > c\non:\nc\n", ""},
      // Sections change no octave.
      {"sections", kTrack + ".CHANNEL 1 a\no7 { c } >\n", E("3:10", "Octave 8 Out Of Range [1-7]")},
      // What no channel plays is checked where it sets the octave itself.
      {"unused macro", kTrack + ".CHANNEL 0\nm=o7 > c\n", E("3:6", "Octave 8 Out Of Range [1-7]")},
  };
  test::CheckSongs(rows, Messages);
}

// The section pass over a song, then the checks over what it recorded.
std::vector<TrackLengths> LengthsOf(const std::string& song) {
  test::ReadSong read(song);
  EXPECT_TRUE(read.result);
  const front::FileContext& ctx = *read.ctx;
  return PlayChecks(ctx.streams, ctx.song, ctx.inst).lengths();
}

TEST(PlayChecks, ChannelLengths) {
  struct Length {
    const char* what;
    std::string data;  // channel 1's lines
    bool known;
    long long ticks;
    bool loops;
    long long loop;
  } rows[] = {
      {"notes and rests", "c4 d8 r16", true, 84, false, 0},
      {"repeats counted", "[3 e16 ] [2 [2 c8 ] ]", true, 36 + 96, false, 0},
      {"count 0 plays once", "[0 c4 ]", true, 48, false, 0},
      {"a jump back ends the count", "c4\nloop:\nd4 [2 e8 ]\n/loop/\nf1", true, 144, true, 96},
      {"labels on one place", "c4\nfirst:\nsecond:\nd4\n/second/", true, 96, true, 48},
      {"a jump to the channel's own label", "c4 d4 /a/", true, 96, true, 96},
      {"lengths as written", "c1. ^D12 c3", true, 32 + 60, false, 0},
      {"a return ends the channel", "c4 ' d4", true, 48, false, 0},
      {"a jump to nowhere", "c4 /nowhere/", false, 0, false, 0},
  };
  for (const Length& row : rows) {
    SCOPED_TRACE(row.what);
    auto lengths = LengthsOf(kTrack + ".CHANNEL 1 a\n" + row.data + "\n");
    ASSERT_EQ(1u, lengths.size());
    ASSERT_EQ(1u, lengths[0].channels.size());
    const ChannelLength& c = lengths[0].channels[0];
    EXPECT_EQ(row.known, c.known);
    if (!row.known) continue;
    EXPECT_EQ(row.ticks, c.ticks);
    EXPECT_EQ(row.loops, c.loops);
    EXPECT_EQ(row.loop, c.loop);
  }
}

TEST(PlayChecks, LengthsThroughChannel0AndMacros) {
  auto lengths = LengthsOf(kTrack + ".CHANNEL 0\nc4\nbar=d4 d4\n.CHANNEL 1 a\n(bar) (bar)\n" +
                           ".CHANNEL 3 b\n[4 (bar) ]\n");
  ASSERT_EQ(1u, lengths.size());
  ASSERT_EQ(2u, lengths[0].channels.size());
  EXPECT_EQ("a", lengths[0].channels[0].channel);
  EXPECT_EQ(48 + 192, lengths[0].channels[0].ticks);
  EXPECT_EQ(48 + 384, lengths[0].channels[1].ticks);
}

TEST(PlayChecks, TracksAgree) {
  auto ends = [](long long ticks) { return ChannelLength{"c", true, ticks, false, 0}; };
  auto loops = [](long long ticks, long long loop) {
    return ChannelLength{"c", true, ticks, true, loop};
  };
  struct Verdict {
    const char* what;
    std::vector<ChannelLength> channels;
    bool agree;
  } rows[] = {
      {"end together", {ends(768), ends(768)}, true},
      {"end apart", {ends(768), ends(720)}, false},
      {"loops that divide the longest", {loops(1536 + 96, 1536), loops(384 + 96, 384)}, true},
      {"the lead's loop is shorter", {loops(1104, 1104), loops(1536, 1536)}, false},
      {"loops that start apart", {loops(1536 + 96, 1536), loops(1536, 1536)}, false},
      {"one loops, one ends", {loops(768, 768), ends(768)}, false},
      {"one unknown", {ends(768), ChannelLength{"c", false, 0, false, 0}}, false},
  };
  for (const Verdict& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.agree, (TrackLengths{"t", row.channels}.agree()));
  }
}

}  // namespace
}  // namespace sonabrix::observers
