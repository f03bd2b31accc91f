// Checks of the labels a file's pages define and refer to: a label written
// twice, a reference to a label nothing defines, a name no assembler accepts.
// The compiler writes every label itself, so it can say so at the line that
// caused it instead of leaving it to the assembler.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/diag.h"
#include "core/emitter.h"

namespace sonabrix::observers {

class LabelChecks final : public ItemObserver {
 public:
  explicit LabelChecks(const LocationSource& where) : where_(where) {}
  void item(const Item& item, const Owner& owner) override;
  // Labels and what refers to them; never bytes or text.
  ItemKinds wants() const override {
    return KindBit(ItemKind::Label) | KindBit(ItemKind::Equate) | KindBit(ItemKind::RefLow) |
           KindBit(ItemKind::RefHigh) | KindBit(ItemKind::Word);
  }
  // Prints the warnings: duplicates, undefined references, invalid names.
  void report(Diag& diag) const;

 private:
  struct Finding {
    std::string name;
    Location at;
  };
  Location locate(const Item& item, bool wholeLine) const;

  const LocationSource& where_;
  struct Definition {
    int count = 0;
    Location first;
  };
  std::unordered_map<std::string, Definition> definitions_;
  std::unordered_set<std::string> referenced_;
  std::vector<Finding> duplicates_;  // in the order of each name's second definition
  std::vector<Finding> references_;  // in the order of first use
  std::vector<Finding> invalid_;     // in the order of first definition
};

// A letter or underscore followed by letters, digits and underscores.
bool IsAssemblerName(const std::string& name);

}  // namespace sonabrix::observers
