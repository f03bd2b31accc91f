// Tracks and sub-tracks: their header lines, records and default names.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::song {

int ProcessTrack(FileContext& ctx);
int ProcessSubTrack(FileContext& ctx);

}  // namespace sonabrix::song
