#include "observers/label_checks.h"

namespace sonabrix::observers {

bool IsAssemblerName(const std::string& name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

Location LabelChecks::locate(const Item& item, bool wholeLine) const {
  if (item.origin) return *item.origin;
  Location at;
  where_.location(at, wholeLine);
  return at;
}

void LabelChecks::item(const Item& item, const Owner&) {
  switch (item.kind) {
    case ItemKind::Label:
    case ItemKind::Equate: {
      std::string name(item.name);
      Definition& d = definitions_[name];
      ++d.count;
      if (d.count == 1) {
        d.first = locate(item, true);
        if (!IsAssemblerName(name)) invalid_.push_back({name, d.first});
      } else if (d.count == 2) {
        // A name the compiler writes of its own accord collides with the
        // user's label: point at the user's line.
        Location at = locate(item, true);
        duplicates_.push_back({name, at.line == 0 ? d.first : at});
      }
      break;
    }
    case ItemKind::RefLow:
    case ItemKind::RefHigh:
    case ItemKind::Word: {
      std::string name(item.name);
      if (referenced_.insert(name).second) references_.push_back({name, locate(item, false)});
      break;
    }
    case ItemKind::Byte:
    case ItemKind::Text: break;
  }
}

void LabelChecks::report(Diag& diag) const {
  // What no source line caused is reported without a location.
  auto at = [](const Finding& f) { return f.at.line > 0 ? &f.at : nullptr; };
  for (const Finding& f : duplicates_)
    diag.warningAt(at(f), "Warning: Label [%s] Defined More Than Once\n", f.name.c_str());
  for (const Finding& f : references_)
    if (!definitions_.count(f.name))
      diag.warningAt(at(f), "Warning: Reference To Undefined Label [%s]\n", f.name.c_str());
  for (const Finding& f : invalid_)
    diag.warningAt(at(f), "Warning: Label [%s] Is Not A Valid Assembler Name\n", f.name.c_str());
}

}  // namespace sonabrix::observers
