// The label checks under a prefix: names kept without it in the shared name
// table and given back with it in messages, and first definitions whose
// location does not fit in place (a far line, another column, a file number
// past 16 bits) still reported where they stand.
#include "observers/label_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/names.h"
#include "reader/lines.h"

namespace sonabrix::observers {
namespace {

struct Checks {
  Checks() { opt.locations = true; }
  void add(ItemKind kind, std::string_view name, const Location& at) {
    Item item;
    item.kind = kind;
    item.name = name;
    item.origin = &at;
    checks.item(item, Owner{});
  }
  std::string report() {
    checks.report(diag);
    diag.flush();
    return sink.text;
  }

  Options opt;
  StringSink sink;
  Diag diag{opt, sink};
  MemoryFileSystem fs;
  reader::Reader reader{fs, diag};
  NameTable names;
  LabelChecks checks{reader, names, "tune_"};
};

TEST(LabelChecks, NamesUnderAPrefixAndFarLocations) {
  Checks c;
  const std::int64_t far = std::int64_t{1} << 33;
  const Location farLine{"song.mml", far, 1}, again{"inc.mml", 7, 1}, column{"inc.mml", 3, 256},
      farColumn{"song.mml", 2, far}, tempo{"song.mml", 9, 1};
  // The stream record names the label first, without the prefix.
  const std::uint32_t a = c.names.find("a");
  c.add(ItemKind::Label, "tune_a", farLine);
  c.add(ItemKind::Label, "tune_a", again);
  c.add(ItemKind::Label, "tune_my loop", column);
  c.add(ItemKind::RefLow, "tune_nowhere", farColumn);
  c.add(ItemKind::RefHigh, "tune_a", farColumn);
  c.add(ItemKind::Label, "tune_TEMPO", tempo);
  c.add(ItemKind::Equate, "tune_TEMPO", kNoSourceLine);  // points at the user's line
  // Enough runs of locations in two files that the last first definition's
  // file number does not fit in 16 bits.
  std::vector<Location> runs;
  runs.reserve(70000);
  for (int k = 0; k < 70000; ++k) runs.push_back({k % 2 ? "x.mml" : "y.mml", k + 1, 1});
  for (int k = 0; k < 70000; ++k)
    c.add(ItemKind::Label, "tune_n" + std::to_string(k), runs[static_cast<std::size_t>(k)]);
  c.add(ItemKind::Label, "tune_last one", runs.back());

  EXPECT_EQ(a, c.names.lookup("a"));
  EXPECT_EQ(NameTable::kNone, c.names.lookup("tune_a"));
  EXPECT_EQ(
      "inc.mml:7:1: error: Label [tune_a] Defined More Than Once\n"
      "song.mml:9:1: error: Label [tune_TEMPO] Defined More Than Once\n"
      "song.mml:2:8589934592: error: Reference To Undefined Label [tune_nowhere]\n"
      "inc.mml:3:256: error: Label [tune_my loop] Is Not A Valid Assembler Name\n"
      "x.mml:70000:1: error: Label [tune_last one] Is Not A Valid Assembler Name\n",
      c.report());
}

}  // namespace
}  // namespace sonabrix::observers
