// The words the editor shows for each command against what the compiler
// does: each command as written, at the ends of its range, writes its byte;
// just past them it gives a message.
#include "lang/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace sonabrix::lang {
namespace {

std::string hex(int b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(b));
  return text;
}

// A message that refuses or forces a value (the others are the checks at
// the end of the file, such as an instrument the song does not define).
bool refused(const std::string& messages) {
  for (const char* word : {"orc", "Range", "Bad", "bad"})
    if (messages.find(word) != std::string::npos) return true;
  return false;
}

TEST(CommandWords, RangesAsTheCompilerTakesThem) {
  int checked = 0;
  for (const CommandWords& w : kCommandWords) {
    int low = 0, high = 0;
    if (std::sscanf(w.range, "%d to %d", &low, &high) != 2 || w.first != w.last) continue;
    SCOPED_TRACE(w.written);
    // A mode other than 0 goes in channel 5; a panning takes two values, a repeat its end.
    const int channel = w.first == bytecode::kMode ? 5 : 1;
    const std::string after = w.first == bytecode::kPanning       ? ",0"
                              : w.first == bytecode::kRepeatStart ? " ]"
                                                                  : "";
    for (int value : {low, high}) {
      const auto got = test::CompileMml(w.written + std::to_string(value) + after, {channel});
      EXPECT_FALSE(refused(got.messages)) << value << ": " << got.messages;
      EXPECT_EQ(got.bytes.substr(0, 2), hex(w.first)) << value;
    }
    for (int value : {low - 1, high + 1}) {
      if (value < 0 && w.first == bytecode::kWaveform) continue;  // a sign after @ is no number
      const auto got = test::CompileMml(w.written + std::to_string(value) + after, {channel});
      EXPECT_TRUE(refused(got.messages)) << value << ": " << got.messages;
    }
    ++checked;
  }
  EXPECT_GE(checked, 25);
}

TEST(CommandWords, OctavesAndCommandsWithoutOperand) {
  struct Row {
    const char* mml;
    int byte;
  } rows[] = {{"o3", 0xD3}, {">", 0xD8}, {"<", 0xD9}, {"&", 0xDA},
              {"{", 0xE2},  {"}", 0xE1}, {"]", 0xE4}, {"'", 0xF1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mml);
    const CommandWords* w = WordsOf(row.byte);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(row.mml).substr(0, 1), w->written);
    EXPECT_EQ(test::CompileMml(row.mml).bytes.substr(0, 2), hex(row.byte));
  }
  EXPECT_EQ(WordsOf(0x10), nullptr);  // a note
  EXPECT_EQ(WordsOf(0xE0), nullptr);  // no command
}

}  // namespace
}  // namespace sonabrix::lang
