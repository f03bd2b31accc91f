#include "core/names.h"

#include <bit>
#include <cstring>

namespace sonabrix {

namespace {
std::uint64_t Word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
std::uint32_t Half(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
}  // namespace

// Eight bytes at a time, each mixed in by a multiply, then the high bits
// folded down: labels are often a dozen characters or more, and the byte-wise
// loop took longer than the rest of the lookup. The last word of a name of 8
// or more overlaps the one before it, and a shorter name is read as two
// halves that may overlap: no byte-wise tail. The length goes in first, so
// overlaps cannot make two names agree by themselves.
std::uint32_t NameTable::Hash(std::string_view name) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15u;
  const char* p = name.data();
  const std::size_t n = name.size();
  std::uint64_t h = (n + 1) * kMul;
  if (n >= 8) {
    for (std::size_t k = 0; k + 8 < n; k += 8) h = (h ^ Word(p + k)) * kMul;
    h = (h ^ Word(p + n - 8)) * kMul;
  } else if (n >= 4) {
    h = (h ^ (Half(p) | std::uint64_t{Half(p + n - 4)} << 32)) * kMul;
  } else if (n > 0) {
    const auto c = [&](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(p[k])}; };
    h = (h ^ (c(0) | c(n / 2) << 8 | c(n - 1) << 16)) * kMul;
  }
  h ^= h >> 29;
  h *= kMul;
  return static_cast<std::uint32_t>(h >> 32);
}

NameTable::NameTable(std::size_t expected) {
  // At most half the slots are used: probes stay short.
  std::size_t slots = std::bit_ceil(expected < 8 ? 16 : expected * 2);
  slots_.growTo(slots, 0);
  mask_ = slots - 1;
  entries_.reserve(expected);
  text_.reserve(expected * 8);
}

std::string_view NameTable::name(std::uint32_t number) const {
  const std::size_t end = number + 1 < entries_.size() ? entries_[number + 1].offset : text_.size();
  return {text_.data() + entries_[number].offset, end - entries_[number].offset};
}

std::size_t NameTable::slot(std::string_view name, std::uint32_t hash) const {
  for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
    const std::uint32_t n = slots_[s];
    if (n == 0) return s;
    if (entries_[n - 1].hash == hash && this->name(n - 1) == name) return s;
  }
}

std::uint32_t NameTable::find(std::string_view name, bool& added) {
  added = false;
  const std::uint32_t hash = Hash(name);
  std::size_t s = slot(name, hash);
  if (slots_[s] != 0) return last_ = slots_[s] - 1;
  added = true;
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    grow();
    s = slot(name, hash);
  }
  entries_.push_back({hash, static_cast<std::uint32_t>(text_.size())});
  text_.append(name.data(), name.size());
  slots_[s] = static_cast<std::uint32_t>(entries_.size());
  return last_ = slots_[s] - 1;
}

std::uint32_t NameTable::lookup(std::string_view name) const {
  const std::uint32_t n = slots_[slot(name, Hash(name))];
  return n == 0 ? kNone : n - 1;
}

void NameTable::grow() {
  // The slots are made again from the entries' hashes, in the same memory
  // grown to twice its size: no name is read and no fresh copy is touched.
  const std::size_t had = slots_.size();
  slots_.growTo(had * 2, 0);  // the new half comes empty
  std::memset(slots_.data(), 0, had * sizeof(std::uint32_t));
  mask_ = slots_.size() - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::size_t s = entries_[k].hash & mask_;
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = static_cast<std::uint32_t>(k + 1);
  }
}

}  // namespace sonabrix
