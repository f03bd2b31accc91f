#include "observers/label_checks.h"

namespace sonabrix::observers {

bool IsAssemblerName(std::string_view name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

LabelTable::Place LabelChecks::locate(const Item& item, bool wholeLine) {
  if (item.origin) return table_.keep(item.origin->file, item.origin->line, item.origin->column);
  const SourcePoint at = where_.point(wholeLine);
  return table_.keep(at.file, at.line, at.column);
}

void LabelChecks::item(const Item& item, const Owner&) {
  bool added = false;
  switch (item.kind) {
    case ItemKind::Label:
    case ItemKind::Equate: {
      LabelTable::Entry& e = table_.find(item.name, added);
      if (e.definitions == 0) {
        e.definitions = 1;
        e.first = locate(item, true);
        if (!IsAssemblerName(item.name)) invalid_.push_back({table_.number(e), e.first});
      } else if (e.definitions == 1) {
        e.definitions = 2;
        // A name the compiler writes of its own accord collides with the
        // user's label: point at the user's line.
        const std::uint32_t number = table_.number(e);
        const LabelTable::Place first = e.first;
        LabelTable::Place at = locate(item, true);
        if (table_.location(at).line == 0) at = first;
        duplicates_.push_back({number, at});
      }
      break;
    }
    case ItemKind::RefLow:
    case ItemKind::RefHigh:
    case ItemKind::Word: {
      LabelTable::Entry& e = table_.find(item.name, added);
      if (!e.referenced) {
        e.referenced = true;
        const std::uint32_t number = table_.number(e);
        references_.push_back({number, locate(item, false)});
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
  auto message = [&](const Finding& f) {
    return Message{std::string(table_.name(table_.entry(f.entry))), table_.location(f.at)};
  };
  for (const Finding& f : duplicates_) {
    const Message m = message(f);
    diag.warningAt(m.where(), "Warning: Label [%s] Defined More Than Once\n", m.name.c_str());
  }
  for (const Finding& f : references_) {
    if (table_.entry(f.entry).definitions > 0) continue;
    const Message m = message(f);
    diag.warningAt(m.where(), "Warning: Reference To Undefined Label [%s]\n", m.name.c_str());
  }
  for (const Finding& f : invalid_) {
    const Message m = message(f);
    diag.warningAt(m.where(), "Warning: Label [%s] Is Not A Valid Assembler Name\n",
                   m.name.c_str());
  }
}

}  // namespace sonabrix::observers
