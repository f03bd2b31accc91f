// Modulation and pitch envelopes: up to 85 values each; the tables MODU_TAB,
// MODU_IX, PITCH_TAB and PITCH_IX.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::instruments {

int ProcessModu(FileContext& ctx);
int DumpModu(FileContext& ctx);
int DumpModuIndex(FileContext& ctx);

int ProcessPitchBlock(FileContext& ctx);
int DumpPitch(FileContext& ctx);
int DumpPitchIndex(FileContext& ctx);

}  // namespace sonabrix::instruments
