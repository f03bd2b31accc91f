// The song as the console would hold it: the bytes of the two pages at their
// addresses (page 1 at $8000, page 2 at $A000) with the values of their labels
// and equates. It is built from the Emitter's item stream, so the preview plays
// exactly the bytes the compiler wrote.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/emitter.h"

namespace sonabrix::preview {

inline constexpr int kPage1Base = PageAddress(1);
inline constexpr int kPage2Base = PageAddress(2);
inline constexpr int kImageEnd = 0xC000;

class Image {
 public:
  // The byte at addr; -1 where the compiler wrote nothing.
  int byte(int addr) const;
  // The little-endian word at addr; -1 when either byte is missing.
  int word(int addr) const;
  // A label's address or an equate's value; none for an unknown name.
  std::optional<int> value(std::string_view name) const;
  // Data bytes written after a label or equate, up to the next label or equate.
  int bytesAfter(std::string_view name) const;
  // The first label written at addr; empty when there is none.
  std::string_view labelAt(int addr) const;

 private:
  friend class ImageBuilder;
  std::vector<std::int16_t> bytes_ = std::vector<std::int16_t>(kImageEnd - kPage1Base, -1);
  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, int, std::less<>> runs_;
  std::map<int, std::string> firstLabels_;
};

// Collects the items of one file; build() resolves the references at the end.
class ImageBuilder final : public ItemObserver {
 public:
  void item(const Item& item, const Owner& owner) override;
  Image build() const;

 private:
  struct Fixup {
    int addr;
    ItemKind kind;  // RefLow, RefHigh or Word
    std::string name;
  };
  struct Mark {
    std::string name;
    int dataIndex;  // data bytes written before it
  };

  std::vector<std::int16_t> bytes_ = std::vector<std::int16_t>(kImageEnd - kPage1Base, -1);
  std::map<std::string, int, std::less<>> labels_;
  std::map<int, std::string> firstLabels_;
  std::map<std::string, std::string, std::less<>> equates_;
  std::vector<Fixup> fixups_;
  std::vector<Mark> marks_;
  int dataCount_ = 0;
};

}  // namespace sonabrix::preview
