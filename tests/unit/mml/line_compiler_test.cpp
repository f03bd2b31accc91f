// The MML line compiler: each row compiles one data line into channel 1 of a
// fresh track and checks the bytes the line wrote and every message.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace sonabrix::test {
namespace {

const char* const kIgnore4 = "Channel 1 [Channel001]: Ignoring 4 (52)\n";

TEST(LineCompiler, NotesAndAccidentals) {
  const MmlRow rows[] = {
      {"cdefgab", "10 30 30 30 50 30 60 30 80 30 a0 30 c0 30"},
      {"CDEFGAB", "10 30 30 30 50 30 60 30 80 30 a0 30 c0 30"},
      {"c#4 c+4", "20 30 20 30"},
      // Sharps and flats never change the octave: b+ is the C and c- the B of the same octave.
      {"c# d# e# f# g# a# b#", "20 30 40 30 60 30 70 30 90 30 b0 30 10 30"},
      {"c- d- e- f- g- a- b-", "c0 30 20 30 40 30 50 30 70 30 90 30 b0 30"},
      {"c#8.", "20 24"},
      {"c-.", "c0 48"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, LengthsDotsAndRests) {
  const MmlRow rows[] = {
      {"c1 c4 c3 c7 c16 c192", "10 c0 10 30 10 40 10 1b 10 0c 10 01"},
      {"c4. c4.. c16... c.", "10 48 10 54 10 16 10 48"},
      {"c1 c2..", "10 c0 10 a8"},
      {"r r1 R8.", "00 30 00 c0 00 24"},
      // The number must follow the note directly.
      {"c 4", "10 30", kIgnore4},
  };
  CheckMml(rows);
}

TEST(LineCompiler, DefaultLength) {
  const MmlRow rows[] = {
      {"l8 c L4. d l e", "10 18 30 48 50 48"},
      {"l16.. c", "10 15"},
      // The blank ends L, which keeps the default; the 8 is left over.
      {"L 8 c", "10 30", "Channel 1 [Channel001]: Ignoring 8 (56)\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, ZeroLengthsAreWrittenWithAMessage) {
  const MmlRow rows[] = {
      {"c0", "10 00", "Invalid Length?\n"},
      {"r0", "00 00", "Invalid Length?\n"},
      {"c0.", "10 00", "Invalid Length?\n"},
      {"c193", "10 00", "Invalid Length?\n"},
      {"l0 c d", "10 00 30 00", "Invalid Length?\nInvalid Length?\n"},
      // The number saturates, so the note lasts 0 ticks.
      {"c99999999999", "10 00", "Invalid Length?\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, LengthsBeyondAByteAreWrittenWithAWarning) {
  const MmlRow rows[] = {
      {"c1.", "10 20", "Warning: Length 288 Ticks Does Not Fit In A Byte\n"},
      {"l1.. r", "00 50", "Warning: Length 336 Ticks Does Not Fit In A Byte\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, TimeBaseNotes) {
  const MmlRow rows[] = {
      {"^D12 c4", "d0 0c 13"},
      {"^D12 b#4", "d0 0c 13"},
      // 16 units fit; the code counts units less one.
      {"^D12 c1 r8 c16", "d0 0c 1f 01 10"},
      {"^D4 c4 ^D0 c4", "d0 04 1b d0 00 10 30"},
      // The code never borrows into the note nibble.
      {"^D12 c0", "d0 0c 1f", "Invalid Length?\n"},
      {"^D12 c5", "d0 0c 12", "Warning: Length 38 Ticks Does Not Fit Time Base 12\n"},
      {"^D6 c1", "d0 06 1f", "Warning: Length 192 Ticks Does Not Fit Time Base 6\n"},
      {"^D15 c16", "d0 0f 1f", "Warning: Length 12 Ticks Does Not Fit Time Base 15\n"},
      {"^D12 c1.", "d0 0c 17", "Warning: Length 288 Ticks Does Not Fit Time Base 12\n"},
  };
  CheckMml(rows);
}

// Bar lines write no byte; a bar length is N/D of a whole note, a whole
// number of ticks from one to sixteen whole notes, the first bar's after a comma.
TEST(LineCompiler, BarLines) {
  const MmlRow rows[] = {
      {"c | d |", "10 30 30 30"},
      {"|3/4 c2. | |6/8,1/8 c8", "10 90 10 18"},
      {"|16/1 |1/192", ""},
      {"|3/5 c", "10 30", "Error: Bad Bar Length [3/5]\n"},
      {"|4 c", "10 30", "Error: Bad Bar Length [4]\n"},
      {"|4/ c", "10 30", "Error: Bad Bar Length [4/]\n"},
      {"|0/4", "", "Error: Bad Bar Length [0/4]\n"},
      {"|17/1", "", "Error: Bad Bar Length [17/1]\n"},
      {"|3/4,x", "", "Error: Bad Bar Length [,]\nChannel 1 [Channel001]: Ignoring x (120)\n"},
      {"|3/4,1/7", "", "Error: Bad Bar Length [1/7]\n"},
  };
  CheckMml(rows);
}

// The track's bars are those of its first bar length, in whichever channel.
TEST(LineCompiler, TheTracksBars) {
  struct Row {
    const char* song;
    int ticks, first;
  };
  const Row rows[] = {
      {".TRACK\n.CHANNEL 1\nc |\n", 192, 192},
      {".TRACK\n.CHANNEL 0\n|3/4,1/4\n.CHANNEL 1\n|2/4\n", 144, 48},
      {".TRACK\n.CHANNEL 2\nc |7/8 c |5/4\n", 168, 168},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.song);
    ReadSong read(row.song);
    const song::Track& track = *read.ctx->song.MMLTracks.at(0);
    EXPECT_EQ(track.bars.ticks, row.ticks);
    EXPECT_EQ(track.bars.first, row.first);
  }
  // --permissive reads a bar line as before: an ignored character.
  const SongRun old = RunSong(".TRACK\n.CHANNEL 1\nc |\n", {"-s", "--permissive"});
  EXPECT_EQ(old.out, "Channel 1 [Channel001]: Ignoring | (124)\n");
  EXPECT_EQ(old.status, 0);
}

TEST(LineCompiler, Octaves) {
  const MmlRow rows[] = {
      {"o1 O7 > <", "d1 d7 d8 d9", "Warning: Octave 8 Out Of Range [1-7]\n"},
      {"o 5", "d5"},
      {"O0", "", "Error: Octave 0: Out Of Range [1-7]\n"},
      {"o8", "", "Error: Octave 8: Out Of Range [1-7]\n"},
      {"o", "", "Error: Octave 0: Out Of Range [1-7]\n"},
      {"o -3", "", "Error: Octave -3: Out Of Range [1-7]\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, TiesReturnsSectionsAndRepeats) {
  const MmlRow rows[] = {
      {"c&c", "10 30 da 10 30"},
      {"'{}]", "f1 e2 e1 e4", "Warning: Repeat End Without A Start\n"},
      {"[3 c ]", "e3 03 10 30 e4"},
      {"[", "e3 00", "Warning: Repeat Not Closed\n"},
      {"[0 [255", "e3 00 e3 ff", "Warning: Repeat Not Closed\nWarning: Repeat Not Closed\n"},
      {"[300 ]", "e3 02 e4", "Invalid repeat count: forcing to 2\n"},
      {"[-1 ]", "e3 02 e4", "Invalid repeat count: forcing to 2\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, Panning) {
  const MmlRow rows[] = {
      {"p8,4 P0,15", "dd 84 dd 0f"},
      {"P16,3", "dd f3", "Pan Left out of range. Forcing to 15\n"},
      {"P3,16", "dd 3f", "Pan Right out of range. Forcing to 15\n"},
      {"P-1,-1", "dd ff",
       "Pan Left out of range. Forcing to 15\nPan Right out of range. Forcing to 15\n"},
      {"P8 4", "dd 84", "Bad Pan Value: No Comma!\n"},
      {"P8", "dd 80", "Bad Pan Value: No Comma!\n"},
      // The blank given back ends nothing: the right value reads up to the comma.
      {"P 8 , 4", "dd 80",
       "Bad Pan Value: No Comma!\n"
       "Channel 1 [Channel001]: Ignoring , (44)\n"
       "Channel 1 [Channel001]: Ignoring 4 (52)\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, RatioTempoAndVolume) {
  const char* const q = "On/Off ratio (Q): Invalid Value. Forcing to 8\n";
  const MmlRow rows[] = {
      {"q1 Q8", "de 01 de 08"},
      {"Q0", "de 08", q},
      {"Q9", "de 08", q},
      {"T35 t255", "db 23 db ff"},
      {"T34", "", "Error: Tempo 34: Out Of Range [35-255]\n"},
      {"T256", "", "Error: Tempo 256: Out Of Range [35-255]\n"},
      {"t", "", "Error: Tempo 0: Out Of Range [35-255]\n"},
      {"v0 V31 V 12 v", "dc 00 dc 1f dc 0c dc 00"},
      {"V32", "", "Error: Volume 32: Out Of Range [0-31]\n"},
      {"V-1", "", "Error: Volume -1: Out Of Range [0-31]\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, TempoIsRefusedInSubTracks) {
  const char* const refused = "Error: Tempos Not Allowed In Sub-Tracks\n";
  const MmlRow rows[] = {
      {"t120 c", "10 30", refused},
      // The number is consumed whatever its value.
      {"T300", "", refused},
  };
  CheckMml(rows, {.subTrack = true});
}

TEST(LineCompiler, CommentsBlanksAndIgnoredCharacters) {
  const MmlRow rows[] = {
      {"c4 ; comment d", "10 30"},
      {"c;d", "10 30"},
      {"c\t d", "10 30 30 30"},
      // Bytes above 127 are white space; 0xFF reads as the end of input.
      {"c\x80"
       "d",
       "10 30 30 30"},
      {"c \xff"
       "d",
       "10 30", "Warning: Byte $FF Ends The Line\n"},
      {"c\xff"
       "4",
       "10 30"},  // taken as the note's accidental: nothing is lost
      {"x", "", "Channel 1 [Channel001]: Ignoring x (120)\n"},
      {"1,", "",
       "Channel 1 [Channel001]: Ignoring 1 (49)\nChannel 1 [Channel001]: Ignoring , (44)\n"},
  };
  CheckMml(rows);
}

TEST(LineCompiler, TracesWithVerbose) {
  struct Traced {
    const char* mml;
    const char* trace;
  };
  const Traced rows[] = {
      {"o5", "Octave 5"},         {"<", "Octave Down"},
      {">", "Octave Up"},         {"&", "Tie"},
      {"'", "Return From Call"},  {"{", "Start Section"},
      {"}", "Return To Section"}, {"]", "Repeat End"},
      {"[3", "Repeat: 3 times"},  {"[300", "Repeat: 2 times"},
      {"p8,4", "Pan: 8, 4"},      {"q7", "On/Off Ratio 7/8"},
      {"t120", "Tempo 120"},      {"t120", "SetTempo: Tempo Now 120"},
      {"v5", "Volume 5"},         {"l8", "Setting Default Length To 24 (Ticks)"},
      {"r", "Rest: 00, 48"},      {"c8", "Note 10, Ticks 24"},
      {"c8", "Note Length: 24"},  {"/x/", "Start Jump"},
  };
  for (const Traced& row : rows) {
    SCOPED_TRACE(row.mml);
    auto lines = Lines(CompileMml(row.mml, {.verbose = true}).messages);
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.trace), lines.end());
  }
}

// The whole trace of one line, in the order the loop prints it.
TEST(LineCompiler, TraceOfANote) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 1\nc8.\n", {"-s", "-v"});
  std::string nul(1, '\0');
  std::string expected =
      "[c8.]\n"
      "[c8.]\n"
      "At (c)[8.]\n"
      "*mmlChar = c (99)\n"
      "Length (8)[.]\n"
      "Length (" +
      nul +
      ")[]\n"
      "Ticks: 36\n"
      "Note 10, Ticks 36\n"
      "bufer[] @ 3 of 3\n"
      "Note Length: 36\n"
      "buffer[] @ 3 of 3\n"
      "-mmlChar = " +
      nul +
      " (0)\n"
      ":mmlChar = " +
      nul +
      " (0)\n"
      "Adding Channel 1 End (Track000}\n";
  auto at = run.out.find("[c8.]\n");
  ASSERT_NE(at, std::string::npos) << run.out;
  auto end = run.out.find("Adding Channel 1 End");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(expected, run.out.substr(at, run.out.find('\n', end) + 1 - at));
}

}  // namespace
}  // namespace sonabrix::test
