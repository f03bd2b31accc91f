// The percussion table: twelve drum entries of sound-setting items, and DRUM_TAB.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace sonabrix::instruments {

int ProcessPerc(FileContext& ctx);
int AddPerc(FileContext& ctx, const std::optional<std::string>& name, int number);
int ProcessPercData(FileContext& ctx);
// The entry (0 = A .. 11 = G sharp) of the drum note at the start of the line, or -1.
int getDrumNote(FileContext& ctx);
int AddDrumPan(FileContext& ctx, int left, int right);
int DumpPerc(FileContext& ctx);
int DumpPercIndex(FileContext& ctx);

}  // namespace sonabrix::instruments
