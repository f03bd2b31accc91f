// Modulation and pitch envelopes: up to 85 values each; the tables MODU_TAB,
// MODU_IX, PITCH_TAB and PITCH_IX.
#pragma once

#include "core/emitter.h"
#include "instruments/builder.h"

namespace sonabrix::instruments {

bool ProcessModu(Builder& b);
void DumpModu(const Instruments& inst, Emitter& out);
void DumpModuIndex(const Instruments& inst, Emitter& out);

bool ProcessPitchBlock(Builder& b);
void DumpPitch(const Instruments& inst, Emitter& out);
void DumpPitchIndex(const Instruments& inst, Emitter& out);

}  // namespace sonabrix::instruments
