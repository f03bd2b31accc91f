// Tracks and sub-tracks: their header lines, records and default names, and
// the channel blocks that follow them.
#pragma once

#include "song/builder.h"

namespace sonabrix::song {

// The section from the header line up to the first line that is not a
// .CHANNEL block's; false, after its messages, when it failed.
bool ProcessTrack(Builder& b);
bool ProcessSubTrack(Builder& b);

}  // namespace sonabrix::song
