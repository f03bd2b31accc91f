// Located messages: where the source stands, or the place given; lines and
// columns past 32 bits (a source that never ends) are printed whole.
#include "core/diag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sonabrix {
namespace {

struct Endless final : LocationSource {
  bool location(Location& out, bool wholeLine) const override {
    out = {"endless.mml", 5000000000LL, wholeLine ? 1 : 4294967551LL};
    return true;
  }
};

TEST(Diag, LocatedMessages) {
  for (bool locations : {false, true}) {
    SCOPED_TRACE(locations ? "--locations" : "no locations");
    Options opt;
    opt.locations = locations;
    StringSink sink;
    Diag diag(opt, sink);
    const Endless source;
    Messages msg(diag, source);
    msg.error("Error: Octave 9 Out Of Range\n");
    msg.note("Note: Did You Mean [o4]?\n");
    msg.warningLine("Warning: Line Longer Than 255 Characters Is Read As Several Lines\n");
    const Location at{"other.mml", 2, 3};
    diag.warningAt(&at, "Warning: Repeat Not Closed\n");
    diag.errorAt(&at, "Pan Left out of range. Forcing to 15\n");
    diag.warningAt(nullptr, "Warning: Reference To Undefined Label [x]\n");
    msg.print("Processing [x]\n");
    diag.flush();
    EXPECT_EQ(2, diag.errors());
    EXPECT_EQ(3, diag.warnings());
    // The located form says the level once: the text's own leading word goes.
    const std::string where = locations ? "endless.mml:5000000000:" : "";
    EXPECT_EQ(locations ? "endless.mml:5000000000:4294967551: error: Octave 9 Out Of Range\n"
                          "endless.mml:5000000000:4294967551: note: Did You Mean [o4]?\n"
                          "endless.mml:5000000000:1: warning: Line Longer Than 255 Characters Is "
                          "Read As Several Lines\n"
                          "other.mml:2:3: warning: Repeat Not Closed\n"
                          "other.mml:2:3: error: Pan Left out of range. Forcing to 15\n"
                          "Warning: Reference To Undefined Label [x]\n"
                          "Processing [x]\n"
                        : "Error: Octave 9 Out Of Range\n"
                          "Note: Did You Mean [o4]?\n"
                          "Warning: Line Longer Than 255 Characters Is Read As Several Lines\n"
                          "Warning: Repeat Not Closed\n"
                          "Pan Left out of range. Forcing to 15\n"
                          "Warning: Reference To Undefined Label [x]\n"
                          "Processing [x]\n",
              sink.text);
  }
}

// Lines held as text, as the terminal form asks for them.
struct HeldLines final : SourceLines {
  std::map<std::int64_t, std::string> lines;
  bool line(std::string_view, std::int64_t number, std::string& text) override {
    auto it = lines.find(number);
    if (it == lines.end()) return false;
    text = it->second;
    return true;
  }
};

// On a terminal a located message shows its source line with carets under
// the text it is about, and its level in colour unless colour is off.
TEST(Diag, TerminalShowsTheLineAndACaret) {
  struct Row {
    const char* name;
    std::string line;
    std::int64_t column, length;
    std::string shown;  // the two lines under the message
  };
  const std::string longLine = std::string(300, 'c') + "v40";
  const Row rows[] = {
      {"a caret", "v20 v40 c", 5, 0, "     3 | v20 v40 c\n       |     ^\n"},
      {"carets over the length", "v20 v40 c", 5, 3, "     3 | v20 v40 c\n       |     ^^^\n"},
      {"a length past the line's end", "v40", 1, 9, "     3 | v40\n       | ^^^\n"},
      {"tabs kept before the caret", "\tc\tv40", 4, 3, "     3 | \tc\tv40\n       | \t \t^^^\n"},
      {"a UTF-8 character takes one column", "\xC3\xA9 v40", 4, 3,
       "     3 | \xC3\xA9 v40\n       |   ^^^\n"},
      {"control bytes show as ?", "\x1B[2Jv40", 5, 3, "     3 | ?[2Jv40\n       |     ^^^\n"},
      {"a long line around its column", longLine, 301, 3,
       "     3 | " + std::string(80, 'c') + "v40\n       | " + std::string(80, ' ') + "^^^\n"},
      {"a column past the line", "c", 9, 0, "     3 | c\n       |  ^\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Options opt;
    opt.locations = true;
    StringSink sink;
    sink.terminal = true;
    Diag diag(opt, sink);
    HeldLines held;
    held.lines[3] = row.line;
    diag.setSourceLines(&held);
    const Location at{"a.mml", 3, row.column, row.length};
    diag.errorAt(&at, "Error: Volume 40: Out Of Range [0-31]\n");
    diag.flush();
    EXPECT_EQ(sink.text, "a.mml:3:" + std::to_string(row.column) +
                             ": error: Volume 40: Out Of Range [0-31]\n" + row.shown);
  }
}

TEST(Diag, TerminalColours) {
  Options opt;
  opt.locations = true;
  StringSink sink;
  sink.terminal = sink.colour = true;
  Diag diag(opt, sink);
  HeldLines held;
  held.lines[1] = "c d e";
  diag.setSourceLines(&held);
  const Location at{"a.mml", 1, 3, 1}, gone{"a.mml", 2, 1};
  diag.warningAt(&at, "Warning: W\n");
  diag.noteAt(&at, "Note: N\n");
  diag.errorAt(&gone, "Error: E\n");  // a line that cannot be read shows no line
  diag.warningAt(nullptr, "Warning: Nowhere\n");
  diag.flush();
  EXPECT_EQ(sink.text,
            "\033[1ma.mml:1:3: \033[1;35mwarning:\033[0m W\n"
            "     1 | c d e\n       |   \033[1;32m^\033[0m\n"
            "\033[1ma.mml:1:3: \033[1;36mnote:\033[0m N\n"
            "     1 | c d e\n       |   \033[1;32m^\033[0m\n"
            "\033[1ma.mml:2:1: \033[1;31merror:\033[0m E\n"
            "Warning: Nowhere\n");
}

// A listener is given each error and warning with its place, whether or not
// the places are printed, and the same text as the sink; other lines are not
// messages about the song.
TEST(Diag, ListenerHearsEveryMessageAtItsPlace) {
  struct Heard {
    Level level;
    std::string text;
    bool placed;
    std::int64_t line, column;
  };
  struct Recorder final : MessageListener {
    std::vector<Heard> heard;
    void message(const Message& m) override {
      heard.push_back({m.level, std::string(m.text), m.at != nullptr, m.at ? m.at->line : 0,
                       m.at ? m.at->column : 0});
    }
  };
  Options opt;
  StringSink sink;
  Diag diag(opt, sink);
  Recorder recorder;
  diag.setListener(&recorder);
  const Endless source;
  Messages msg(diag, source);
  const std::string longText(70000, 'x');  // longer than the sink's buffer
  msg.error("Error: %s\n", longText.c_str());
  msg.warningLine("Warning: Line\n");
  diag.warningAt(nullptr, "Warning: Nowhere\n");
  msg.progress("Processing [x]\n");
  diag.flush();
  EXPECT_EQ(sink.text,
            "Error: " + longText + "\nWarning: Line\nWarning: Nowhere\nProcessing [x]\n");
  ASSERT_EQ(recorder.heard.size(), 3u);
  EXPECT_EQ(recorder.heard[0].level, Level::Error);
  EXPECT_EQ(recorder.heard[0].text, "Error: " + longText + "\n");
  EXPECT_EQ(recorder.heard[0].column, 4294967551LL);
  EXPECT_EQ(recorder.heard[1].level, Level::Warning);
  EXPECT_EQ(recorder.heard[1].column, 1);
  EXPECT_EQ(recorder.heard[1].line, 5000000000LL);
  EXPECT_FALSE(recorder.heard[2].placed);
}

// A file prints at most 1000 errors and warnings, and at its end how many
// more it had; every one is counted and heard all the same. A note shares
// the fate of the message it explains; a file's count starts anew.
TEST(Diag, AFilePrintsAThousandMessagesAndCountsTheRest) {
  struct Counter final : MessageListener {
    int heard = 0;
    void message(const Message&) override { ++heard; }
  };
  Options opt;
  StringSink sink;
  Diag diag(opt, sink);
  Counter counter;
  diag.setListener(&counter);
  const Endless source;
  Messages msg(diag, source);
  diag.beginFile();
  for (int k = 0; k < 1500; ++k) {
    msg.warning("Warning: %d\n", k);
    diag.noteAt(nullptr, "Note: of %d\n", k);
  }
  diag.print("Error Writing Output [x]\n");
  diag.cause(28);
  diag.endFile();
  diag.beginFile();
  msg.error("Error: Next File\n");
  diag.endFile();
  diag.flush();
  EXPECT_EQ(1500, diag.warnings());
  EXPECT_EQ(1, diag.errors());
  EXPECT_EQ(3002, counter.heard);
  const std::string& text = sink.text;
  EXPECT_NE(std::string::npos, text.find("Warning: 999\nNote: of 999\nError Writing Output [x]\n"
                                         "Note: No space left on device\n"
                                         "Note: 500 More Messages Not Shown\n"
                                         "Error: Next File\n"))
      << text.substr(text.size() - 300);
  EXPECT_EQ(std::string::npos, text.find("1000"));
  EXPECT_EQ(2000u + 4u, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

}  // namespace
}  // namespace sonabrix
