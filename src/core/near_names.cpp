/*
 * Measures how far apart two names are by filling an edit table row by row, and keeps the closest
 * candidate offered so far. Each accepted offer lowers the limit given to the next measurement, so
 * later candidates are given up sooner.
 */
#include "core/near_names.h"

#include <algorithm>
#include <cstdlib>

namespace sonabrix {

int EditDistance(std::string_view a, std::string_view b, int limit) {
  const auto n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the table: two back for a swap.
  std::vector<int> before(static_cast<std::size_t>(m) + 1), last(before.size()), row(before.size());
  for (int j = 0; j <= m; ++j) last[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int least = row[0];
    for (int j = 1; j <= m; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      const int change = a[static_cast<std::size_t>(i - 1)] == b[uj - 1] ? 0 : 1;
      int d = std::min({last[uj] + 1, row[uj - 1] + 1, last[uj - 1] + change});
      if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[uj - 2] &&
          a[static_cast<std::size_t>(i - 2)] == b[uj - 1])
        d = std::min(d, before[uj - 2] + 1);
      row[uj] = d;
      least = std::min(least, d);
    }
    // A swap reaching back past this row cannot come in under the limit either: an entry of limit
    // - 1 or less in the row before would have put limit or less here.
    if (least > limit) return limit + 1;  // every way on is longer still
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[static_cast<std::size_t>(m)], limit + 1);
}

NearestName::NearestName(std::string_view wanted)
    : wanted_(wanted), limit_(std::clamp(static_cast<int>(wanted.size()) / 3, 1, 3)) {}

void NearestName::offer(std::string_view candidate) {
  if (candidate.empty() || candidate == wanted_) return;
  const int d = EditDistance(wanted_, candidate, limit_);
  if (d > limit_) return;
  best_.emplace(candidate);
  // After a distance of 1 the limit is 0, and no later name can replace it.
  limit_ = d - 1;  // only a closer one replaces it
}

}  // namespace sonabrix
