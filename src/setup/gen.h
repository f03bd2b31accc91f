// The player set-up file sngInit.c: the driver calls that hand the song to the
// sound driver, and the includes that place the pages into their banks.
#pragma once

#include <string>
#include <string_view>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/files.h"
#include "instruments/model.h"
#include "song/model.h"

namespace sonabrix::setup {

// The set-up file, in the current directory.
inline constexpr const char* kSetupName = "sngInit.c";

// What the set-up file is written from: the song and its instruments, the
// pages that hold them (their names, and whether there is a second), the
// first page's bank, and the sink of the tempo rule's traces.
struct SetupInput {
  const song::Song& song;
  const instruments::Instruments& inst;
  const Emitter& pages;
  int bank;
  Diag& diag;
};

// True when a page name can stand between the quotes of an .include line of
// the set-up file as it is: it holds no '"', no backslash and no control
// character.
bool CanInclude(std::string_view name);
// The set-up file's text.
std::string GenText(const SetupInput& in);
// Writes sngInit.c through files (the file's outputs), to be put in place
// after the pages; false (after its message) when it cannot be opened or
// written, or a page name cannot be written into it.
bool Gen(FileSystem& files, const SetupInput& in);

}  // namespace sonabrix::setup
