// The name table: every name found again as the same number whatever the
// table's size, and names told apart by their text when their hashes agree.
#include "core/names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sonabrix {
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

TEST(NameTable, FindsEveryNameAgainAsTheTableGrows) {
  const std::vector<std::string> names = Names(60000);
  for (std::size_t expected : {std::size_t{1}, std::size_t{100000}}) {
    SCOPED_TRACE(expected);
    NameTable table(expected);
    std::vector<std::uint32_t> numbers;
    std::size_t added = 0;
    for (const std::string& name : names) {
      bool isNew = false;
      numbers.push_back(table.find(name, isNew));
      // Only the first of each name is new (the empty name and the short one come again).
      if (isNew) {
        EXPECT_EQ(added, numbers.back());
        ++added;
      }
    }
    EXPECT_EQ(added, table.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      ASSERT_EQ(numbers[k], table.lookup(names[k])) << names[k];
      EXPECT_EQ(names[k], table.name(numbers[k]));
      bool isNew = true;
      EXPECT_EQ(numbers[k], table.find(names[k], isNew));
      EXPECT_FALSE(isNew);
    }
    EXPECT_EQ(NameTable::kNone, table.lookup("channel_block_label_60000"));
    EXPECT_EQ(NameTable::kNone, table.lookup("channel_block_label_"));
  }
}

TEST(NameTable, NamesOfEqualHashAreTwoNames) {
  // Two names whose hashes agree: among some hundred thousand there are.
  std::unordered_map<std::uint32_t, std::string> seen;
  std::string a, b;
  for (int k = 0; a.empty(); ++k) {
    std::string name = "label_" + std::to_string(k);
    auto [it, added] = seen.try_emplace(NameTable::Hash(name), name);
    if (!added) a = it->second, b = name;
  }
  // A small table, so that the two share their first slot whatever it holds.
  NameTable table(4);
  bool added = false;
  const std::uint32_t first = table.find(a, added);
  EXPECT_TRUE(added);
  const std::uint32_t second = table.find(b, added);
  EXPECT_TRUE(added);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, table.find(a, added));
  EXPECT_FALSE(added);
  EXPECT_EQ(second, table.lookup(b));
  EXPECT_EQ(b, table.name(second));
  EXPECT_EQ(a, table.name(first));
}

}  // namespace
}  // namespace sonabrix
