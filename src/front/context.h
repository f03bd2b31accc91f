// The two contexts that hold all state: one for the run, made by the command
// line, and one made fresh for each source file. Only the front end (the
// command line, the per-file run and the section pass) sees them; each stage
// is handed what it uses.
#pragma once

#include "core/diag.h"
#include "core/emitter.h"
#include "core/files.h"
#include "core/instrument_names.h"
#include "core/names.h"
#include "core/options.h"
#include "core/source_lines.h"
#include "core/streams.h"
#include "instruments/model.h"
#include "preview/image.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix::front {

struct FileContext;

// Told of each file's compile: as it starts (to watch its items) and once it
// has compiled, with the image of its pages. The live player compiles so.
class CompileWatcher {
 public:
  virtual ~CompileWatcher() = default;
  virtual void started(FileContext& /*ctx*/) {}
  virtual void compiled(const FileContext& ctx, const preview::ImageBuilder& image) = 0;
};

struct RunContext {
  RunContext(FileSystem& files, TextSink& out) : fs(files), diag(opt, out), lines(files) {
    // On a terminal messages are located unless --no-locations.
    opt.locations = out.terminal;
    diag.setSourceLines(&lines);
  }

  FileSystem& fs;
  Options opt;
  Diag diag;
  FileLines lines;  // the source lines the terminal form shows
  // Behind default names and numbers; they run on across the files of a run.
  song::Counters songCounters;
  instruments::Counters instrumentCounters;
  CompileWatcher* watcher = nullptr;  // none for the command line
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
  // The instrument blocks' names, for the commands that choose one by name.
  InstrumentNames instrumentNames;
};

}  // namespace sonabrix::front
