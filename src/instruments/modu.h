// Modulation and pitch envelopes: up to 85 values each; the tables MODU_TAB,
// MODU_IX, PITCH_TAB and PITCH_IX.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::instruments {

int ProcessModu(FileContext& ctx);
int ParseModuLine(FileContext& ctx);
int AddModu(FileContext& ctx, const std::optional<std::string>& name, int number);
int ProcessModuData(FileContext& ctx);
int DumpModu(FileContext& ctx);
int DumpModuIndex(FileContext& ctx);
void cleanupModu(FileContext& ctx);

int ProcessPitchBlock(FileContext& ctx);
int ParsePitchLine(FileContext& ctx);
int AddPitch(FileContext& ctx, const std::optional<std::string>& name, int number);
int ProcessPitchData(FileContext& ctx);
int DumpPitch(FileContext& ctx);
int DumpPitchIndex(FileContext& ctx);
void cleanupPitch(FileContext& ctx);

}  // namespace sonabrix::instruments
