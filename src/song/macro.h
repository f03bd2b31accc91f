// Label lines and macro lines of a channel block.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "song/builder.h"

namespace sonabrix::song {

// A label line's label: from the end of its leading white space to its first
// colon; nothing when the line holds no colon there.
std::optional<std::string_view> labelOf(const reader::Reader& r);
// A line that holds an equals sign after its leading white space.
bool isMacroLine(const reader::Reader& r);
void outputLabelLine(Builder& b, std::string_view label);
// A macro definition in channel 0: its name, then its body compiled as MML.
// stream: the owner of what the channel block writes, the macro's from here on.
bool processMacroLine(Builder& b, std::optional<Emitter::Scope>& stream);

// Collects a run of name characters starting with c (a macro's or a label's).
// False when a 32nd arrives (it has been read). On return c is the character
// after the name.
bool collectName(reader::Reader& r, int& c, std::string& name);

}  // namespace sonabrix::song
