#include "observers/label_checks.h"

#include <array>

#include "core/near_names.h"

namespace sonabrix::observers {

namespace {
// What each byte may be in an assembler name: a table, since every label's
// first definition is checked, character by character.
enum : unsigned char { kOther, kDigit, kLetter };
constexpr auto kNameChars = [] {
  std::array<unsigned char, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kLetter;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kLetter;
  t['_'] = kLetter;
  return t;
}();
unsigned char NameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }
// Names compared for the notes of one file, at most.
constexpr long kMostComparisons = 1L << 22;
}  // namespace

bool IsAssemblerName(std::string_view name) {
  if (name.empty() || NameChar(name[0]) != kLetter) return false;
  for (char c : name)
    if (NameChar(c) == kOther) return false;
  return true;
}

std::uint32_t LabelChecks::number(const Item& item) {
  // Every label and reference the emitter writes begins with the prefix; the
  // table keeps names as the source writes them, as the stream record does.
  // A label line's item brings the number the stream record found.
  const std::uint32_t n = item.nameNumber != Item::kNoNumber
                              ? item.nameNumber
                              : names_.findAgain(item.name.substr(prefix_.size()));
  if (n >= labels_.size()) labels_.growTo(names_.size(), Label{0, 0, 0, false});
  return n;
}

SourcePoint LabelChecks::source(const Item& item, bool wholeLine) const {
  // An origin is no opening of the reader's: its file is told by name.
  if (item.origin) return {item.origin->file, item.origin->line, item.origin->column};
  return where_.point(wholeLine);
}

LabelChecks::Place LabelChecks::keep(const SourcePoint& at) {
  const auto f = static_cast<std::uint32_t>(files_.number(at));
  if (at.line >= 0 && at.line <= UINT32_MAX && at.column >= 0 && at.column <= UINT32_MAX)
    return {f, static_cast<std::uint32_t>(at.line), static_cast<std::uint32_t>(at.column)};
  far_.push_back({files_[f], at.line, at.column});
  return {kFar, static_cast<std::uint32_t>(far_.size() - 1), 0};
}

void LabelChecks::keepFirst(Label& label, const SourcePoint& at) {
  const auto f = static_cast<std::uint32_t>(files_.number(at));
  if (f < kFarFile && at.column == 1 && at.line >= 0 && at.line <= UINT32_MAX) {
    label.file = static_cast<std::uint16_t>(f);
    label.line = static_cast<std::uint32_t>(at.line);
    return;
  }
  far_.push_back({files_[f], at.line, at.column});
  label.file = kFarFile;
  label.line = static_cast<std::uint32_t>(far_.size() - 1);
}

LabelChecks::Place LabelChecks::first(const Label& label) const {
  if (label.file == kFarFile) return {kFar, label.line, 0};
  return {label.file, label.line, 1};
}

Location LabelChecks::location(const Place& p) const {
  if (p.file == kFar) return far_[p.line];
  return {files_[p.file], p.line, p.column};
}

void LabelChecks::item(const Item& item, const Owner&) {
  switch (item.kind) {
    case ItemKind::Label:
    case ItemKind::Equate: {
      const std::uint32_t n = number(item);
      Label& label = labels_[n];
      if (label.definitions == 0) {
        label.definitions = 1;
        keepFirst(label, source(item, true));
        if (!IsAssemblerName(item.name)) invalid_.push_back(n);
      } else if (label.definitions == 1) {
        label.definitions = 2;
        // A name the compiler writes of its own accord collides with the
        // user's label: point at the user's line.
        const SourcePoint at = source(item, true);
        duplicates_.push_back({n, at.line == 0 ? first(label) : keep(at)});
      }
      break;
    }
    case ItemKind::RefLow:
    case ItemKind::RefHigh:
    case ItemKind::Word: {
      const std::uint32_t n = number(item);
      if (!labels_[n].referenced) {
        labels_[n].referenced = true;
        references_.push_back({n, keep(source(item, false))});
      }
      break;
    }
    case ItemKind::Byte:
    case ItemKind::Text: break;
  }
}

namespace {
// A finding's name and location, made for its message.
struct Message {
  std::string name;
  Location at;
  // What no source line caused is reported without a location.
  const Location* where() const { return at.line > 0 ? &at : nullptr; }
};
}  // namespace

void LabelChecks::report(Diag& diag) const {
  // Messages name labels as the pages write them: with the prefix.
  auto message = [&](std::uint32_t name, const Place& at) {
    return Message{prefix_ + std::string(names_.name(name)), location(at)};
  };
  for (const Finding& f : duplicates_) {
    const Message m = message(f.name, f.at);
    diag.errorAt(m.where(), "Warning: Label [%s] Defined More Than Once\n", m.name.c_str());
  }
  // The labels a note may suggest; a song of many labels and many jumps to
  // nowhere stops suggesting after a fixed number of comparisons.
  std::vector<std::uint32_t> defined;
  long comparisons = 0;
  for (const Finding& f : references_) {
    if (labels_[f.name].definitions > 0) continue;
    const Message m = message(f.name, f.at);
    diag.errorAt(m.where(), "Warning: Reference To Undefined Label [%s]\n", m.name.c_str());
    if (defined.empty())
      for (std::uint32_t n = 0; n < labels_.size(); ++n)
        if (labels_[n].definitions > 0) defined.push_back(n);
    if (comparisons > kMostComparisons) continue;
    comparisons += static_cast<long>(defined.size());
    NearestName nearest(names_.name(f.name));
    for (std::uint32_t n : defined) nearest.offer(names_.name(n));
    if (nearest.best())
      diag.noteAt(m.where(), "Note: Did You Mean [%s]?\n", (prefix_ + *nearest.best()).c_str());
  }
  for (std::uint32_t name : invalid_) {
    const Message m = message(name, first(labels_[name]));
    diag.errorAt(m.where(), "Warning: Label [%s] Is Not A Valid Assembler Name\n", m.name.c_str());
  }
}

}  // namespace sonabrix::observers
