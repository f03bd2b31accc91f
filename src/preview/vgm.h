// The VGM export (--vgm): the sound chip's register writes with their timing,
// in the file format that chip-music players and emulators play.
//
// A file is a 256-byte header (format version 1.61, the HuC6280 at
// 3,579,545 Hz), the writes as commands $B9 register value, waits in
// samples at 44,100 a second, the end command $66 and a GD3 tag with the
// song's names. A song that loops names the part that a player repeats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/chip.h"

namespace sonabrix::preview {

// The names of the GD3 tag, in UTF-8 (the file holds them as UTF-16).
struct VgmTag {
  std::string track, game, system, author, date, converter, notes;
};

// How long the file plays, in samples, and where its loop starts: a player
// goes back there at the end, so the loop lasts from loopStart to the end.
struct VgmLength {
  std::int64_t samples = 0;
  std::optional<std::int64_t> loopStart;
};

// The whole file. It holds the writes made before the end; a file without a
// loop also those made at the end itself (the key offs of a song that ends).
std::string VgmFile(const std::vector<TimedWrite>& writes, const VgmLength& length,
                    const VgmTag& tag);

// UTF-8 as UTF-16LE; a byte that is not part of a UTF-8 character stands for
// the Latin-1 character of its value.
std::string Utf16(std::string_view utf8);

}  // namespace sonabrix::preview
