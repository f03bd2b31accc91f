// The name a note suggests for one that names nothing.
#include "core/near_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonabrix {
namespace {

TEST(NearestName, SuggestsTheClosestWithinAThird) {
  struct Row {
    const char* wanted;
    std::vector<const char*> offered;
    const char* best;  // null: none
  };
  const Row rows[] = {
      {"rif", {"riff", "bass"}, "riff"},
      {"Intro", {"intro"}, "intro"},  // case counts as a letter
      {"melodyloop", {"melody_loop", "melody"}, "melody_loop"},
      {"vesre", {"verse"}, "verse"},  // two letters swapped: one step
      {"lead", {"bass", "drums"}, nullptr},
      {"ab", {"xy"}, nullptr},                              // at least one letter may differ
      {"bass2", {"bass1", "bass3"}, "bass1"},               // the first of the closest
      {"chorus_b", {"chorus_a", "chorus_b1"}, "chorus_a"},  // as close: the first
      {"abcdefghijkl", {"abcdefghi", "abcdefghijklmnop"}, "abcdefghi"},  // three at most
      {"x", {"x"}, nullptr},                                             // itself is no suggestion
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.wanted);
    NearestName nearest(row.wanted);
    for (const char* name : row.offered) nearest.offer(name);
    if (row.best) {
      ASSERT_TRUE(nearest.best());
      EXPECT_EQ(*nearest.best(), row.best);
    } else {
      EXPECT_FALSE(nearest.best()) << *nearest.best();
    }
  }
}

TEST(EditDistance, CountsStepsUpToTheLimit) {
  EXPECT_EQ(EditDistance("kitten", "sitting", 5), 3);
  EXPECT_EQ(EditDistance("kitten", "sitting", 2), 3);  // past the limit: limit + 1
  EXPECT_EQ(EditDistance("ab", "ba", 3), 1);
  EXPECT_EQ(EditDistance("", "abc", 3), 3);
  EXPECT_EQ(EditDistance("abc", "abc", 0), 0);
}

}  // namespace
}  // namespace sonabrix
