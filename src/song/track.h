// Tracks and sub-tracks: their header lines, records and default names.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::song {

int ProcessTrack(FileContext& ctx);
int ProcessSubTrack(FileContext& ctx);
int ParseTrackLine(FileContext& ctx);
int ParseSubTrackLine(FileContext& ctx);
// name may be none (default name), number negative (default number).
int AddTrack(FileContext& ctx, const std::optional<std::string>& name, int number);
int AddSubTrack(FileContext& ctx, const std::optional<std::string>& name, int number);
std::string GenerateTrackName(FileContext& ctx);
std::string GenerateSubTrackName(FileContext& ctx);
int GenerateTrackNumber(FileContext& ctx);
int GenerateSubTrackNumber(FileContext& ctx);
const char* CurrentTrackName(const FileContext& ctx);
int cleanupTracks(FileContext& ctx);

}  // namespace sonabrix::song
