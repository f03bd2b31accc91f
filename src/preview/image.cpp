/*
 * Rebuilds the bytes and names of a compiled song from the compiler's stream of items.
 * ImageBuilder::item() stores plain bytes at once but only notes references, since a name may be
 * defined after its use. build() then works out the values of all names, patches the references
 * with them and measures the data after each name. The resulting Image answers lookups by address
 * or by name.
 */
#include "preview/image.h"

#include <cctype>

namespace sonabrix::preview {

namespace {

int addressOf(const Item& item) { return (item.page == 2 ? kPage2Base : kPage1Base) + item.offset; }

// Addresses outside the two pages are ignored. Masking to 8 bits keeps a written byte apart from
// -1, which marks an address with nothing written, and lets callers pass a whole word for its low
// byte.
void put(std::vector<std::int16_t>& bytes, int addr, int value) {
  if (addr >= kPage1Base && addr < kImageEnd)
    bytes[static_cast<std::size_t>(addr - kPage1Base)] = static_cast<std::int16_t>(value & 0xFF);
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

int Image::byte(int addr) const {
  if (addr < kPage1Base || addr >= kImageEnd) return -1;
  return bytes_[static_cast<std::size_t>(addr - kPage1Base)];
}

int Image::word(int addr) const {
  int low = byte(addr), high = byte(addr + 1);
  return low < 0 || high < 0 ? -1 : low | high << 8;
}

std::optional<int> Image::value(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int Image::bytesAfter(std::string_view name) const {
  auto it = runs_.find(name);
  return it == runs_.end() ? 0 : it->second;
}

std::string_view Image::labelAt(int addr) const {
  auto it = firstLabels_.find(addr);
  return it == firstLabels_.end() ? std::string_view() : std::string_view(it->second);
}

void ImageBuilder::item(const Item& item, const Owner&) {
  const int addr = addressOf(item);
  switch (item.kind) {
    case ItemKind::Label:
      // emplace keeps the first entry, so a repeated name holds its first address and an address
      // its first label.
      labels_.emplace(std::string(item.name), addr);
      firstLabels_.emplace(addr, std::string(item.name));
      marks_.push_back({std::string(item.name), dataCount_});
      break;
    case ItemKind::Equate:
      equates_.emplace(std::string(item.name), std::string(item.text));
      marks_.push_back({std::string(item.name), dataCount_});
      break;
    case ItemKind::Byte: put(bytes_, addr, item.value); break;
    case ItemKind::RefLow:
    case ItemKind::RefHigh:
    case ItemKind::Word: fixups_.push_back({addr, item.kind, std::string(item.name)}); break;
    case ItemKind::Text: break;
  }
  // Counts data in stream order across both pages, so marks measure bytes emitted and not
  // distances between addresses.
  dataCount_ += item.bytes;
}

namespace {

// The value of an equate's text ("\t\t=\t\t$0060", "3", "soft"), as the
// assembler reads it: a hexadecimal or decimal number, or a name.
struct Resolver {
  const std::map<std::string, int, std::less<>>& labels;
  const std::map<std::string, std::string, std::less<>>& equates;

  std::optional<int> name(std::string_view n, int depth) const {
    if (auto it = labels.find(n); it != labels.end()) return it->second;
    auto eq = equates.find(n);
    // The depth limit ends equates that name each other in a circle, such as a = b with b = a;
    // they get no value.
    if (eq == equates.end() || depth > 8) return std::nullopt;
    return text(eq->second, depth + 1);
  }

  std::optional<int> text(std::string_view t, int depth) const {
    std::size_t k = 0;
    auto skip = [&] {
      while (k < t.size() && (std::isspace(static_cast<unsigned char>(t[k])) || t[k] == '=')) ++k;
    };
    skip();
    if (k >= t.size()) return std::nullopt;
    int base = 10;
    if (t[k] == '$') {
      base = 16;
      ++k;
    } else if (!std::isdigit(static_cast<unsigned char>(t[k]))) {
      std::size_t end = k;
      while (end < t.size() && isNameChar(t[end])) ++end;
      return name(t.substr(k, end - k), depth);
    }
    long value = 0;
    bool any = false;
    for (; k < t.size() && std::isxdigit(static_cast<unsigned char>(t[k])); ++k) {
      int digit = std::isdigit(static_cast<unsigned char>(t[k]))
                      ? t[k] - '0'
                      : std::tolower(static_cast<unsigned char>(t[k])) - 'a' + 10;
      if (digit >= base) break;
      // Keeping 24 bits stops a long run of digits from overflowing: the largest step, 0xFFFFFF ×
      // 16 + 15, still fits in 32 bits.
      value = (value * base + digit) & 0xFFFFFF;
      any = true;
    }
    if (!any) return std::nullopt;
    return static_cast<int>(value);
  }
};

}  // namespace

Image ImageBuilder::build() const {
  Image image;
  image.bytes_ = bytes_;
  image.firstLabels_ = firstLabels_;
  const Resolver resolve{labels_, equates_};
  // Labels go in before equates, and all values before the fixups that look them up.
  for (const auto& [name, addr] : labels_) image.values_.emplace(name, addr);
  for (const auto& [name, text] : equates_)
    if (auto v = resolve.name(name, 0)) image.values_.emplace(name, *v);
  for (const Fixup& f : fixups_) {
    // A name the assembler could not resolve is left as 0.
    int v = image.value(f.name).value_or(0);
    if (f.kind == ItemKind::RefHigh) {
      put(image.bytes_, f.addr, v >> 8);
    } else {
      put(image.bytes_, f.addr, v);
      // A word is stored low byte first: 0x9234 puts 0x34 at addr and 0x92 at addr + 1.
      if (f.kind == ItemKind::Word) put(image.bytes_, f.addr + 1, v >> 8);
    }
  }
  for (std::size_t k = 0; k < marks_.size(); ++k) {
    // A run ends where the next mark begins, or at the end of the data for the last one. Marks at
    // 4 and 10 give the first 6 bytes; two marks in one place give the earlier 0.
    int end = k + 1 < marks_.size() ? marks_[k + 1].dataIndex : dataCount_;
    image.runs_.emplace(marks_[k].name, end - marks_[k].dataIndex);
  }
  return image;
}

}  // namespace sonabrix::preview
