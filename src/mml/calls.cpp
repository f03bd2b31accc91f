/*
 * Compiles the two commands that refer to a name, a macro call and a jump. Both read the name up
 * to its closing character, note the step in the stream record, then write a command byte followed
 * by a reference to the name. When the name cannot be read, nothing is recorded or written.
 */
#include "mml/calls.h"

#include <string>

#include "core/bytecode.h"
#include "core/near_names.h"
#include "song/macro.h"

namespace sonabrix::mml {

namespace {

// The name of a call or jump up to its closing character; false after a message.
bool readReference(LineCompiler& lc, char closing, const char* tooLong, const char* missing,
                   std::string& name) {
  int c = lc.reader.NextInputChar();
  if (c == 0 || c == -1) return false;
  if (!song::collectName(lc.reader, c, name)) {
    lc.msg.error("%s", tooLong);
    return false;
  }
  if (c != closing) {
    lc.msg.error("%s", missing);
    return false;
  }
  return true;
}

}  // namespace

void AddCallToChannel(LineCompiler& lc) {
  std::string name;
  if (!readReference(lc, ')', "Error: Macro Name Too Long\n", "Macro Call Missing ')'\n", name))
    return;
  if (name.empty()) {
    lc.msg.error("Error: Empty Macro Name\n");
    return;
  }
  if (!lc.macros.find(name)) {
    lc.msg.error("Can't Locate Macro [%s]\n", name.c_str());
    // A call needs its macro defined before it, so one defined further down is still an error; the
    // note then gives its line instead of a similar name.
    if (const auto later = lc.reader.definedLater(reader::Defines::Macro, name)) {
      lc.msg.note("Note: Macro [%s] Is Defined Later, At Line %lld\n", name.c_str(),
                  static_cast<long long>(*later));
      return;
    }
    NearestName nearest(name);
    for (const song::Macro& macro : lc.macros.all()) nearest.offer(macro.name);
    if (nearest.best()) lc.msg.note("Note: Did You Mean [%s]?\n", nearest.best()->c_str());
    return;
  }
  lc.record(Step::Call, 0, 0, name);
  lc.out.OutputByteCode(bytecode::kCall);
  lc.out.OutputReference(name);
}

// The label is not looked up here, so unlike an unknown macro an unknown label brings no message
// at this point.
void AddJumpToChannel(LineCompiler& lc) {
  std::string name;
  if (!readReference(lc, '/', "Error: Label Too Long\n", "Jump Call Missing '/'\n", name)) return;
  lc.record(Step::Jump, 0, 0, name);
  lc.out.OutputByteCode(bytecode::kJump);
  lc.out.OutputReference(name);
}

}  // namespace sonabrix::mml
