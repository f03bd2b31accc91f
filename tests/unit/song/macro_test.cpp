// Macro lines, label lines, calls and jumps.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace sonabrix::test {
namespace {

const std::string k31(31, 'n');
const std::string k32 = k31 + "x";

TEST(Macros, Channel0BlockWithMacroLines) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 0\nt120\nA=cde\nfg\nB=ab\n");
  EXPECT_EQ("", run.out);
  EXPECT_EQ("Channel000: db 78 f1 ff A: 10 30 30 30 50 30 60 30 80 30 f1 ff B: a0 30 c0 30 f1 ff",
            Streams(run.files["song.asm"]));
}

// Each row is the channel 0 block of a track followed by a channel 1 block.
TEST(Macros, DefinitionsAndCalls) {
  struct Row {
    std::string channel0, channel1;
    std::string streams;  // after channel 0's label
    std::string messages;
  };
  const std::string c1 = " Channel001: f0 LOW(Channel000) HIGH(Channel000)";
  const Row rows[] = {
      {"A=c\nB=(A)d", "(B) (A)",
       "f1 ff A: 10 30 f1 ff B: f0 LOW(A) HIGH(A) 30 30 f1 ff" + c1 +
           " f0 LOW(B) HIGH(B) f0 LOW(A) HIGH(A) ff",
       ""},
      // A body may call itself; calls are not checked for cycles.
      {"A=c(A)", "", "f1 ff A: 10 30 f0 LOW(A) HIGH(A) f1 ff" + c1 + " ff", ""},
      {k31 + "=c", "(" + k31 + ")",
       "f1 ff " + k31 + ": 10 30 f1 ff" + c1 + " f0 LOW(" + k31 + ") HIGH(" + k31 + ") ff", ""},
      // The 32nd character is read and lost; the rest is compiled as MML.
      {k32 + "=c", "(" + k32 + ")", "f1 ff f1 ff" + c1 + " ff",
       "Macro Name Too Long\nError: Macro Name Too Long\n"
       "Channel 1 [Channel001]: Ignoring ) (41)\n"},
      // A rejected macro line leaves the bytes that closed the stream before it.
      {"A=c\nA=d\ne", "(A)", "f1 ff A: 10 30 f1 ff 50 30 f1 ff" + c1 + " f0 LOW(A) HIGH(A) ff",
       "Macro A already defined! (ignoring)\n"},
      {"A = cde\nc", "(A)", "f1 ff 10 30 f1 ff" + c1 + " ff",
       "Error In Macro Line\nCan't Locate Macro [A]\n"},
      {"=cde", "", "f1 ff f1 ff" + c1 + " ff", "Error: Empty Macro Name\n"},
      {"  =cde", "", "f1 ff f1 ff" + c1 + " ff", "Error: Empty Macro Name\n"},
      {"#=c", "", "f1 ff f1 ff" + c1 + " ff", "Error In Macro Line\n"},
      {"", "()", "f1 ff" + c1 + " ff", "Error: Empty Macro Name\n"},
      // Calls are looked up, by exact name, among the macros defined before them.
      {"(A)\nA=c", "(a) c", "f1 ff A: 10 30 f1 ff" + c1 + " 10 30 ff",
       "Can't Locate Macro [A]\nNote: Macro [A] Is Defined Later, At Line 4\n"
       "Can't Locate Macro [a]\nNote: Did You Mean [A]?\n"},
      {"Intro=c", "(intro)", "f1 ff Intro: 10 30 f1 ff" + c1 + " ff",
       "Can't Locate Macro [intro]\nNote: Did You Mean [Intro]?\n"},
      // The blank ends the name and is lost.
      {"A=c", "( x) c", "f1 ff A: 10 30 f1 ff" + c1 + " 10 30 ff",
       "Macro Call Missing ')'\n"
       "Channel 1 [Channel001]: Ignoring x (120)\n"
       "Channel 1 [Channel001]: Ignoring ) (41)\n"},
      {"A=c", "(A", "f1 ff A: 10 30 f1 ff" + c1 + " ff", "Macro Call Missing ')'\n"},
      {"A=c", "(A c", "f1 ff A: 10 30 f1 ff" + c1 + " 10 30 ff", "Macro Call Missing ')'\n"},
      {"A=c", "(", "f1 ff A: 10 30 f1 ff" + c1 + " ff", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.channel0 + " / " + row.channel1);
    SongRun run =
        RunSong(".TRACK\n.CHANNEL 0\n" + row.channel0 + "\n.CHANNEL 1\n" + row.channel1 + "\n",
                {"-s", "--permissive"});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(row.messages, run.out);
    std::string streams = Streams(run.files["song.asm"]);
    const std::string head = "Channel000: ";
    ASSERT_EQ(0u, streams.rfind(head, 0)) << streams;
    EXPECT_EQ(row.streams, streams.substr(head.size()));
  }
}

TEST(Macros, OnlyInChannel0) {
  Compiled got = CompileMml("A=cde", {.channel = 3});
  EXPECT_EQ("", got.bytes);
  EXPECT_EQ("Error: Macros must be in Channel 0\n", got.messages);
}

TEST(Macros, ListLastsForTheFileAndStartsEmptyForTheNext) {
  SongRun run = RunFiles({{"a.mml", ".TRACK\n.CHANNEL 0\nM=c\n.TRACK\n.CHANNEL 1\n(M)\n"},
                          {"b.mml", ".TRACK\n.CHANNEL 1\n(M)\n.TRACK\n.CHANNEL 0\nM=d\n"}},
                         {"-s", "--permissive", "a.mml", "b.mml"});
  EXPECT_EQ("Can't Locate Macro [M]\nNote: Macro [M] Is Defined Later, At Line 6\n", run.out);
  EXPECT_EQ(
      "Channel000: f1 ff M: 10 30 f1 ff Channel001: d4 dd ff d0 00 dc 08 f1 "
      "Channel002: f0 LOW(Channel001) HIGH(Channel001) f0 LOW(M) HIGH(M) ff",
      Streams(run.files["a.asm"]));
  EXPECT_EQ(
      "Channel003: d4 dd ff d0 00 dc 08 f1 Channel004: f0 LOW(Channel003) HIGH(Channel003) ff "
      "Channel005: f1 ff M: 30 30 f1 ff",
      Streams(run.files["b.asm"]));
}

TEST(Labels, LinesAndJumps) {
  struct Row {
    std::string mml, bytes;
    std::string messages = "";
  };
  const Row rows[] = {
      {"loop: c d e", "loop:", "Warning: Line Read As Label [loop]: Its Notes Are Not Played\n"},
      {"loop: ; a comment is no music", "loop:"},
      {"c\n\tloop:\nd\n/loop/", "10 30 loop: 30 30 ef LOW(loop) HIGH(loop)"},
      // The label is the text before the colon, whatever it holds.
      {"  two words:x=y", "two words:",
       "Warning: Line Read As Label [two words]: Its Notes Are Not Played\n"
       "Warning: Label [two words] Is Not A Valid Assembler Name\n"},
      // The whole line is searched, comments included.
      {"c ; see: below", "c ; see:",
       "Warning: Line Read As Label [c ; see]: Its Notes Are Not Played\n"
       "Warning: Label [c ; see] Is Not A Valid Assembler Name\n"},
      {"c ; a=b", "", "Error In Macro Line\n"},
      // Jumps are not looked up; the label checks at the end of the file
      // warn about a jump to a label nothing defines.
      {"/later/", "ef LOW(later) HIGH(later)", "Warning: Reference To Undefined Label [later]\n"},
      {"//", "ef LOW() HIGH()", "Warning: Reference To Undefined Label []\n"},
      {"/" + k31 + "/", "ef LOW(" + k31 + ") HIGH(" + k31 + ")",
       "Warning: Reference To Undefined Label [" + k31 + "]\n"},
      // After the 32nd character the '/' opens another jump, which the line's end stops.
      {"/" + k32 + "/", "", "Error: Label Too Long\n"},
      {"/lp c", "10 30", "Jump Call Missing '/'\n"},
      {"/", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mml);
    Compiled got = CompileMml(row.mml);
    EXPECT_EQ(row.bytes, got.bytes);
    EXPECT_EQ(row.messages, got.messages);
  }
}

TEST(Labels, PrefixAppliesToLabelsJumpsMacrosAndCalls) {
  SongRun run =
      RunSong(".TRACK\n.CHANNEL 0\nA=c\n.CHANNEL 1\ntop:\n(A) /top/\n", {"-s", "-h=tune"});
  const std::string& page = run.files["song.asm"];
  for (const char* line :
       {"\ntune_A:\n", "\ntune_top:\n", "\t\t.db\t\tLOW(tune_A)\n", "\t\t.db\t\tHIGH(tune_top)\n",
        "\ntune_Channel000:\n", "\t\t.db\t\tLOW(tune_Channel000)\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(std::string::npos, page.find(line));
  }
  EXPECT_EQ(std::string::npos, page.find("LOW(A)"));
}

TEST(Macros, Traces) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 0\nAB=c\nAB=d\n", {"-s", "-v"});
  auto lines = Lines(run.out);
  // The first line of a block is echoed twice: as read, and by the block.
  const std::vector<std::string> expected{
      "[AB=c]",
      "[AB=c]",
      "Adding Channel 0 Return (Track000}",
      "Macro: Ending Channel Data (Track000)",
      "PML: ch = 65 (A)",
      "PML:work->[AB]",
      "ch = = (61)",
      "PML: FindMacro returned (nil)",
      "Adding Macro [AB]",
      "AddMac: Name At 0x1 [AB]",
      "PML: addMacro returned 0x1",
  };
  auto at = std::find(lines.begin(), lines.end(), "[AB=c]");
  ASSERT_GE(std::distance(at, lines.end()), static_cast<long>(expected.size()));
  EXPECT_EQ(expected, std::vector<std::string>(at, at + static_cast<long>(expected.size())));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PML:Post"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PML: FindMacro returned 0x1"));
}

}  // namespace
}  // namespace sonabrix::test
