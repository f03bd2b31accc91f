// Waveforms: 32 samples of 5 bits, the table WAVE_TAB and the equates
// WAVE_BASE and N_WAVES.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::instruments {

int ProcessWave(FileContext& ctx);
int AddWave(FileContext& ctx, const std::optional<std::string>& name, int number);
int ProcessWaveData(FileContext& ctx);
int DumpWaves(FileContext& ctx);
int DumpWaveTab(FileContext& ctx);

}  // namespace sonabrix::instruments
