// The player set-up file sngInit.c: the driver calls that hand the song to the
// sound driver, and the includes that place the pages into their banks.
#pragma once

#include <string>

#include "core/context.h"

namespace sonabrix::setup {

// The set-up file, in the current directory.
inline constexpr const char* kSetupName = "sngInit.c";

// The set-up file's text for the current song.
std::string GenText(FileContext& ctx, int bank);
// Writes sngInit.c through the file's outputs, to be put in place after the
// pages; false (after its message) when it cannot be opened or written.
bool Gen(FileContext& ctx, int bank);

}  // namespace sonabrix::setup
