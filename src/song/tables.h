// The tempo constant, the per-track channel entries and the track index table.
#pragma once

#include "core/diag.h"
#include "core/emitter.h"
#include "song/model.h"

namespace sonabrix::song {

void DumpTempo(const Song& song, Emitter& out, Diag& diag);
// The entry of every track, then TRACK_IX.
void DumpTables(const Song& song, Emitter& out, Diag& diag);

}  // namespace sonabrix::song
