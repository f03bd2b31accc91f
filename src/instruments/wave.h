// Waveforms: 32 samples of 5 bits, the table WAVE_TAB and the equates
// WAVE_BASE and N_WAVES.
#pragma once

#include "core/emitter.h"
#include "instruments/builder.h"

namespace sonabrix::instruments {

bool ProcessWave(Builder& b);
void DumpWaves(const Instruments& inst, Emitter& out);
void DumpWaveTab(const Instruments& inst, Emitter& out);

}  // namespace sonabrix::instruments
