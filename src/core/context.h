// The two contexts that hold all state: one for the run, made by the command
// line front end, and one made fresh for each source file.
#pragma once

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/files.h"
#include "core/options.h"
#include "core/streams.h"
#include "instruments/model.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix {

// Counters behind default names and numbers; they run on across the files of a run.
struct Counters {
  int nextGeneratedTrack = 0, maxTrack = 0;
  int nextGeneratedSubTrack = 0, maxSubTrack = 0;
  int nextGeneratedChannel = 0;
  int nextGeneratedWave = 0, maxWave = 0;
  int nextGeneratedFreq = 0, maxFreq = 0;
  int nextGeneratedModu = 0, maxModu = 0;
  int nextGeneratedPitch = 0, maxPitch = 0;
  int nextGeneratedPerc = 0, maxPerc = 0;
};

struct RunContext {
  RunContext(FileSystem& files, TextSink& out) : fs(files), diag(opt, out) {}

  FileSystem& fs;
  Options opt;
  Diag diag;
  Counters counters;
};

struct FileContext {
  explicit FileContext(RunContext& r)
      : run(r), opt(r.opt), counters(r.counters), files(r.fs), reader(r.fs, r.diag),
        msg(r.diag, reader), out(files, r.diag, r.opt.hdrName) {}
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  RunContext& run;
  const Options& opt;
  Counters& counters;
  // Every output of the file is opened here and put in place at its end.
  OutputBatch files;
  reader::Reader reader;
  Messages msg;  // located where the reader stands
  Emitter out;
  song::Song song;
  instruments::Instruments inst;
  StreamRecord streams;

  // Records a step of the current stream, or an instrument choice, at the
  // command the reader stands on.
  void record(Step step, int value = 0, int ticks = 0, std::string_view name = {}) {
    std::int64_t line = 0, column = 0;
    reader.position(line, column, false);
    streams.add(step, reader.inputName(), line, column, value, ticks, name);
  }
  void choose(Choice kind, int number) {
    Location at;
    reader.location(at, false);
    streams.select(kind, number, at);
  }
};

// The current line, column 1: where a header line stands.
inline Location HeaderLocation(const FileContext& ctx) {
  Location where;
  ctx.reader.location(where, true);
  return where;
}

}  // namespace sonabrix
