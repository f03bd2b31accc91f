// The source lines under a message on a terminal, read again through the file
// system: forwards, backwards, the same line twice, and lines that are not there.
#include "core/source_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace sonabrix {
namespace {

TEST(FileLines, ReadsTheLinesAskedFor) {
  MemoryFileSystem fs;
  fs.inputs["a.mml"] = "one\r\ntwo\n\nfour\n" + std::string(5000, 'x') + "\nlast";
  fs.inputs["b.mml"] = "b1\n";
  FileLines lines(fs);
  struct Ask {
    const char* file;
    std::int64_t line;
    bool found;
    std::string text;
  };
  const Ask asks[] = {
      {"a.mml", 2, true, "two"},
      {"a.mml", 2, true, "two"},
      {"a.mml", 1, true, "one"},
      {"a.mml", 3, true, ""},
      {"b.mml", 1, true, "b1"},
      {"a.mml", 4, true, "four"},
      {"a.mml", 5, true, std::string(FileLines::kLongest, 'x')},
      {"a.mml", 6, true, "last"},
      {"a.mml", 7, false, ""},
      {"a.mml", 0, false, ""},
      {"gone.mml", 1, false, ""},
      {"a.mml", 1, true, "one"},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(std::string(ask.file) + ":" + std::to_string(ask.line));
    std::string text;
    ASSERT_EQ(lines.line(ask.file, ask.line, text), ask.found);
    if (ask.found) {
      EXPECT_EQ(text, ask.text);
    }
  }
}

}  // namespace
}  // namespace sonabrix
