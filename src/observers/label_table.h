// The names a file's pages define or refer to, each with a small fixed record:
// the names share one growing text, the records stand in the order the names
// first came, and an open-addressing table of record numbers finds a name.
// Nothing is allocated per name and nothing needs a walk when it goes: a
// song with a label on every line costs a few dozen bytes per label.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"

namespace sonabrix::observers {

class LabelTable {
 public:
  // A location kept in 12 bytes: a file by its number in the table's list of
  // names, a line and a column. One that does not fit stands whole in a side
  // list, and line gives its place there.
  struct Place {
    std::uint32_t file = 0;  // kFar for a location in the side list
    std::uint32_t line = 0;
    std::uint32_t column = 0;
  };
  static constexpr std::uint32_t kFar = UINT32_MAX;

  struct Entry {
    std::uint32_t hash;
    std::uint32_t offset;       // of the name in the text; it runs to the next entry's offset
    Place first;                // where it was first defined
    std::uint16_t definitions;  // 0, 1, or 2 for more than once
    bool referenced;
  };

  explicit LabelTable(std::size_t expected = 1024);

  // The entry of name; a new one (added) has no definition and no reference.
  Entry& find(std::string_view name, bool& added);
  // The entry of name, or null.
  const Entry* lookup(std::string_view name) const;
  std::string_view name(const Entry& e) const;
  std::uint32_t number(const Entry& e) const {
    return static_cast<std::uint32_t>(&e - entries_.data());
  }
  const Entry& entry(std::uint32_t number) const { return entries_[number]; }
  std::size_t size() const { return entries_.size(); }

  // A location to keep: the file's name is kept once for each run of places in one file.
  Place keep(std::string_view file, std::int64_t line, std::int64_t column);
  Location location(const Place& p) const;

  static std::uint32_t Hash(std::string_view name);

 private:
  // The slot where name is, or the empty one where it would go.
  std::size_t slot(std::string_view name, std::uint32_t hash) const;
  void grow();

  std::string text_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 for an empty slot
  std::size_t mask_ = 0;
  std::vector<std::string> files_;
  std::vector<Location> far_;
};

}  // namespace sonabrix::observers
