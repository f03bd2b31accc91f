// Channels: the .CHANNEL header, creation with inheritance from channel 0,
// channel 0's preamble, and the compilation of a channel block.
#pragma once

#include <optional>
#include <string>

#include "song/builder.h"

namespace sonabrix::song {

// A channel block: the header line, then the data lines up to the next
// section directive; false, after its messages, when the header is refused.
bool ProcessChannels(Builder& b);
// Adds channel `number` (0 to 6) to the current track and makes it current;
// name may be none (a default name). Channel 0's preamble is written before
// the track's first other channel.
bool AddChannel(Builder& b, const std::optional<std::string>& name, int number);

}  // namespace sonabrix::song
