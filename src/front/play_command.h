// `sonabrix play [options] song.mml`: the song compiled in memory (no file
// is written) and played by the live player, or written with --out=FILE.
#pragma once

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "play/session.h"

namespace sonabrix::front {

// Compiles the source with the options in memory, for the player: reads
// through fs, writes nothing.
play::Compiled CompileForPlay(FileSystem& fs, const Options& opt, const std::string& source);

// The words after "play"; messages (standard error) gets what the compile
// and the player print. Returns the exit status.
int RunPlay(const std::vector<std::string>& words, FileSystem& fs, TextSink& messages);

}  // namespace sonabrix::front
