// The size report of --stats: bytes per track and channel, per macro and per
// table, each channel's length in ticks, and how full each page is.
#pragma once

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/diag.h"
#include "core/emitter.h"
#include "observers/play_checks.h"

namespace sonabrix::observers {

class SizeReport final : public ItemObserver {
 public:
  void item(const Item& item, const Owner& owner) override;
  // pages: the page names; bank: the first page's bank.
  void report(Diag& diag, const std::string& source, const std::vector<std::string>& pages,
              int bank, const std::vector<TrackLengths>& lengths) const;

 private:
  struct Row {
    Owner::Kind kind;
    std::string group;  // track of a channel or macro, table of an entry
    std::string name;
    long bytes = 0;
  };
  std::vector<Row> rows_;  // in the order first written
  std::map<std::tuple<int, std::string, std::string>, std::size_t> index_;
  std::size_t last_ = 0;  // the row of the last item with bytes
  std::array<long, 2> pageBytes_{};
  std::array<long, 2> pageLines_{};
};

}  // namespace sonabrix::observers
