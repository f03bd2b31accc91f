// The files a source may write beside its pages, one row each: the option
// that asks for it, the extension that replaces the first page's ".asm", and
// its writer. The command line reads the options from here, the per-file run
// names, checks and opens the files in this order, and the preview's files
// are written from one run of the player. A new output is a row and a writer.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/options.h"
#include "preview/preview.h"

namespace sonabrix::front {

struct OutputRow {
  std::string_view option;  // the word that asks for it
  const char* extension;    // beside the first page: "song.asm" gives "song" + extension
  bool Options::*wanted;
  // Writes it from a run of the player, given the channel 1..6 of a row of
  // channels (0 for the others); null for the listing, which watches the compile.
  std::unique_ptr<preview::TrackWriter> (*writer)(int channel);
  // One file for each channel the track sounds, ".chN" before the extension.
  bool perChannel = false;
};

inline constexpr std::array<OutputRow, 5> kOutputs{{
    {"--listing", ".lst", &Options::listing, nullptr},
    {"--wav", ".wav", &Options::wav, preview::WavWriter},
    {"--roll", ".svg", &Options::roll, preview::RollWriter},
    {"--vgm", ".vgm", &Options::vgm, preview::VgmWriter},
    {"--stems", ".wav", &Options::stems, preview::WavWriter, true},
}};

// True when the options ask for an output written from the player.
inline bool WantsPlayer(const Options& opt) {
  for (const OutputRow& row : kOutputs)
    if (row.writer && opt.*row.wanted) return true;
  return false;
}

}  // namespace sonabrix::front
