// Located messages: where the source stands, or the place given; lines and
// columns past 32 bits (a source that never ends) are printed whole.
#include "core/diag.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    msg.warningLine("Warning: Line Longer Than 255 Characters Is Read As Several Lines\n");
    const Location at{"other.mml", 2, 3};
    diag.warningAt(&at, "Warning: Repeat Not Closed\n");
    diag.warningAt(nullptr, "Warning: Reference To Undefined Label [x]\n");
    msg.print("Processing [x]\n");
    diag.flush();
    EXPECT_EQ(1, diag.errors());
    EXPECT_EQ(3, diag.warnings());
    const std::string where = locations ? "endless.mml:5000000000:" : "";
    EXPECT_EQ((locations ? where + "4294967551: error: " : "") + "Error: Octave 9 Out Of Range\n" +
                  (locations ? where + "1: warning: " : "") +
                  "Warning: Line Longer Than 255 Characters Is Read As Several Lines\n" +
                  (locations ? "other.mml:2:3: warning: " : "") +
                  "Warning: Repeat Not Closed\nWarning: Reference To Undefined Label [x]\n"
                  "Processing [x]\n",
              sink.text);
  }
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
    diag.note("Note: of %d\n", k);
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
