/*
 * Finds the record of a name by open addressing: the hash picks a slot, linear probing leads to
 * the name's record number or an empty slot, and a new name is appended to the shared text and the
 * records together. A name ends where the next record's offset begins, so both must grow in the
 * same order. Separately, source locations are packed into small places and unpacked again.
 */
#include "observers/label_table.h"

#include <bit>

namespace sonabrix::observers {

// FNV-1a: short names, few instructions, and good enough spread for linear probing.
std::uint32_t LabelTable::Hash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

LabelTable::LabelTable(std::size_t expected) {
  // At most half the slots are used: probes stay short.
  std::size_t slots = std::bit_ceil(expected < 8 ? 16 : expected * 2);
  slots_.assign(slots, 0);
  // Masking replaces a modulo only because the slot count is a power of two: 1000 expected names
  // give 2048 slots and mask 2047.
  mask_ = slots - 1;
  entries_.reserve(expected);
  text_.reserve(expected * 8);
}

std::string_view LabelTable::name(const Entry& e) const {
  // The index comes from the address, so e must be an element of entries_, not a copy.
  const std::size_t k = static_cast<std::size_t>(&e - entries_.data());
  const std::size_t end = k + 1 < entries_.size() ? entries_[k + 1].offset : text_.size();
  return std::string_view(text_).substr(e.offset, end - e.offset);
}

std::size_t LabelTable::slot(std::string_view name, std::uint32_t hash) const {
  // Ends because find keeps at least half the slots empty.
  for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
    const std::uint32_t n = slots_[s];
    if (n == 0) return s;
    const Entry& e = entries_[n - 1];
    if (e.hash == hash && this->name(e) == name) return s;
  }
}

LabelTable::Entry& LabelTable::find(std::string_view name, bool& added) {
  const std::uint32_t hash = Hash(name);
  std::size_t s = slot(name, hash);
  added = slots_[s] == 0;
  if (!added) return entries_[slots_[s] - 1];
  // With 16 slots the ninth name doubles the table. The mask changes then, so the slot must be
  // sought again.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    grow();
    s = slot(name, hash);
  }
  // The offset is the text's size before the name is appended; the order of these two steps
  // matters.
  entries_.push_back({hash, static_cast<std::uint32_t>(text_.size()), {}, 0, false});
  text_.append(name);
  slots_[s] = static_cast<std::uint32_t>(entries_.size());
  // The reference holds only until a later find adds a name, which may move the records.
  return entries_.back();
}

const LabelTable::Entry* LabelTable::lookup(std::string_view name) const {
  const std::uint32_t n = slots_[slot(name, Hash(name))];
  return n == 0 ? nullptr : &entries_[n - 1];
}

void LabelTable::grow() {
  slots_.assign(slots_.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    // The names are known to differ, so the stored hash and an empty slot are enough.
    std::size_t s = entries_[k].hash & mask_;
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = static_cast<std::uint32_t>(k + 1);
  }
}

LabelTable::Place LabelTable::keep(std::string_view file, std::int64_t line, std::int64_t column) {
  // Labels come in runs from one file: the last name is nearly always the one.
  if (files_.empty() || files_.back() != file) files_.emplace_back(file);
  const auto f = static_cast<std::uint32_t>(files_.size() - 1);
  if (line >= 0 && line <= UINT32_MAX && column >= 0 && column <= UINT32_MAX)
    return {f, static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column)};
  far_.push_back({files_.back(), line, column});
  return {kFar, static_cast<std::uint32_t>(far_.size() - 1), 0};
}

Location LabelTable::location(const Place& p) const {
  if (p.file == kFar) return far_[p.line];
  return {files_[p.file], p.line, p.column};
}

}  // namespace sonabrix::observers
