#include "song/macro.h"

#include <cstdio>
#include <cstring>

namespace sonabrix::song {

namespace {

constexpr int kNameMax = 31;

// Traces show list nodes by their place in the list, so that output never
// depends on memory addresses.
void traceNode(Builder& b, const char* fmt, const Macro* node) {
  if (!b.msg.verbose()) return;
  char text[32];
  if (node)
    std::snprintf(text, sizeof text, "0x%zx", b.song.macros.place(*node));
  else
    std::snprintf(text, sizeof text, "(nil)");
  b.msg.print(fmt, text);
}

// The line's text from the end of its leading white space up to its first
// ch; nothing when ch does not stand there.
std::optional<std::string_view> textBefore(const reader::Reader& r, char ch) {
  const char* text = r.line();
  text += reader::skipWS(text);
  const char* found = std::strchr(text, ch);
  if (!found) return std::nullopt;
  return std::string_view(text, static_cast<std::size_t>(found - text));
}

const Macro& addMacro(Builder& b, const std::string& name) {
  const Macro& node = b.song.macros.add(name, reader::HeaderLocation(b.reader));
  if (b.msg.verbose()) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", b.song.macros.place(node));
    b.msg.print("AddMac: Name At %s [%s]\n", text, name.c_str());
  }
  return node;
}

}  // namespace

bool collectName(reader::Reader& r, int& c, std::string& name) {
  name.clear();
  while (reader::isNameChar(c)) {
    if (static_cast<int>(name.size()) == kNameMax) return false;
    name.push_back(static_cast<char>(c));
    c = r.NextInputChar();
  }
  return true;
}

std::optional<std::string_view> labelOf(const reader::Reader& r) { return textBefore(r, ':'); }

bool isMacroLine(const reader::Reader& r) { return textBefore(r, '=').has_value(); }

void outputLabelLine(Builder& b, std::string_view label) {
  // A label is a name alone on its line: a blank in it, or music after the
  // colon (a comment may follow), says the line was meant as music.
  const reader::Reader& r = b.reader;
  const char* text = r.line();
  const auto start = static_cast<std::size_t>(reader::skipWS(text));
  const char* after = text + start + label.size() + 1;
  after += reader::skipWS(after);
  if (label.find_first_of(" \t") != std::string_view::npos || (*after != 0 && *after != ';')) {
    const std::string name(label);
    b.msg.span(Level::Warning, static_cast<int>(start), static_cast<int>(label.size()),
               "Warning: Line Read As Label [%s]: Its Notes Are Not Played\n", name.c_str());
  }
  const std::uint32_t number = b.recordLabel(label);
  b.out.OutputLabelCR(label, number == NameTable::kNone ? Item::kNoNumber : number);
}

bool processMacroLine(Builder& b, std::optional<Emitter::Scope>& stream) {
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
  if (c == 0 || c == -1) return false;
  b.msg.trace("PML: ch = %d (%c)\n", c, c);
  std::string name;
  if (!collectName(r, c, name)) {
    b.msg.error("Macro Name Too Long\n");
    return false;
  }
  b.msg.trace("PML:work->[%s]\n", name.c_str());
  b.msg.trace("ch = %c (%d)\n", c, c);
  if (c != '=') {
    b.msg.error("Error In Macro Line\n");
    return false;
  }
  if (name.empty()) {
    b.msg.error("Error: Empty Macro Name\n");
    return false;
  }
  if (!b.song.CurrentTrack || b.song.CurrentChannelNo() != 0) {
    b.msg.errorLine("Error: Macros must be in Channel 0\n");
    return false;
  }
  const Macro* found = b.song.macros.find(name);
  traceNode(b, "PML: FindMacro returned %s\n", found);
  if (found) {
    b.msg.errorLine("Macro %s already defined! (ignoring)\n", name.c_str());
    return false;
  }
  b.msg.trace("Adding Macro [%s]\n", name.c_str());
  const Macro& node = addMacro(b, name);
  traceNode(b, "PML: addMacro returned %s\n", &node);
  stream.emplace(b.out, Owner{Owner::Macro, b.song.CurrentTrack->name, node.name});
  b.out.OutputLabelCR(name);
  b.streams.begin(name, b.song.CurrentTrackIndex(), -1, true);
  b.mml();
  b.msg.trace("PML:Post\n");
  return true;
}

}  // namespace sonabrix::song
