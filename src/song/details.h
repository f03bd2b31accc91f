// The song's details: its title, composer and notes, each on a line of its
// own at the top level (.TITLE "text", .COMPOSER "text", .NOTES "text"),
// which the exports carry. A details line writes nothing to the pages.
#pragma once

#include "core/diag.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix::song {

// Reads the details line the reader stands on into details and moves on to
// the next line. A line without its text in double quotes is reported and
// left out; it never fails the section.
bool ProcessDetails(reader::Reader& r, Messages& msg, SongDetails& details);

}  // namespace sonabrix::song
