// A compile for the live player: a song compiled in memory as the command
// line would compile it (its messages printed into text, --werror and all),
// whose outputs go nowhere, giving the image of its pages as the preview
// plays them, the song's details, the files it read, and where each byte of
// its channels and macros came from.
#pragma once

#include <string>
#include <vector>

#include "core/bars.h"
#include "core/files.h"
#include "core/options.h"
#include "core/song_details.h"
#include "front/compile.h"
#include "preview/image.h"

namespace sonabrix::front {

struct CompiledImage {
  bool compiled = false;
  preview::Image image;
  std::string prefix;  // of the labels, with its underscore
  SongDetails details;
  std::vector<BarLength> bars;  // each track's, in the order of TRACK_IX
  // The source, then each file it included, as they were opened.
  std::vector<std::string> files;
  // The command each byte from the first page's start was written by (its
  // file in files, line, column and length); file -1 for a byte that no
  // command of a channel or macro wrote.
  std::vector<Span> spans;
  // What the compile printed: kept only when it printed an error or a
  // warning, failed, or -v asked for traces (the progress lines that even -s
  // prints say nothing while a song plays).
  std::string messages;
};

// Compiles source with opt, reading through fs and writing nothing.
CompiledImage CompileImage(FileSystem& fs, const Options& opt, const std::string& source);

}  // namespace sonabrix::front
