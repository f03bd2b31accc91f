/*
 * Keeps a list of blocks for each kind and counts places separately, so a block not yet placed can
 * still be found by name.
 */
#include "core/instrument_names.h"

namespace sonabrix {

void InstrumentNames::add(Choice kind, const std::optional<std::string>& name) {
  std::vector<Block>& list = blocks_[slot(kind)];
  list.push_back({name.value_or(""), false, 0});
  // Every volume envelope takes a place, with data or without.
  if (kind == Choice::Envelope) holdsData(kind);
}

void InstrumentNames::holdsData(Choice kind) {
  std::vector<Block>& list = blocks_[slot(kind)];
  // A repeated call for one block changes nothing, so it takes a single place.
  if (list.empty() || list.back().placed) return;
  list.back().placed = true;
  list.back().number = placed_[slot(kind)]++;
}

const InstrumentNames::Block* InstrumentNames::find(Choice kind, std::string_view name) const {
  for (const Block& block : blocks_[slot(kind)])
    if (!block.name.empty() && block.name == name) return &block;
  return nullptr;
}

}  // namespace sonabrix
