// Channels: the .CHANNEL header, creation with inheritance from channel 0,
// channel 0's preamble, and the compilation of a channel block.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::song {

int ProcessChannels(FileContext& ctx);
int ParseChannelLine(FileContext& ctx);
int AddChannel(FileContext& ctx, const std::optional<std::string>& name, int number);
std::string GenerateChannelName(FileContext& ctx);
int CurrentChannelNo(const FileContext& ctx);
const char* CurrentChannelName(const FileContext& ctx);
// The current track's place in the song.
int CurrentTrackIndex(const FileContext& ctx);
// The current channel of the current track, or null.
Channel* CurrentChannel(FileContext& ctx);
int PrintChannel0(FileContext& ctx);
// stream: the owner of what is written, which each macro line changes.
int ProcessDataLines(FileContext& ctx, std::optional<Emitter::Scope>& stream);
void endChannel(FileContext& ctx);

}  // namespace sonabrix::song
