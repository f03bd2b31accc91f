// Located messages: where the source stands, or the place given; lines and
// columns past 32 bits (a source that never ends) are printed whole.
#include "core/diag.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sonabrix
