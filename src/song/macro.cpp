#include "song/macro.h"

#include <cstring>

#include "core/bytecode.h"
#include "mml/line_compiler.h"
#include "song/channel.h"

namespace sonabrix::song {

namespace {

constexpr int kNameMax = 31;

// Traces show list nodes by their place in the list, so that output never
// depends on memory addresses.
void traceNode(FileContext& ctx, const char* fmt, const Macro* node) {
  if (!ctx.msg.verbose()) return;
  char text[32];
  if (node)
    std::snprintf(text, sizeof text, "0x%zx",
                  static_cast<std::size_t>(node - ctx.song.macros.data()) + 1);
  else
    std::snprintf(text, sizeof text, "(nil)");
  ctx.msg.print(fmt, text);
}

// Collects a run of name characters starting with c. False when a 32nd
// arrives (it has been read). On return c is the character after the name.
bool collectName(reader::Reader& r, int& c, std::string& name) {
  name.clear();
  while (reader::isNameChar(c)) {
    if (static_cast<int>(name.size()) == kNameMax) return false;
    name.push_back(static_cast<char>(c));
    c = r.NextInputChar();
  }
  return true;
}

// The line holds ch somewhere after its leading white space.
int lineHolds(const FileContext& ctx, char ch) {
  const char* text = ctx.reader.line();
  return std::strchr(text + reader::skipWS(text), ch) ? 1 : 0;
}

}  // namespace

int isLabelLine(const FileContext& ctx) { return lineHolds(ctx, ':'); }
int isMacroLine(const FileContext& ctx) { return lineHolds(ctx, '='); }

void outputLabelLine(FileContext& ctx) {
  const char* text = ctx.reader.line();
  text += reader::skipWS(text);
  const char* colon = std::strchr(text, ':');
  const std::string_view label(text, static_cast<std::size_t>(colon - text));
  ctx.record(Step::Label, 0, 0, label);
  ctx.out.OutputLabelCR(label);
}

const Macro* findMacro(const FileContext& ctx, const std::string& name) {
  auto found = ctx.song.macroIndex.find(name);
  return found == ctx.song.macroIndex.end() ? nullptr : &ctx.song.macros[found->second];
}

const Macro* addMacro(FileContext& ctx, const std::string& name) {
  // The first definition of a name stays the one that is found.
  ctx.song.macroIndex.emplace(name, ctx.song.macros.size());
  ctx.song.macros.push_back(Macro{name});
  const Macro* node = &ctx.song.macros.back();
  if (ctx.msg.verbose()) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", ctx.song.macros.size());
    ctx.msg.print("AddMac: Name At %s [%s]\n", text, name.c_str());
  }
  return node;
}

int processMacroLine(FileContext& ctx, std::optional<Emitter::Scope>& stream) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
  if (c == 0 || c == -1) return 0;
  ctx.msg.trace("PML: ch = %d (%c)\n", c, c);
  std::string name;
  if (!collectName(r, c, name)) {
    ctx.msg.error("Macro Name Too Long\n");
    return 0;
  }
  ctx.msg.trace("PML:work->[%s]\n", name.c_str());
  ctx.msg.trace("ch = %c (%d)\n", c, c);
  if (c != '=') {
    ctx.msg.error("Error In Macro Line\n");
    return 0;
  }
  if (name.empty()) {
    ctx.msg.error("Error: Empty Macro Name\n");
    return 0;
  }
  if (!ctx.song.CurrentTrack || CurrentChannelNo(ctx) != 0) {
    ctx.msg.errorLine("Error: Macros must be in Channel 0\n");
    return 0;
  }
  const Macro* found = findMacro(ctx, name);
  traceNode(ctx, "PML: FindMacro returned %s\n", found);
  if (found) {
    ctx.msg.errorLine("Macro %s already defined! (ignoring)\n", name.c_str());
    return 0;
  }
  ctx.msg.trace("Adding Macro [%s]\n", name.c_str());
  const Macro* node = addMacro(ctx, name);
  traceNode(ctx, "PML: addMacro returned %s\n", node);
  stream.emplace(ctx.out, Owner{Owner::Macro, ctx.song.CurrentTrack->name, name});
  ctx.out.OutputLabelCR(name);
  ctx.streams.begin(name, CurrentTrackIndex(ctx), -1, true);
  mml::ProcessMMLLine(ctx);
  ctx.msg.trace("PML:Post\n");
  return 1;
}

namespace {

// The name of a call or jump up to its closing character; false after a message.
bool readReference(FileContext& ctx, char closing, const char* tooLong, const char* missing,
                   std::string& name) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  if (c == 0 || c == -1) return false;
  if (!collectName(r, c, name)) {
    ctx.msg.error("%s", tooLong);
    return false;
  }
  if (c != closing) {
    ctx.msg.error("%s", missing);
    return false;
  }
  return true;
}

}  // namespace

int AddCallToChannel(FileContext& ctx) {
  std::string name;
  if (!readReference(ctx, ')', "Error: Macro Name Too Long\n", "Macro Call Missing ')'\n", name))
    return 0;
  if (name.empty()) {
    ctx.msg.error("Error: Empty Macro Name\n");
    return 0;
  }
  if (!findMacro(ctx, name)) {
    ctx.msg.error("Can't Locate Macro [%s]\n", name.c_str());
    return 0;
  }
  ctx.record(Step::Call, 0, 0, name);
  ctx.out.OutputByteCode(bytecode::kCall);
  ctx.out.OutputReference(name);
  return 1;
}

int AddJumpToChannel(FileContext& ctx) {
  std::string name;
  if (!readReference(ctx, '/', "Error: Label Too Long\n", "Jump Call Missing '/'\n", name))
    return 0;
  ctx.record(Step::Jump, 0, 0, name);
  ctx.out.OutputByteCode(bytecode::kJump);
  ctx.out.OutputReference(name);
  return 1;
}

}  // namespace sonabrix::song
