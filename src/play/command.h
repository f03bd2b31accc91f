// `sonabrix play [options] song.mml`: the song compiled in memory (no file
// is written) and played by the live player, or written with --out=FILE.
#pragma once

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "play/session.h"

namespace sonabrix::play {

// Compiles source with opt for the player, reading through fs and writing
// nothing: the song with the track opt.track chooses, or none (the
// messages say why).
Compiled CompileSong(FileSystem& fs, const Options& opt, const std::string& source);

// The words after "play"; messages (standard error) gets what the compile
// and the player print. Returns the exit status.
int RunPlay(const std::vector<std::string>& words, FileSystem& fs, TextSink& messages);

}  // namespace sonabrix::play
