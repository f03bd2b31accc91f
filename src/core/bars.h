// The bars of a track as its source sets them (|N/D, |N/D,P/Q): how long a
// bar is and how long the first one (a pickup) is, in ticks; 4/4 without a
// setting.
#pragma once

namespace sonabrix {

struct BarLength {
  static constexpr int kWholeNote = 192;
  int ticks = kWholeNote;
  int first = kWholeNote;
};

}  // namespace sonabrix
