// The tempo constant, the per-track channel entries and the track index table.
#pragma once

#include "core/context.h"

namespace sonabrix::song {

// The song tempo: the last non-zero channel tempo over the tracks that are not
// sub-tracks, channels 0 to 6 in order; 0 when none. With -v, traceFormat is
// printed with the value found so far after each channel looked at.
int TempoRule(FileContext& ctx, const char* traceFormat);

void DumpTempo(FileContext& ctx);
int DumpTables(FileContext& ctx);
void DumpChannelEntries(FileContext& ctx, const Track& track);
void DumpTrackEntry(FileContext& ctx, const Track& track);

}  // namespace sonabrix::song
