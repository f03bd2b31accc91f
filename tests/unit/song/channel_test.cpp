// Channel blocks: headers, channel 0's preamble, inheritance from channel 0,
// labels, calls of channel 0, end bytes, and the headers that are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace sonabrix::test {
namespace {

constexpr const char* kPreamble = "Channel000: d4 dd ff d0 00 dc 08 f1";

TEST(ChannelBlocks, StreamsOfATrack) {
  struct Row {
    const char* song;
    std::string streams;
  };
  const std::string call = " f0 LOW(Channel000) HIGH(Channel000)";
  const Row rows[] = {
      // The preamble comes before the first block; both streams call channel 0.
      {".TRACK\n.CHANNEL 3\nc\n.CHANNEL 1\nd\n", kPreamble + std::string(" Channel001:") + call +
                                                     " 10 30 ff Channel002:" + call + " 30 30 ff"},
      // A channel 0 block first: its name is dropped and no preamble is written.
      {".TRACK\n.CHANNEL 0 Setup\nc\n.CHANNEL 2\nd\n",
       "Channel000: 10 30 f1 ff Channel001:" + call + " 30 30 ff"},
      {".TRACK\n.CHANNEL 0\n", "Channel000: f1 ff"},
      // Blocks without data lines, also on the last line of the input.
      {".TRACK\n.CHANNEL 1\n.CHANNEL 2",
       kPreamble + std::string(" Channel001:") + call + " ff Channel002:" + call + " ff"},
      {".TRACK\n.CHANNEL lead 2\n", kPreamble + std::string(" lead:") + call + " ff"},
      // Label lines write their label wherever they stand in the stream.
      {".TRACK\n.CHANNEL 1\nc\n  loop:\nf\n",
       kPreamble + std::string(" Channel001:") + call + " 10 30 loop: 60 30 ff"},
      // Its notes are dropped (and warned about, in macro_test).
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    SongRun run = RunSong(row.song);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", run.out);
    EXPECT_EQ(row.streams, Streams(run.files["song.asm"]));
  }
}

TEST(ChannelBlocks, DefaultNamesAcrossTracks) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 1\n.TRACK\n.CHANNEL 1\n");
  EXPECT_EQ(
      "Channel000: d4 dd ff d0 00 dc 08 f1 Channel001: f0 LOW(Channel000) HIGH(Channel000) ff "
      "Channel002: d4 dd ff d0 00 dc 08 f1 Channel003: f0 LOW(Channel002) HIGH(Channel002) ff",
      Streams(run.files["song.asm"]));
}

TEST(ChannelBlocks, ChannelsStartFromChannel0) {
  struct Row {
    const char* song;
    const char* streams;
  };
  const Row rows[] = {
      // L in any channel also sets channel 0's default, which later channels copy.
      {".TRACK\n.CHANNEL 3\nl8 c\n.CHANNEL 1\nc\n",
       "Channel000: d4 dd ff d0 00 dc 08 f1 "
       "Channel001: f0 LOW(Channel000) HIGH(Channel000) 10 18 ff "
       "Channel002: f0 LOW(Channel000) HIGH(Channel000) 10 18 ff"},
      // Time base and default length of a channel 0 block carry over.
      {".TRACK\n.CHANNEL 0\nt150 ^D12 l8\n.CHANNEL 1\nc\n",
       "Channel000: db 96 d0 0c f1 ff Channel001: f0 LOW(Channel000) HIGH(Channel000) 11 ff"},
      // The octave, volume and panning commands only write bytes.
      {".TRACK\n.CHANNEL 0\no6 v20 p1,2\n.CHANNEL 1\nc\n",
       "Channel000: d6 dc 14 dd 12 f1 ff "
       "Channel001: f0 LOW(Channel000) HIGH(Channel000) 10 30 ff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    EXPECT_EQ(row.streams, Streams(RunSong(row.song).files["song.asm"]));
  }
}

// A refused header fails the track; the section pass then skips the header
// and the lines after it, and the file fails without tables.
TEST(ChannelBlocks, RefusedHeaders) {
  struct Row {
    const char* song;
    const char* reason;
    const char* streams;
    int skipped;  // lines reported as outside any section
  };
  const Row rows[] = {
      {".TRACK\n.CHANNEL lead\nc\n", "Error: Channel Number Out Of Range\n", "", 2},
      {".TRACK\n.CHANNEL 7\n", "Error: Channel Number Out Of Range\n", "", 1},
      {".TRACK\n.CHANNEL 10\n", "Error: Channel Number Out Of Range\n", "", 1},
      {".TRACK\n.CHANNEL 99999999999\n", "Error: Channel Number Out Of Range\n", "", 1},
      {".TRACK\n.CHANNEL 2\nc\n.CHANNEL 2\nd\n", "Error: Channel Already Exists. (2)\n",
       "Channel000: d4 dd ff d0 00 dc 08 f1 Channel001: f0 LOW(Channel000) HIGH(Channel000) 10 30 "
       "ff",
       2},
      // Channel 0 after the preamble, or after a block of channel 0, is refused like a
      // duplicate: its label has been written already.
      {".TRACK\n.CHANNEL 1\n.CHANNEL 0\nd\n", "Error: Channel Already Exists. (0)\n",
       "Channel000: d4 dd ff d0 00 dc 08 f1 Channel001: f0 LOW(Channel000) HIGH(Channel000) ff", 2},
      {".TRACK\n.CHANNEL 0\nc\n.CHANNEL 0\nd\n", "Error: Channel Already Exists. (0)\n",
       "Channel000: 10 30 f1 ff", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    SongRun run = RunSong(row.song);
    std::string expected = std::string(row.reason) +
                           "Error Parsing Track Line\n"
                           "Error Processing Channel Data\n"
                           "Error Parsing Track Section\n";
    for (int k = 0; k < row.skipped; ++k) expected += "Missing Section Marker : Ignoring line\n";
    expected += "Error Processing File [song.mml]\nError Processing file song.mml\n";
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(expected, run.out);
    EXPECT_EQ(row.streams, Streams(run.dropped["song.asm"]));
    EXPECT_TRUE(run.files.empty());
  }
}

TEST(ChannelBlocks, LaterTracksGoOnAfterARefusedHeader) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 9\nc\n.TRACK\n.CHANNEL 1\nd\n");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "Channel001: d4 dd ff d0 00 dc 08 f1 Channel002: f0 LOW(Channel001) HIGH(Channel001) 30 30 "
      "ff",
      Streams(run.dropped["song.asm"]));
}

TEST(ChannelBlocks, Traces) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 0\nc\n.CHANNEL lead 2\nd\n", {"-v"});
  auto lines = Lines(run.out);
  auto position = [&](const char* line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const char* inOrder[] = {
      "Processing Channel Section: [.CHANNEL 0]",
      "Adding Channel [(null)] 0",
      "Channel Section: Name [Channel000] No (0)",
      "Adding Channel 0 Return (Track000}",
      "Adding Channel 0 End (Track000}",
      "Processing Channel Section: [.CHANNEL lead 2]",
      "Adding Channel [lead] 2",
      "Channel Section: Name [lead] No (2)",
      "Adding Channel 2 End (Track000}",
  };
  for (std::size_t k = 0; k < std::size(inOrder); ++k) {
    SCOPED_TRACE(inOrder[k]);
    ASSERT_LT(position(inOrder[k]), static_cast<long>(lines.size()));
    if (k > 0) {
      EXPECT_LT(position(inOrder[k - 1]), position(inOrder[k]));
    }
  }
  // Under -s the section trace is left out, the other traces stay.
  lines = Lines(RunSong(".TRACK\n.CHANNEL 1\n", {"-s", "-v"}).out);
  EXPECT_EQ(lines.end(),
            std::find(lines.begin(), lines.end(), "Channel Section: Name [Channel001] No (1)"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Adding Channel [(null)] 1"));
}

}  // namespace
}  // namespace sonabrix::test
