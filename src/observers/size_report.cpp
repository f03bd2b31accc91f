/*
 * Sums the bytes of written items by owner and by page as they are reported, then prints the sums
 * as aligned tables. item() fills rows_ in the order owners first write; index_ finds an owner's
 * row again, and last_ skips that search while the owner stays the same. report() only reads these
 * sums, so it belongs after the last item. It sorts the rows into sections by kind, adds the
 * channel lengths it is handed, and ends with how full the pages are.
 */
#include "observers/size_report.h"

#include <algorithm>
#include <cstdio>

#include "core/emitter.h"

namespace sonabrix::observers {

namespace {

// Rows of text cells printed with each column as wide as its widest cell;
// columns after the first two are right-aligned.
void printTable(Diag& diag, const std::vector<std::vector<std::string>>& cells) {
  // The widths need a full pass before the first line is printed. The list grows with the longest
  // row, so rows may differ in length.
  std::vector<std::size_t> width;
  for (const auto& row : cells)
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (width.size() <= k) width.push_back(0);
      width[k] = std::max(width[k], row[k].size());
    }
  for (const auto& row : cells) {
    std::string line = "  ";
    for (std::size_t k = 0; k < row.size(); ++k) {
      // Never negative: width[k] is the maximum over these same rows. In a column 5 wide, "42"
      // gets three spaces, put before it from the third column on.
      std::string pad(width[k] - row[k].size(), ' ');
      line += k < 2 ? row[k] + pad : pad + row[k];
      if (k + 1 < row.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    diag.print("%s\n", line.c_str());
  }
}

// Each channel's length in ticks, and per track whether they agree.
void printLengths(Diag& diag, const std::vector<TrackLengths>& lengths) {
  if (lengths.empty()) return;
  std::vector<std::vector<std::string>> cells{{"track", "channel", "ticks", "loop"}};
  for (const TrackLengths& track : lengths) {
    // One channel of unknown length leaves the whole track at "?", since agree() would be
    // comparing a length that was not measured.
    bool known = true;
    for (const ChannelLength& c : track.channels) {
      known = known && c.known;
      if (!c.known) {
        cells.push_back({track.track, c.channel, "?", "?"});
        continue;
      }
      cells.push_back({track.track, c.channel, std::to_string(c.ticks),
                       c.loops ? std::to_string(c.loop) : "-"});
    }
    cells.push_back({track.track, "all", !known ? "?" : track.agree() ? "agree" : "differ", ""});
  }
  diag.print("Lengths in ticks (repeats counted, a jump back ends the count)\n");
  printTable(diag, cells);
}

}  // namespace

void SizeReport::item(const Item& item, const Owner& owner) {
  const int bytes = item.bytes;
  if (bytes == 0) return;
  // Page 2 counts at index 1 and any other value at index 0, which keeps the index inside the
  // two-element arrays.
  int page = item.page == 2 ? 1 : 0;
  pageBytes_[static_cast<std::size_t>(page)] += bytes;
  pageLines_[static_cast<std::size_t>(page)] += 1;
  // The owner changes only between scopes: most items go to the row of the item before.
  if (rows_.empty() || owner.kind != rows_[last_].kind || owner.name != rows_[last_].name ||
      owner.track != rows_[last_].group) {
    auto key = std::make_tuple(static_cast<int>(owner.kind), std::string(owner.track),
                               std::string(owner.name));
    auto it = index_.find(key);
    if (it == index_.end()) {
      // rows_.size() is read before the push, so it is the index of the row added next. Indexes
      // stay valid when rows_ grows, where pointers would not.
      it = index_.emplace(key, rows_.size()).first;
      rows_.push_back({owner.kind, std::string(owner.track), std::string(owner.name), 0});
    }
    last_ = it->second;
  }
  rows_[last_].bytes += bytes;
}

void SizeReport::report(Diag& diag, const std::string& source,
                        const std::vector<std::string>& pages, int bank,
                        const std::vector<TrackLengths>& lengths) const {
  diag.print("Size report for %s\n", source.c_str());
  struct Section {
    Owner::Kind kind;
    const char* title;
    const char* group;
  };
  const Section sections[] = {{Owner::Header, "Header", ""},
                              {Owner::Channel, "Channels", "track"},
                              {Owner::Macro, "Macros", "track"},
                              {Owner::Table, "Tables", "table"}};
  for (const Section& s : sections) {
    std::vector<std::vector<std::string>> cells;
    long total = 0;
    for (const Row& row : rows_) {
      if (row.kind != s.kind) continue;
      cells.push_back({row.group, row.name, std::to_string(row.bytes)});
      total += row.bytes;
    }
    if (cells.empty()) continue;
    // The heading goes in only now, so that the test above sees data rows alone and a kind without
    // rows prints nothing, not even its title.
    cells.insert(cells.begin(), {s.group, "name", "bytes"});
    cells.push_back({"", "total", std::to_string(total)});
    diag.print("%s\n", s.title);
    printTable(diag, cells);
  }
  printLengths(diag, lengths);
  diag.print("Pages\n");
  std::vector<std::vector<std::string>> cells{
      {"page", "file", "bank", "lines", "bytes", "of", "used"}};
  // pageBytes_ and pageLines_ hold two pages, so further names are left out.
  for (std::size_t p = 0; p < pages.size() && p < 2; ++p) {
    char used[16];
    std::snprintf(used, sizeof used, "%.1f%%",
                  100.0 * static_cast<double>(pageBytes_[p]) / Emitter::kPageBytes);
    int pageBank = PageBank(bank, static_cast<int>(p) + 1);
    cells.push_back({std::to_string(p + 1), pages[p], std::to_string(pageBank),
                     std::to_string(pageLines_[p]), std::to_string(pageBytes_[p]),
                     std::to_string(Emitter::kPageBytes), used});
  }
  printTable(diag, cells);
}

}  // namespace sonabrix::observers
