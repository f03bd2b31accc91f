// The two contexts that hold all state: one for the run, made by the command
// line, and one made fresh for each source file. Only the front end (the
// command line, the per-file run and the section pass) sees them; each stage
// is handed what it uses.
#pragma once

#include <functional>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/files.h"
#include "core/names.h"
#include "core/options.h"
#include "core/streams.h"
#include "instruments/model.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix::front {

struct RunContext {
  RunContext(FileSystem& files, TextSink& out) : fs(files), diag(opt, out) {}

  FileSystem& fs;
  Options opt;
  Diag diag;
  // Behind default names and numbers; they run on across the files of a run.
  song::Counters songCounters;
  instruments::Counters instrumentCounters;
  // Given each source file's emitter and reader before it is read (FileWatch
  // in command_line.h).
  std::function<void(Emitter& out, const reader::Reader& reader)> watch;
};

struct FileContext {
  explicit FileContext(RunContext& r)
      : run(r),
        opt(r.opt),
        files(r.fs),
        reader(r.fs, r.diag),
        msg(r.diag, reader),
        out(files, r.diag, r.opt.hdrName) {}
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  RunContext& run;
  const Options& opt;
  // Every output of the file is opened here and put in place at its end.
  OutputBatch files;
  reader::Reader reader;
  Messages msg;  // located where the reader stands
  Emitter out;
  song::Song song;
  instruments::Instruments inst;
  // The label names, shared by the stream record and the label checks.
  NameTable names;
  StreamRecord streams{names};
};

}  // namespace sonabrix::front
