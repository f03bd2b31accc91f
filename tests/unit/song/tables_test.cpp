// The tempo constant, the track entries with their channel masks, and the
// track index table.
#include <gtest/gtest.h>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// The entry of one track: its label, mask byte and references, as tokens.
std::string Entry(const std::string& page, const std::string& track) {
  // The newline in front and the dashes behind the name make the match exact: a search for A does
  // not stop at a track whose name merely begins with A.
  const std::string begin = "\n;--------Begin " + track + "--------\n";
  auto at = page.find(begin);
  // npos plus the marker's length would wrap round to a small offset, and text from the top of the
  // page would be compared instead.
  if (at == std::string::npos) return "no entry";
  // The text runs on to the end of the page, so a song with a second track would bring that
  // track's entry along; the songs below have one track.
  return Streams(page.substr(at + begin.size()));
}

// Blocks are named in the order they are read but referenced in the order of their channel
// numbers, so shuffled blocks tell the two apart.
TEST(TrackTables, EntriesListChannels1To6InNumberOrder) {
  struct Row {
    const char* song;
    const char* track;
    const char* entry;
  };
  // Channel n sets bit n - 1 of the mask, and a sub-track adds 80. In the first row channels 4, 1
  // and 2 become Channel001, Channel002 and Channel003: the mask is 08 + 01 + 02 = 0b, and channel
  // 1's Channel002 leads the list. In the second, 80 + 20 + 01 gives a1.
  const Row rows[] = {
      {".TRACK\n.CHANNEL 4\n.CHANNEL 1\n.CHANNEL 2\n", "Track000",
       "Track000: 0b LOW(Channel002) HIGH(Channel002) LOW(Channel003) HIGH(Channel003) "
       "LOW(Channel001) HIGH(Channel001)"},
      {".SUBTRACK\n.CHANNEL 6\n.CHANNEL 1\n", "SubTr000",
       "SubTr000: a1 LOW(Channel002) HIGH(Channel002) LOW(Channel001) HIGH(Channel001)"},
      {".TRACK\n.CHANNEL 1\n.CHANNEL 2\n.CHANNEL 3\n.CHANNEL 4\n.CHANNEL 5\n.CHANNEL 6\n",
       "Track000",
       "Track000: 3f LOW(Channel001) HIGH(Channel001) LOW(Channel002) HIGH(Channel002) "
       "LOW(Channel003) HIGH(Channel003) LOW(Channel004) HIGH(Channel004) LOW(Channel005) "
       "HIGH(Channel005) LOW(Channel006) HIGH(Channel006)"},
      // Tracks without channel blocks, or with only a channel 0 block.
      {".TRACK\n", "Track000", "Track000: 00"},
      {".SUBTRACK\n", "SubTr000", "SubTr000: 80"},
      {".TRACK\n.CHANNEL 0\nc\n", "Track000", "Track000: 00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    EXPECT_EQ(row.entry, Entry(RunSong(row.song).files["song.asm"], row.track));
  }
}

TEST(TrackTables, WholeTablesAtTheEndOfThePage) {
  SongRun run = RunSong(".TRACK A\n.CHANNEL 2\nt120\n.SUBTRACK B\n.TRACK C\n");
  const std::string& page = run.files["song.asm"];
  EXPECT_NE(std::string::npos, page.find("\nTEMPO:\t\t\t=\t\t$0078\n"));
  // Compared as one piece, the tail also fixes the order: entries as in the source, the sub-track
  // among the tracks, then the index, and nothing after it.
  const std::string tail =
      "\n;--------Begin A--------\n"
      "A:\n\t\t.db\t\t$02\n\t\t.db\t\tLOW(Channel001)\n\t\t.db\t\tHIGH(Channel001)\n"
      ";--------End A--------\n"
      "\n;--------Begin B--------\n"
      "B:\n\t\t.db\t\t$80\n"
      ";--------End B--------\n"
      "\n;--------Begin C--------\n"
      "C:\n\t\t.db\t\t$00\n"
      ";--------End C--------\n"
      "\n;-----------Track Index Table------------\n"
      "TRACK_IX:\n"
      "\t\t.db\t\tLOW(A)\n\t\t.db\t\tHIGH(A)\n"
      "\t\t.db\t\tLOW(B)\n\t\t.db\t\tHIGH(B)\n"
      "\t\t.db\t\tLOW(C)\n\t\t.db\t\tHIGH(C)\n"
      ";-----------End Track Index Table--------\n";
  // The sizes are unsigned: with a page shorter than the tail the difference would wrap and substr
  // would throw.
  ASSERT_GE(page.size(), tail.size());
  EXPECT_EQ(tail, page.substr(page.size() - tail.size()));
}

TEST(TrackTables, PrefixOnLabelsAndReferencesNotOnComments) {
  SongRun run = RunSong(".TRACK A\n.CHANNEL 1\n", {"-s", "-h=tune"});
  const std::string& page = run.files["song.asm"];
  // A text that spans a line break ties the bare comment to the prefixed label right under it.
  for (const char* text :
       {"\ntune_TEMPO:\t\t\t=\t\t$0000\n", "\n;--------Begin A--------\ntune_A:\n",
        "\t\t.db\t\tLOW(tune_Channel001)\n", ";--------End A--------\n",
        "\ntune_TRACK_IX:\n\t\t.db\t\tLOW(tune_A)\n"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(std::string::npos, page.find(text));
  }
}

TEST(TempoRule, LastChannelTempoOverTracksInListAndNumberOrder) {
  struct Row {
    const char* song;
    const char* tempo;
  };
  // The values are in hex: 150 is $0096. In the fourth row channel 1's t100 is read last, but
  // channel 3 comes later by number, so 200 ($00c8) stands.
  const Row rows[] = {
      {".TRACK\n.CHANNEL 1\n", "$0000"},
      {".TRACK\n.CHANNEL 1\nt120\n.TRACK\n.CHANNEL 1\nt150\n", "$0096"},
      // Channel 0 of the last track beats channel 3 of the first.
      {".TRACK\n.CHANNEL 3\nt200\n.TRACK\n.CHANNEL 0\nt100\n", "$0064"},
      // Within a track the channel numbers decide, not the order of the blocks.
      {".TRACK\n.CHANNEL 3\nt200\n.CHANNEL 1\nt100\n", "$00c8"},
      // The last tempo command of a channel counts.
      {".TRACK\n.CHANNEL 1\nt100 t255\n", "$00ff"},
      // Sub-tracks take no part (their tempo commands are refused anyway).
      {".TRACK\n.CHANNEL 1\nt120\n.SUBTRACK\n.CHANNEL 1\nt150\n", "$0078"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    SongRun run = RunSong(row.song, {"-s", "--permissive"});  // a refused tempo is an error
    EXPECT_NE(std::string::npos,
              run.files["song.asm"].find(std::string("\nTEMPO:\t\t\t=\t\t") + row.tempo + "\n"));
  }
}

TEST(TempoRule, NoTrackNoTempoLine) {
  SongRun run = RunSong(".ENVELOPE\n");
  // The checks for absent text would pass on an empty page too, so the run has to succeed first.
  ASSERT_EQ(0, run.status) << run.out;
  const std::string& page = run.files["song.asm"];
  EXPECT_EQ(std::string::npos, page.find("TEMPO"));
  EXPECT_NE(std::string::npos, page.find("\n;-----------Track Index Table------------\nTRACK_IX:\n"
                                         ";-----------End Track Index Table--------\n"));
  EXPECT_EQ(std::string::npos, run.files["sngInit.c"].find("Set Tempo"));
}

TEST(TempoRule, TracesAfterEachChannelLookedAt) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 1\nt120\n.SUBTRACK\n.CHANNEL 1\n.TRACK\n", {"-s", "-v"});
  std::vector<std::string> dump, gen;
  // Sorting the lines by prefix keeps the test independent of how the two traces are interleaved.
  for (const std::string& line : Lines(run.out)) {
    if (line.rfind("dumpTempo: ", 0) == 0) dump.push_back(line);
    if (line.rfind("genSetTempo: ", 0) == 0) gen.push_back(line);
  }
  // The first track's channel 0 gives 0 and its channel 1 gives 120; the last track's channel 0
  // has no tempo and leaves 120 standing. The sub-track adds no line.
  EXPECT_EQ((std::vector<std::string>{"dumpTempo: Tempo Is 0", "dumpTempo: Tempo Is 120",
                                      "dumpTempo: Tempo Is 120"}),
            dump);
  EXPECT_EQ((std::vector<std::string>{"genSetTempo: Tempo Is 0", "genSetTempo: Tempo Is 120",
                                      "genSetTempo: Tempo Is 120"}),
            gen);
}

}  // namespace
}  // namespace sonabrix::test
