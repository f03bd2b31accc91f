// Percussion data lines: drum notes, items and their bytes, and the refusals.
#include <gtest/gtest.h>

#include <map>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// The bytes of every entry that holds items, by entry number; each entry's
// closing F0 is checked and left out.
std::map<int, std::string> Entries(const std::string& page) {
  std::map<int, std::string> entries;
  for (int e = 0; e < 12; ++e) {
    char label[16];
    std::snprintf(label, sizeof label, "perc%03d", e);
    std::string bytes = EntryBytes(page, label);
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "F0") != 0) {
      entries[e] = "<unterminated: " + bytes + ">";
      continue;
    }
    bytes.erase(bytes.size() - 2);
    if (!bytes.empty()) bytes.pop_back();
    if (!bytes.empty()) entries[e] = bytes;
  }
  return entries;
}

struct PercCase {
  const char* data;  // the data lines of the table
  std::map<int, std::string> entries;
  const char* messages;
};
void PrintTo(const PercCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.data); }

class PercLines : public ::testing::TestWithParam<PercCase> {};

TEST_P(PercLines, FillTheEntries) {
  const PercCase& c = GetParam();
  SongRun run = RunSong(std::string(".PERC\n") + c.data, {"-s", "--permissive"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Entries(run.page()), c.entries);
  EXPECT_EQ(run.out, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, PercLines,
    ::testing::Values(
        PercCase{"C: T300 E2\n", {{3, "B1 2C C0 02"}}, "Warning: Envelope 2 Is Not Defined\n"},
        PercCase{
            "C: T5000\n", {{3, "B3 88"}}, "Drum Tone Out Of Range: 5000. Truncating to 12 bits\n"},
        // Values kept to a byte; a noise byte from $B0 up would read as a marker.
        PercCase{"C: T4095 N300 E256 W257\n",
                 {{3, "BF FF 2C C0 00 E0 01"}},
                 "Warning: Value 300 Is Written As $2C\nWarning: Value 256 Is Written As "
                 "$00\nWarning: Value 257 Is Written As $01\nWarning: Envelope 0 Is Not "
                 "Defined\nWarning: Waveform 1 Is Not Defined\n"},
        PercCase{"C: N175 N176\n", {{3, "AF B0"}}, "Warning: Value 176 Is Written As $B0\n"},
        PercCase{"C: N240\n", {{3, "F0"}}, "Warning: Value 240 Is Written As $F0\n"},
        PercCase{"D: N12\n", {{5, "0C"}}, ""}, PercCase{"D: P15,0\n", {{5, "D0 F0"}}, ""},
        PercCase{"D: P8\n", {{5, "D0 80"}}, ""}, PercCase{"D: P8 , 4\n", {{5, "D0 84"}}, ""},
        PercCase{"D: P3 4\n", {{5, "D0 34"}}, "Bad Pan Value: No Comma!\n"},
        PercCase{"D: P-1,16\n",
                 {{5, "D0 FF"}},
                 "Pan Left out of range. Forcing to 15\nPan Right out of range. Forcing to 15\n"},
        PercCase{"c: t1 e2 n3 w4 p1,2\n",
                 {{3, "B0 01 C0 02 03 E0 04 D0 12"}},
                 "Warning: Envelope 2 Is Not Defined\nWarning: Waveform 4 Is Not Defined\n"},
        // Drum notes count from A; accidentals wrap.
        PercCase{"A-: N1\nB#: N2\nC-: N3\nE#: N4\nF-: N5\nG: N6\n",
                 {{11, "01"}, {3, "02"}, {2, "03"}, {8, "04"}, {7, "05"}, {10, "06"}},
                 ""},
        PercCase{"E: W1\n", {{7, "E0 01"}}, "Warning: Waveform 1 Is Not Defined\n"},
        // Lines without a drum note take the entry after the highest one chosen.
        PercCase{"N1\nN2\n", {{1, "01"}, {2, "02"}}, ""},
        PercCase{"D: N1\nB: N2\nT300 W2\n",
                 {{5, "01"}, {2, "02"}, {6, "B1 2C E0 02"}},
                 "Warning: Waveform 2 Is Not Defined\n"},
        // The character ending an item's digits is consumed.
        PercCase{"C: T300E2\n", {{3, "B1 2C"}}, "Unrecognized Percussion Character (2)\n"},
        PercCase{"C: E W2\n", {{3, "E0 02"}}, "Warning: Waveform 2 Is Not Defined\n"},
        PercCase{"C: ; E1 X\n",
                 {{3, "C0 01"}},
                 "Unrecognized Percussion Character (;)\nUnrecognized Percussion Character (X)\n"
                 "Warning: Envelope 1 Is Not Defined\n"},
        // A missing colon is reported and the line goes on.
        PercCase{"C N1\n", {{3, "01"}}, "Error :Missing ':'\n"},
        PercCase{"C\nD: N1\n", {{5, "01"}}, "Error :Missing ':'\n"},
        PercCase{"C# N1\n", {{4, "01"}}, "Error :Missing ':'\n"},
        PercCase{"C#x\n", {}, "Error :Missing ':'\nUnrecognized Percussion Character (x)\n"},
        PercCase{"C#\nC#: N5\n", {{4, "05"}}, ""},
        PercCase{"C#\xff N1\n", {{4, "01"}}, "Error :Missing ':'\n"}));

TEST(PercLines, AnEntryKeepsEightyItems) {
  std::string line = "C:", bytes;
  for (int k = 0; k < 80; ++k) line += " N1";
  for (int k = 0; k < 80; ++k) bytes += k ? " 01" : "01";
  SongRun run = RunSong(".PERC\n" + line + " N2\n", {"-s", "--permissive"});
  EXPECT_EQ(Entries(run.page())[3], bytes);
  EXPECT_EQ(run.out, "Drum Table Entry 3 Full\n");
}

TEST(PercLines, ASecondTableAddsToTheFirst) {
  SongRun run = RunSong(".PERC kit\nC: N1\n.PERC other\nD: N2\n", {"-s", "--permissive"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Entries(run.page()), (std::map<int, std::string>{{3, "01"}, {5, "02"}}));
  EXPECT_EQ(run.out, "Error: Already Have Drum Table!\n");
}

struct RefusalCase {
  const char* data;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.data); }

class PercRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The refusal ends the table; the section pass reports it again, skips the
// failing line and the rest of the block, and the file fails.
TEST_P(PercRefusal, FailsTheFile) {
  const RefusalCase& c = GetParam();
  SongRun run = RunSong(std::string(".PERC\n") + c.data + "N9\n", {"-s", "--permissive"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, std::string(c.message) +
                         "Error Processing Percussion Data\n"
                         "Error Processing Percussion Data\n"
                         "Missing Section Marker : Ignoring line\n"
                         "Missing Section Marker : Ignoring line\n"
                         "Error Processing File [song.mml]\n"
                         "Error Processing file song.mml\n");
}

INSTANTIATE_TEST_SUITE_P(Instruments, PercRefusal,
                         ::testing::Values(RefusalCase{"G#: N1\nN2\n", "Error: Too many drums!\n"},
                                           RefusalCase{"C: N1\nC: N2\n",
                                                       "Error: Drum Note already in use!\n"}));

}  // namespace
}  // namespace sonabrix::test
