// The name closest to one that names nothing, for "Note: Did You Mean [%s]?":
// the fewest letters written, left out, changed or swapped with the next one
// (an optimal string alignment distance), within a third of the name's length
// (at least one, at most three). Among names as close, the first offered.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonabrix {

// The distance of a and b, or limit + 1 when it is more than limit.
int EditDistance(std::string_view a, std::string_view b, int limit);

class NearestName {
 public:
  explicit NearestName(std::string_view wanted);
  void offer(std::string_view candidate);
  // The closest name offered, or nothing when none came close enough.
  const std::optional<std::string>& best() const { return best_; }

 private:
  std::string wanted_;
  int limit_;
  std::optional<std::string> best_;
};

}  // namespace sonabrix
