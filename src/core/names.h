// The label names of one source file, each kept once: the stream record and
// the label checks share them and speak of a name by its number. The names
// stand in one text in the order they first came, each with a small fixed
// record (its hash and where it begins), found through an open-addressing
// table of record numbers. Nothing is allocated per name and nothing needs a
// walk when the table goes: a song with a label on every line costs a few
// bytes per label beyond its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/pod_array.h"

namespace sonabrix {

class NameTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  explicit NameTable(std::size_t expected = 1024);

  // The number of name; a new name is added (and added says so). Numbers
  // count from 0 in the order names first came.
  std::uint32_t find(std::string_view name, bool& added);
  std::uint32_t find(std::string_view name) {
    bool added = false;
    return find(name, added);
  }
  // The same, for a name that is often the one last found: a jump's or a
  // call's reference, which the stream record has just found.
  std::uint32_t findAgain(std::string_view name) {
    if (last_ != kNone && this->name(last_) == name) return last_;
    return find(name);
  }
  // The number of name, or kNone.
  std::uint32_t lookup(std::string_view name) const;
  std::string_view name(std::uint32_t number) const;
  std::size_t size() const { return entries_.size(); }

  static std::uint32_t Hash(std::string_view name);

 private:
  struct Entry {
    std::uint32_t hash;
    std::uint32_t offset;  // of the name in the text; it runs to the next entry's offset
  };
  // The slot where name is, or the empty one where it would go.
  std::size_t slot(std::string_view name, std::uint32_t hash) const;
  void grow();

  PodArray<char> text_;
  PodArray<Entry> entries_;
  PodArray<std::uint32_t> slots_;  // entry number + 1; 0 for an empty slot
  std::size_t mask_ = 0;
  // The name find gave last: findAgain tells it by a comparison, without hashing.
  std::uint32_t last_ = kNone;
};

}  // namespace sonabrix
