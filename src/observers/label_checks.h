// Checks of the labels a file's pages define and refer to: a label written
// twice, a reference to a label nothing defines, a name no assembler accepts.
// The compiler writes every label itself, so it can say so at the line that
// caused it instead of leaving it to the assembler.
#pragma once

#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/emitter.h"
#include "observers/label_table.h"
#include "reader/lines.h"

namespace sonabrix::observers {

class LabelChecks final : public ItemObserver {
 public:
  explicit LabelChecks(const reader::Reader& where) : where_(where) {}
  void item(const Item& item, const Owner& owner) override;
  // Labels and what refers to them; never bytes or text.
  ItemKinds wants() const override {
    return KindBit(ItemKind::Label) | KindBit(ItemKind::Equate) | KindBit(ItemKind::RefLow) |
           KindBit(ItemKind::RefHigh) | KindBit(ItemKind::Word);
  }
  // Prints the warnings: duplicates, undefined references, invalid names.
  void report(Diag& diag) const;

 private:
  // A message's name and where it points: kept as numbers until the report.
  struct Finding {
    std::uint32_t entry;
    LabelTable::Place at;
  };
  LabelTable::Place locate(const Item& item, bool wholeLine);

  const reader::Reader& where_;
  LabelTable table_;
  std::vector<Finding> duplicates_;  // in the order of each name's second definition
  std::vector<Finding> references_;  // in the order of first use
  std::vector<Finding> invalid_;     // in the order of first definition
};

// A letter or underscore followed by letters, digits and underscores.
bool IsAssemblerName(std::string_view name);

}  // namespace sonabrix::observers
