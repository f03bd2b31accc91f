// `sonabrix play [options] song.mml`: the song compiled in memory (no file
// is written) and played by the live player, or written with --out=FILE.
#pragma once

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix::front {

// The words after "play"; messages (standard error) gets what the compile
// and the player print. Returns the exit status.
int RunPlay(const std::vector<std::string>& words, FileSystem& fs, TextSink& messages);

}  // namespace sonabrix::front
