// ADSR envelopes: release, level and decay steps; the tables FREQ_TAB and FREQ_IX.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::instruments {

int ProcessFreq(FileContext& ctx);
int AddFreq(FileContext& ctx, const std::optional<std::string>& name, int number);
int ProcessFreqData(FileContext& ctx);
int ProcessFreqRel(FileContext& ctx);
int ProcessFreqLevel(FileContext& ctx);
int ProcessFreqDecay(FileContext& ctx);
int addFreqLevel(FileContext& ctx, int level);
int addFreqDecay(FileContext& ctx, int time, int rate);
int DumpFreqInfo(FileContext& ctx);
int dumpFreqIndex(FileContext& ctx);

}  // namespace sonabrix::instruments
