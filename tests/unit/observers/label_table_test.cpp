// The label table: every name found again as the same entry whatever the
// table's size, names told apart by their text when their hashes agree, and
// locations kept as numbers that give back what was kept.
#include "observers/label_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sonabrix::observers {
namespace {

// Names that differ only in their last characters, and the empty name among them.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) {
    names.push_back("channel_block_label_" + std::to_string(k));
    if (k % 1000 == 500) names.emplace_back();
    if (k % 1000 == 700) names.push_back(names[names.size() - 2].substr(0, 3));
  }
  return names;
}

TEST(LabelTable, FindsEveryNameAgainAsTheTableGrows) {
  const std::vector<std::string> names = Names(60000);
  for (std::size_t expected : {std::size_t{1}, std::size_t{100000}}) {
    SCOPED_TRACE(expected);
    LabelTable table(expected);
    std::vector<std::uint32_t> numbers;
    for (const std::string& name : names) {
      bool added = false;
      LabelTable::Entry& e = table.find(name, added);
      // Only the first of each name is new (the empty name and the short one come again).
      if (added) ++e.definitions;
      numbers.push_back(table.number(e));
    }
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const LabelTable::Entry* e = table.lookup(names[k]);
      ASSERT_NE(nullptr, e) << names[k];
      EXPECT_EQ(numbers[k], table.number(*e));
      EXPECT_EQ(names[k], table.name(*e));
      EXPECT_EQ(1, e->definitions);
      if (numbers[k] == distinct) ++distinct;
    }
    EXPECT_EQ(distinct, table.size());
    EXPECT_EQ(nullptr, table.lookup("channel_block_label_60000"));
    EXPECT_EQ(nullptr, table.lookup("channel_block_label_"));
  }
}

TEST(LabelTable, NamesOfEqualHashAreTwoEntries) {
  // Known pairs of names whose hashes agree.
  for (auto [a, b] : {std::pair{"costarring", "liquid"}, std::pair{"declinate", "macallums"}}) {
    ASSERT_EQ(LabelTable::Hash(a), LabelTable::Hash(b));
    LabelTable table(4);
    bool added = false;
    const std::uint32_t first = table.number(table.find(a, added));
    EXPECT_TRUE(added);
    const std::uint32_t second = table.number(table.find(b, added));
    EXPECT_TRUE(added);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, table.number(table.find(a, added)));
    EXPECT_FALSE(added);
    EXPECT_EQ(b, table.name(*table.lookup(b)));
  }
}

TEST(LabelTable, PlacesGiveBackTheirLocations) {
  LabelTable table;
  const std::int64_t big = std::int64_t{1} << 33;
  const Location kept[] = {
      {"song.mml", 1, 1},   {"inc.mml", 7, 256}, {"song.mml", 3, 1},
      {"song.mml", big, 1}, {"inc.mml", 2, big}, {"", 0, 0},
  };
  std::vector<LabelTable::Place> places;
  for (const Location& at : kept) places.push_back(table.keep(at.file, at.line, at.column));
  for (std::size_t k = 0; k < places.size(); ++k) {
    const Location got = table.location(places[k]);
    EXPECT_EQ(kept[k].file, got.file) << k;
    EXPECT_EQ(kept[k].line, got.line) << k;
    EXPECT_EQ(kept[k].column, got.column) << k;
  }
}

}  // namespace
}  // namespace sonabrix::observers
