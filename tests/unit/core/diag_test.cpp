// Located messages: lines and columns past 32 bits (a source that never ends)
// are printed whole.
#include "core/diag.h"

#include <gtest/gtest.h>

namespace sonabrix {
namespace {

TEST(Diag, LocationsPast32Bits) {
  Options opt;
  opt.locations = true;
  StringSink sink;
  Diag diag(opt, sink);
  const Location at{"endless.mml", 5000000000LL, 4294967551LL};
  diag.warningAt(&at, true, "Error: Octave 9 Out Of Range\n");
  diag.flush();
  EXPECT_EQ("endless.mml:5000000000:4294967551: error: Error: Octave 9 Out Of Range\n",
            sink.text);
}

}  // namespace
}  // namespace sonabrix
