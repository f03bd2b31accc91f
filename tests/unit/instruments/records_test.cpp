// Instrument headers, default names and numbers, and the value lists of
// waveform, modulation and pitch data lines.
#include <gtest/gtest.h>

#include <climits>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// One header row: a whole song, and the name and number its last record must end up with.
struct HeaderCase {
  const char* song;
  const char* name;
  int number;
};
// GoogleTest finds this by argument-dependent lookup and uses it to label a failing row;
// PrintToString escapes tabs and newlines, so the song stays on one line.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.song); }

class HeaderTokens : public ::testing::TestWithParam<HeaderCase> {};

// The record is taken from the first kind that has one, in the order waves, freqs, modus, pitches,
// drum table. A row must therefore define a single kind: a song with both a wave and a pitch would
// have only its wave checked.
TEST_P(HeaderTokens, GiveNameAndNumber) {
  const HeaderCase& c = GetParam();
  ReadSong song(c.song);
  const auto& inst = song.inst();
  std::string name;
  // No row expects -2, so a song that yields no record fails here instead of passing as number 0.
  int number = -2;
  if (!inst.waves.empty()) {
    name = inst.waves.back().name;
    number = inst.waves.back().number;
  } else if (!inst.freqs.empty()) {
    name = inst.freqs.back().name;
    number = inst.freqs.back().number;
  } else if (!inst.modus.empty()) {
    name = inst.modus.back().name;
    number = inst.modus.back().number;
  } else if (!inst.pitches.empty()) {
    name = inst.pitches.back().name;
    number = inst.pitches.back().number;
  } else if (inst.DrumTable) {
    name = inst.DrumTable->name;
    number = inst.DrumTable->number;
  }
  EXPECT_EQ(name, c.name);
  EXPECT_EQ(number, c.number);
  // Even a header with unusable tokens, such as "-3 bass", must leave the section pass successful.
  EXPECT_TRUE(song.result);
}

// Digits end where a letter starts, so "3bass" splits into 3 and bass, while "bass3" is one name
// and the number falls back to 0. Once a number is taken, further digits serve as the name: "3 4"
// gives name 4. A character that fits neither ends the header, which is why "x-y 4" never reaches
// its 4. Letters glued to the keyword become the name (FORM, ULATION, USSION), and a number too
// large for an int stops at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Instruments, HeaderTokens,
    ::testing::Values(
        HeaderCase{".WAVE\n", "Wave000", 0}, HeaderCase{".WAVE 3 bass\n", "bass", 3},
        HeaderCase{".WAVE bass 3\n", "bass", 3}, HeaderCase{".WAVE 3bass\n", "bass", 3},
        HeaderCase{".WAVE 3 4\n", "4", 3}, HeaderCase{".WAVE bass3\n", "bass3", 0},
        HeaderCase{".WAVE -3 bass\n", "Wave000", 0},
        HeaderCase{".WAVE 3 bass, more 9\n", "bass", 3}, HeaderCase{".WAVE x-y 4\n", "x", 0},
        HeaderCase{".WAVEFORM 2\n", "FORM", 2}, HeaderCase{"  .wave\t7\tlead_1\n", "lead_1", 7},
        HeaderCase{".WAVE 99999999999 big\n", "big", INT_MAX},
        HeaderCase{".ENVELOPE\n.MODULATION 1\n", "ULATION", 1},
        HeaderCase{".ENVELOPE\n.adsr 2 soft\n", "soft", 2},
        HeaderCase{".ENVELOPE\n.Pitch\n", "Pitch000", 0},
        HeaderCase{".PERCUSSION 4\n", "USSION", 4}, HeaderCase{".PERC\n", "Perc000", 0}));

// Names and numbers are counted apart. Record b takes number 0 although a already holds it, and
// ".WAVE 7" takes the name Wave000 without using up a number, so the last record becomes Wave001
// with number 1.
TEST(Defaults, NumbersCountOnlyDefaultedRecords) {
  ReadSong song(".WAVE 0 a\n.WAVE b\n.WAVE 7\n.WAVE\n");
  const auto& waves = song.inst().waves;
  ASSERT_EQ(waves.size(), 4u);
  EXPECT_EQ(waves[0].name + "/" + std::to_string(waves[0].number), "a/0");
  EXPECT_EQ(waves[1].name + "/" + std::to_string(waves[1].number), "b/0");
  EXPECT_EQ(waves[2].name + "/" + std::to_string(waves[2].number), "Wave000/7");
  EXPECT_EQ(waves[3].name + "/" + std::to_string(waves[3].number), "Wave001/1");
}

// Two waves come before the first .ADSR, yet it still gets Freq000 and 0.
TEST(Defaults, EachKindHasItsOwnCounters) {
  ReadSong song(".WAVE\n.WAVE\n.ENVELOPE\n.ADSR\n.MOD\n.PITCH\n.PITCH\n");
  const auto& inst = song.inst();
  EXPECT_EQ(inst.waves.back().name, "Wave001");
  EXPECT_EQ(inst.freqs.back().name, "Freq000");
  EXPECT_EQ(inst.freqs.back().number, 0);
  EXPECT_EQ(inst.modus.back().name, "Mod000");
  EXPECT_EQ(inst.pitches.back().name, "Pitch001");
  EXPECT_EQ(inst.pitches.back().number, 1);
}

// The counters run on across the files of one run, in every table they name.
TEST(Defaults, RunOnAcrossTheFilesOfARun) {
  // Both files hold the same text, so differing labels can come only from the counters.
  const std::string song = ".WAVE\n1\n.ENVELOPE\n.ADSR\n.MOD\n1\n.PITCH\n1\n";
  const SongRun run = RunFiles({{"a.mml", song}, {"b.mml", song}}, {"-s", "a.mml", "b.mml"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string a = run.file("a.asm");
  const std::string b = run.file("b.asm");
  for (const char* line : {"Wave000:\t\t\t\t\t;0\n", "Freq000:\t\t\t\t\t;0\n",
                           "Mod000:\t\t\t\t\t;0\n", "Pitch000:\t\t\t\t; 0\n"})
    EXPECT_NE(a.find(line), std::string::npos) << line;
  for (const char* line : {"Wave001:\t\t\t\t\t;1\n", "Freq001:\t\t\t\t\t;1\n",
                           "Mod001:\t\t\t\t\t;1\n", "Pitch001:\t\t\t\t; 1\n"})
    EXPECT_NE(b.find(line), std::string::npos) << line;
  // The whole page is searched, not just the label lines, so a leftover reference to a name of the
  // first file fails too.
  for (const char* label : {"Wave000", "Freq000", "Mod000", "Pitch000"})
    EXPECT_EQ(b.find(label), std::string::npos) << label;
}

// The values are those held in the record, before they are narrowed to a byte for the page.
struct ListCase {
  const char* data;  // the data lines of one .MOD block
  std::vector<int> values;
  const char* messages;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.data); }

class ValueList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ValueList, ReadsValuesAndReportsTheRest) {
  const ListCase& c = GetParam();
  ReadSong song(std::string(".ENVELOPE\n.MOD\n") + c.data);
  ASSERT_EQ(song.inst().modus.size(), 1u);
  const auto& mod = song.inst().modus[0];
  // Only the first count elements are compared; what lies beyond them in data is not part of the
  // list.
  std::vector<int> values(mod.data.begin(), mod.data.begin() + mod.count);
  EXPECT_EQ(values, c.values);
  EXPECT_EQ(song.out(), c.messages);
  EXPECT_TRUE(song.result);
}

// A sign starts a new number, so "1-2+3" is three values, and a sign without digits reads as 0.
// One comma may follow a value; a leading or second one is reported. The record keeps 300 whole
// while the warning names its low byte: 300 is $12C, hence $2C. Both 128 and -128 warn with $80,
// whereas 127 and -127 pass silently.
INSTANTIATE_TEST_SUITE_P(
    Instruments, ValueList,
    ::testing::Values(
        ListCase{" 1  2\t3 \n", {1, 2, 3}, ""}, ListCase{"1 , 2,3\n", {1, 2, 3}, ""},
        ListCase{"1-2+3\n", {1, -2, 3}, ""},
        ListCase{"1,,2\n", {1, 2}, "Illegal Character , : Ignoring\n"},
        ListCase{"1,2,\n", {1, 2}, ""}, ListCase{",1\n", {1}, "Illegal Character , : Ignoring\n"},
        ListCase{"-\n", {0}, ""}, ListCase{"1 + 2\n", {1, 0, 2}, ""},
        ListCase{
            "1 ; x2\n", {1, 2}, "Illegal Character ; : Ignoring\nIllegal Character x : Ignoring\n"},
        ListCase{"300 -128\n128\n",
                 {300, -128, 128},
                 "Warning: Value 300 Is Written As $2C\nWarning: Value -128 Is Written As "
                 "$80\nWarning: Value 128 Is Written As $80\n"},
        ListCase{"127 -127\n", {127, -127}, ""}, ListCase{"1 2\n3\n", {1, 2, 3}, ""}));

// Gives count consecutive numbers, each followed by a blank, so text appended by the caller starts
// a new token.
std::string Values(int from, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += std::to_string(from + k) + " ";
  return text;
}

// A record holds 85 values. In the first .MOD the 86th triggers the message and the rest of its
// line goes unread, so x is not reported; on the next line y is, but 88 is dropped without a
// second message. The second .MOD reports afresh, and the .PITCH with exactly 85 stays quiet.
TEST(ValueList, TooManyIsReportedOncePerRecordAndDropsTheLine) {
  // The 86th value is followed by x: it must not come back on the next line.
  ReadSong song(".ENVELOPE\n.MOD\n" + Values(1, 85) + "86x 87\ny 88\n.MOD\n" + Values(1, 86) +
                "\n.PITCH\n" + Values(1, 85) + "\n");
  const auto& modus = song.inst().modus;
  ASSERT_EQ(modus.size(), 2u);
  EXPECT_EQ(modus[0].count, 85);
  EXPECT_EQ(modus[0].data[84], 85);
  EXPECT_EQ(modus[1].count, 85);
  EXPECT_EQ(song.inst().pitches[0].count, 85);
  EXPECT_EQ(song.out(),
            "Modulation: Too many values\nIllegal Character y : Ignoring\n"
            "Modulation: Too many values\n");
}

struct SampleCase {
  const char* value;
  int stored;
  const char* message;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.value; }

class WaveSample : public ::testing::TestWithParam<SampleCase> {};

// The stored sample is the low five bits of the value: 100 is 3 * 32 + 4 and leaves 4, while -1
// and -33 both leave 31.
TEST_P(WaveSample, KeepsFiveBits) {
  const SampleCase& c = GetParam();
  ReadSong song(std::string(".WAVE\n") + c.value + "\n");
  const auto& wave = song.inst().waves.at(0);
  EXPECT_EQ(wave.count, 1);
  EXPECT_EQ(wave.data[0], c.stored);
  EXPECT_EQ(song.out(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, WaveSample,
    ::testing::Values(SampleCase{"0", 0, ""}, SampleCase{"31", 31, ""},
                      SampleCase{"32", 0, "Wave Data Out Of Range (32): Truncating to 0\n"},
                      SampleCase{"-1", 31, "Wave Data Out Of Range (-1): Truncating to 31\n"},
                      SampleCase{"100", 4, "Wave Data Out Of Range (100): Truncating to 4\n"},
                      SampleCase{"-33", 31, "Wave Data Out Of Range (-33): Truncating to 31\n"}));

// The first wave is filled exactly by two lines, and the 5 after them is one too many. The second
// overflows within a line: its surplus 32 is also out of range but gets no range message, and the
// later 3 adds no second report.
TEST(WaveSamples, ThirtyTwoOverSeveralLinesThenTooMany) {
  ReadSong song(".WAVE\n" + Values(0, 16) + "\n" + Values(16, 16) + "\n5\n.WAVE\n" + Values(0, 34) +
                "\n3\n");
  const auto& waves = song.inst().waves;
  EXPECT_EQ(waves[0].count, 32);
  EXPECT_EQ(waves[0].data[31], 31);
  EXPECT_EQ(waves[1].count, 32);
  EXPECT_EQ(waves[1].data[31], 31);
  EXPECT_EQ(song.out(), "Wave: Too many values\nWave: Too many values\n");
}

// The two flags a song is read with, and whether the end-of-file trace must then appear.
struct EnvelopeEofCase {
  bool verbose, silent;
  bool printed;
};
void PrintTo(const EnvelopeEofCase& c, std::ostream* os) {
  *os << (c.verbose ? "-v" : "no -v") << (c.silent ? " -s" : "");
}

class EnvelopeAtEnd : public ::testing::TestWithParam<EnvelopeEofCase> {};

// The song stops right after .ENVELOPE, so the section meets the end of the input at once. Only
// the presence of the message is compared, since traces may print other text around it.
TEST_P(EnvelopeAtEnd, HitEofOnlyWithTracesAndWithoutSilence) {
  const EnvelopeEofCase& c = GetParam();
  ReadSong song(".ENVELOPE\n", c.verbose, c.silent);
  EXPECT_TRUE(song.result);
  EXPECT_EQ(song.out().find("Envelope: Hit EOF\n") != std::string::npos, c.printed);
}

// Silence wins over traces: with both set, nothing is expected.
INSTANTIATE_TEST_SUITE_P(Instruments, EnvelopeAtEnd,
                         ::testing::Values(EnvelopeEofCase{true, false, true},
                                           EnvelopeEofCase{true, true, false},
                                           EnvelopeEofCase{false, false, false}));

}  // namespace
}  // namespace sonabrix::test
