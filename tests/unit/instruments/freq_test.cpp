// The step grammar of ADSR data lines, seen in the bytes of the envelope's entry.
#include <gtest/gtest.h>

#include "support/support.h"

namespace sonabrix::test {
namespace {

struct StepCase {
  const char* data;  // the data lines of the envelope
  const char* bytes;
  const char* messages;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.data); }

class AdsrSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(AdsrSteps, GiveTheEntryBytes) {
  const StepCase& c = GetParam();
  // Rows with errors: the bytes are those written under --permissive.
  SongRun run = RunSong(std::string(".ENVELOPE\n.ADSR 0 env\n") + c.data, {"-s", "--permissive"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(EntryBytes(run.page(), "env"), c.bytes);
  EXPECT_EQ(run.out, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, AdsrSteps,
    ::testing::Values(
        StepCase{"R5 L10 D1,2\n", "FB 05 00 FC 0A 00 01 02 00 FF", ""},
        StepCase{"R5\nL10\n D1 , 2\n", "FB 05 00 FC 0A 00 01 02 00 FF", ""},
        StepCase{"L10 R5\n", "FB 05 00 FC 0A 00 FF", ""},
        StepCase{"r1 l2 d3 4\n", "FB 01 00 FC 02 00 03 04 00 FF", ""},
        StepCase{"L -1 D300,256 D1,+2\n", "FC FF FF 2C 00 01 01 02 00 FF",
                 "Warning: Value 300 Is Written As $2C\n"},
        // Values the entry keeps in fewer bits, and times it would read as a marker or its end.
        StepCase{"R65535 L-32768 D255,1 D251,1 D252,1 D250,1\n",
                 "FB FF FF FC 00 80 FF 01 00 FB 01 00 FC 01 00 FA 01 00 FF",
                 "Warning: Value 255 Is Written As $FF\nWarning: Value 251 Is Written As "
                 "$FB\nWarning: Value 252 Is Written As $FC\n"},
        StepCase{
            "R65536 L-32769 D1,70000\n", "FB 00 00 FC FF 7F 01 70 11 FF",
            "Warning: Value 65536 Is Written As $0000\nWarning: Value -32769 Is Written As $7FFF\n"
            "Warning: Value 70000 Is Written As $1170\n"},
        StepCase{"D1,1 L5 D2,-2\n", "01 01 00 FC 05 00 02 FE FF FF", ""},
        StepCase{"L1 L2\n", "FC 01 00 FC 02 00 FF", ""}, StepCase{"", "FF", ""},
        StepCase{"R7\n", "FB 07 00 FF", ""},
        // Operands missing at the end of the line: the step is dropped quietly.
        StepCase{"D5\n", "FF", ""}, StepCase{"D5,\n", "FF", ""}, StepCase{"R\nL \n", "FF", ""},
        StepCase{"D5,x\n", "FF",
                 "Missing Frequency Release Value (x)\nUnrecognized Frequency Character (x)\n"},
        StepCase{"D-1,2\n", "FF",
                 "Missing Frequency Release Value (-)\nUnrecognized Frequency Character (-)\n"
                 "Unrecognized Frequency Character (1)\nUnrecognized Frequency Character (,)\n"
                 "Unrecognized Frequency Character (2)\n"},
        StepCase{"LD5,2\n", "05 02 00 FF", "Missing Frequency Release Value (D)\n"},
        StepCase{"L10,D1,2\n", "FC 0A 00 01 02 00 FF", "Unrecognized Frequency Character (,)\n"},
        StepCase{"L1 ; D2,3 x\n", "FC 01 00 02 03 00 FF",
                 "Unrecognized Frequency Character (;)\nUnrecognized Frequency Character (x)\n"},
        // A second release is refused on any line; its value is read first.
        StepCase{"R1\nL2 R2\n", "FB 01 00 FC 02 00 FF", "Multiple Releases Not Allowed\n"},
        StepCase{"R1\nR x\n", "FB 01 00 FF",
                 "Missing Frequency Release Value (x)\nUnrecognized Frequency Character (x)\n"}));

TEST(AdsrSteps, FortyDecaysInARowKeepTheirOrderWithoutMarkers) {
  std::string data, bytes;
  for (int k = 1; k <= 40; ++k) {
    data += "D" + std::to_string(k) + "," + std::to_string(k + 100) + (k % 10 ? " " : "\n");
    char triple[16];
    std::snprintf(triple, sizeof triple, "%02X %02X 00 ", k, k + 100);
    bytes += triple;
  }
  SongRun run = RunSong(".ENVELOPE\n.ADSR 0 env\n" + data + "L3\n");
  EXPECT_EQ(EntryBytes(run.page(), "env"), bytes + "FC 03 00 FF");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace sonabrix::test
