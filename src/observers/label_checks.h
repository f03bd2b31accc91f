// Checks of the labels a file's pages define and refer to: a label written
// twice, a reference to a label nothing defines, a name no assembler accepts.
// The compiler writes every label itself, so it can say so at the line that
// caused it instead of leaving it to the assembler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/names.h"
#include "core/pod_array.h"
#include "reader/lines.h"

namespace sonabrix::observers {

class LabelChecks final : public ItemObserver {
 public:
  // names: the file's label names, shared with its stream record; prefix:
  // what the emitter puts before every label (Emitter::prefix()).
  LabelChecks(const reader::Reader& where, NameTable& names, std::string_view prefix)
      : where_(where), names_(names), prefix_(prefix) {}
  void item(const Item& item, const Owner& owner) override;
  // Labels and what refers to them; never bytes or text.
  ItemKinds wants() const override {
    return KindBit(ItemKind::Label) | KindBit(ItemKind::Equate) | KindBit(ItemKind::RefLow) |
           KindBit(ItemKind::RefHigh) | KindBit(ItemKind::Word);
  }
  // Prints the warnings: duplicates, undefined references, invalid names.
  void report(Diag& diag) const;

 private:
  // A location kept in 12 bytes: a file by its number in files_, a line and
  // a column. One that does not fit stands whole in far_, and line gives its
  // place there.
  struct Place {
    std::uint32_t file = 0;  // kFar for a location in far_
    std::uint32_t line = 0;
    std::uint32_t column = 0;
  };
  static constexpr std::uint32_t kFar = UINT32_MAX;

  // What is known of a name, by its number: 8 bytes, since a song may hold
  // a label on every line. Its first definition is a whole-line location
  // (column 1), so a line and a file's number are enough; one that does not
  // fit (a far line, another column, a file past 16 bits) stands in far_.
  struct Label {
    std::uint32_t line;        // of the first definition; its place in far_ for kFarFile
    std::uint16_t file;        // the first definition's file in files_, or kFarFile
    std::uint8_t definitions;  // 0, 1, or 2 for more than once
    bool referenced;
  };
  static_assert(sizeof(Label) == 8);
  static constexpr std::uint16_t kFarFile = UINT16_MAX;

  // A message's name and where it points: kept as numbers until the report.
  struct Finding {
    std::uint32_t name;
    Place at;
  };

  // The record of a name of the pages (prefix included).
  std::uint32_t number(const Item& item);
  // Where the item comes from: its origin, or the line being read.
  SourcePoint source(const Item& item, bool wholeLine) const;
  Place keep(const SourcePoint& at);
  void keepFirst(Label& label, const SourcePoint& at);
  Place first(const Label& label) const;
  Location location(const Place& p) const;

  const reader::Reader& where_;
  NameTable& names_;
  const std::string prefix_;
  PodArray<Label> labels_;              // by name number
  FileRuns files_;                      // the files of the locations kept
  std::vector<Location> far_;           // locations that do not fit in place
  std::vector<Finding> duplicates_;     // in the order of each name's second definition
  std::vector<Finding> references_;     // in the order of first use
  std::vector<std::uint32_t> invalid_;  // names, in the order of first definition
};

// A letter or underscore followed by letters, digits and underscores.
bool IsAssemblerName(std::string_view name);

}  // namespace sonabrix::observers
