// ADSR envelopes: release, level and decay steps; the tables FREQ_TAB and FREQ_IX.
#pragma once

#include "core/emitter.h"
#include "instruments/builder.h"

namespace sonabrix::instruments {

bool ProcessFreq(Builder& b);
void DumpFreqInfo(const Instruments& inst, Emitter& out);
void DumpFreqIndex(const Instruments& inst, Emitter& out);

}  // namespace sonabrix::instruments
