// Track and sub-track headers: their number and name tokens, default names
// and numbers, and the counters that run on across the files of a run.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// The traces of the tracks and sub-tracks a run added, in order.
std::vector<std::string> Additions(const std::string& out) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(out))
    if (line.rfind("Adding Track ", 0) == 0 || line.rfind("Adding SubTrack ", 0) == 0)
      found.push_back(line);
  return found;
}

TEST(TrackHeader, NumberAndNameTokens) {
  struct Row {
    const char* header;
    const char* trace;
  };
  const Row rows[] = {
      {".TRACK", "Adding Track 0 [Track000]"},
      {".TRACK 3", "Adding Track 3 [Track000]"},
      {".TRACK Intro", "Adding Track 0 [Intro]"},
      {".TRACK 3 Intro", "Adding Track 3 [Intro]"},
      {".TRACK Intro 3", "Adding Track 3 [Intro]"},
      {".TRACK 3 4", "Adding Track 3 [4]"},
      {".TRACK 12abc", "Adding Track 12 [abc]"},
      {".TRACK abc12", "Adding Track 0 [abc12]"},
      {".TRACK -2 x", "Adding Track 0 [Track000]"},
      {".TRACK Intro 3 more words 9", "Adding Track 3 [Intro]"},
      {"  .track\t5\tname", "Adding Track 5 [name]"},
      {".Track7x", "Adding Track 7 [x]"},
      {".TRACKING", "Adding Track 0 [ING]"},
      {".TRACK 99999999999", "Adding Track 2147483647 [Track000]"},
      {".SUBTRACK", "Adding SubTrack 0 [SubTr000]"},
      {".SubTrack 2 Jingle", "Adding SubTrack 2 [Jingle]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    // Some names are no assembler's (an error): --permissive lets the file compile.
    SongRun run = RunSong(std::string(row.header) + "\n", {"-s", "-v", "--permissive"});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(std::vector<std::string>{row.trace}, Additions(run.out)) << run.out;
  }
}

TEST(TrackHeader, DefaultNamesAndNumbersCountSeparately) {
  SongRun run = RunSong(".TRACK\n.SUBTRACK\n.TRACK\n.TRACK 5\n.TRACK\n.SUBTRACK x\n.SUBTRACK\n",
                        {"-s", "-v"});
  const std::vector<std::string> expected{
      "Adding Track 0 [Track000]",    "Adding SubTrack 0 [SubTr000]", "Adding Track 1 [Track001]",
      "Adding Track 5 [Track002]",    "Adding Track 2 [Track003]",    "Adding SubTrack 1 [x]",
      "Adding SubTrack 2 [SubTr001]",
  };
  EXPECT_EQ(expected, Additions(run.out));
}

TEST(TrackHeader, CountersRunOnAcrossFiles) {
  SongRun run = RunFiles({{"a.mml", ".TRACK\n.TRACK\n.SUBTRACK\n.CHANNEL 1\n"},
                          {"b.mml", ".TRACK\n.SUBTRACK\n.CHANNEL 2\n"}},
                         {"-s", "-v", "a.mml", "b.mml"});
  ASSERT_EQ(0, run.status);
  const std::vector<std::string> expected{
      "Adding Track 0 [Track000]", "Adding Track 1 [Track001]",    "Adding SubTrack 0 [SubTr000]",
      "Adding Track 2 [Track002]", "Adding SubTrack 1 [SubTr001]",
  };
  EXPECT_EQ(expected, Additions(run.out));
  // Channel names come from one counter across tracks and files.
  EXPECT_EQ(
      "Channel005: d4 dd ff d0 00 dc 08 f1 Channel006: f0 LOW(Channel005) HIGH(Channel005) ff",
      Streams(run.files["b.asm"]));
  // Each file's list is its own: b.asm lists only b.mml's tracks.
  EXPECT_NE(std::string::npos, run.files["b.asm"].find("LOW(Track002)"));
  EXPECT_EQ(std::string::npos, run.files["b.asm"].find("Track001"));
}

TEST(TrackHeader, DefaultChannelMessageForEveryHeaderButTheFirst) {
  auto count = [](const SongRun& run) {
    auto lines = Lines(run.out);
    return std::count(lines.begin(), lines.end(), "Added Default Channel 0! (2)");
  };
  EXPECT_EQ(2, count(RunSong(".TRACK\n.SUBTRACK\n.TRACK\n", {})));
  EXPECT_EQ(0, count(RunSong(".TRACK\n.SUBTRACK\n.TRACK\n", {"-s"})));
  // The list starts empty for every file.
  EXPECT_EQ(2, count(RunFiles({{"a.mml", ".TRACK\n.TRACK\n"}, {"b.mml", ".TRACK\n.TRACK\n"}},
                              {"a.mml", "b.mml"})));
}

TEST(TrackHeader, DataLineAfterHeaderEndsTheTrack) {
  SongRun run = RunSong(".TRACK\nc d e\n.TRACK\n");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "Missing Section Marker : Ignoring line\n"
      "Error Processing File [song.mml]\n"
      "Error Processing file song.mml\n",
      run.out);
  EXPECT_EQ(0u, run.files.count("sngInit.c"));
}

}  // namespace
}  // namespace sonabrix::test
