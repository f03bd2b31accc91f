// The percussion table: twelve drum entries of sound-setting items, and DRUM_TAB.
#pragma once

#include "core/emitter.h"
#include "instruments/builder.h"

namespace sonabrix::instruments {

bool ProcessPerc(Builder& b);
void DumpPerc(const Instruments& inst, Emitter& out);
void DumpPercIndex(const Instruments& inst, Emitter& out);

}  // namespace sonabrix::instruments
