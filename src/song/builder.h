// What the song's track, channel, label and macro lines are read with and
// written to.
#pragma once

#include <functional>
#include <string_view>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/streams.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix::song {

// The reader, the file's messages, the page, the record of the streams, the
// song and the run's counters of default names; and the MML line compiler,
// which the section pass hands in: it builds on the song, so the song's
// code calls it only through mml.
struct Builder {
  reader::Reader& reader;
  Messages& msg;
  Emitter& out;
  StreamRecord& streams;
  Song& song;
  Counters& counters;
  // Compiles the rest of the current line as MML into the current channel.
  std::function<void()> mml;

  // Notes a step of the current stream at the command the reader stands on.
  void record(Step step, int value = 0, int ticks = 0, std::string_view name = {}) {
    streams.add(step, reader.point(), value, ticks, name);
  }
  // Notes a label line; the label's name number, or NameTable::kNone.
  std::uint32_t recordLabel(std::string_view name) {
    return streams.addLabel(reader.point(), name);
  }
};

}  // namespace sonabrix::song
