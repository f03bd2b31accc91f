// Label lines, macro lines, macro calls and jumps.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::song {

int isLabelLine(const FileContext& ctx);
void outputLabelLine(FileContext& ctx);
int isMacroLine(const FileContext& ctx);
// stream: the owner of what the channel block writes; the macro's from here on.
int processMacroLine(FileContext& ctx, std::optional<Emitter::Scope>& stream);
const Macro* findMacro(const FileContext& ctx, const std::string& name);
const Macro* addMacro(FileContext& ctx, const std::string& name);
// Called after the opening parenthesis / slash has been read.
int AddCallToChannel(FileContext& ctx);
int AddJumpToChannel(FileContext& ctx);

}  // namespace sonabrix::song
