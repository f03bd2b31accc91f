// Label lines and macro lines of a channel block.
#pragma once

#include <optional>
#include <string>

#include "song/builder.h"

namespace sonabrix::song {

// A line that holds a colon / an equals sign after its leading white space.
bool isLabelLine(const reader::Reader& r);
bool isMacroLine(const reader::Reader& r);
void outputLabelLine(Builder& b);
// A macro definition in channel 0: its name, then its body compiled as MML.
// stream: the owner of what the channel block writes, the macro's from here on.
bool processMacroLine(Builder& b, std::optional<Emitter::Scope>& stream);

// Collects a run of name characters starting with c (a macro's or a label's).
// False when a 32nd arrives (it has been read). On return c is the character
// after the name.
bool collectName(reader::Reader& r, int& c, std::string& name);

}  // namespace sonabrix::song
