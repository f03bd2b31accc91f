#include "front/process_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "front/file_names.h"
#include "front/outputs.h"
#include "front/sections.h"
#include "instruments/freq.h"
#include "instruments/modu.h"
#include "instruments/perc.h"
#include "instruments/wave.h"
#include "observers/label_checks.h"
#include "observers/listing.h"
#include "observers/play_checks.h"
#include "observers/size_report.h"
#include "preview/preview.h"
#include "setup/gen.h"
#include "song/tables.h"

namespace sonabrix::front {

// The tables after the source, in their fixed order.
void WriteTables(FileContext& ctx) {
  const instruments::Instruments& inst = ctx.inst;
  Emitter& out = ctx.out;
  instruments::DumpWaves(inst, out);
  instruments::DumpPitch(inst, out);
  instruments::DumpFreqInfo(inst, out);
  instruments::DumpModu(inst, out);
  instruments::DumpPerc(inst, out);
  instruments::DumpPitchIndex(inst, out);
  instruments::DumpFreqIndex(inst, out);
  instruments::DumpModuIndex(inst, out);
  instruments::DumpPercIndex(inst, out);
  song::DumpTempo(ctx.song, out, ctx.run.diag);
  instruments::DumpWaveTab(inst, out);
  song::DumpTables(ctx.song, out, ctx.run.diag);
}

namespace {

// Names of the pages written for the file.
std::vector<std::string> pageNames(const Emitter& out) {
  std::vector<std::string> pages{out.outputName()};
  if (out.outputName2()) pages.push_back(*out.outputName2());
  return pages;
}

// One source file's run: its outputs' names, the checks that none replaces
// what it must not, and the observers of what it writes; the listing is kept
// also when the file fails. Outputs are opened through ctx.files and stay
// temporary files until end().
struct FileRun {
  FileRun(FileContext& c, OutputGuard& g, const std::string& s)
      : ctx(c),
        guard(g),
        source(s),
        first(OutputFileName(s)),
        second(BesideFirstPage(first, "2.asm")),
        listingName(beside(kListing)),
        labels(c.reader, c.names, c.out.prefix()) {}

  FileContext& ctx;
  OutputGuard& guard;
  const std::string& source;
  const std::string first, second, listingName;
  observers::LabelChecks labels;
  observers::SizeReport sizes;
  std::unique_ptr<observers::Listing> listing;
  bool listingEnded = false, listingOk = true;
  std::string failedOutput;  // the output a commit could not put in place

  static constexpr std::size_t kListing = 0;  // its row in kOutputs
  static_assert(kOutputs[kListing].wanted == &Options::listing);

  // The name of the output of a row of kOutputs, for a channel 1..6 of a
  // row of channels.
  std::string beside(std::size_t row, int channel = 0) const {
    if (channel == 0) return BesideFirstPage(first, kOutputs[row].extension);
    return BesideFirstPage(first,
                           (".ch" + std::to_string(channel) + kOutputs[row].extension).c_str());
  }
  // The files of a row: one, or one for each channel.
  std::vector<int> channelsOf(std::size_t row) const {
    if (!kOutputs[row].perChannel) return {0};
    return {1, 2, 3, 4, 5, 6};
  }

  // Where each output of these names goes.
  std::vector<OutputGuard::Output> located(const std::vector<std::string>& names) {
    std::vector<OutputGuard::Output> outputs;
    outputs.reserve(names.size());
    for (const std::string& name : names)
      outputs.push_back({name, ctx.files.locate(name), name == setup::kSetupName});
    return outputs;
  }

  // Every output the file may write, before its source is opened.
  bool checkBefore() {
    std::vector<std::string> names{first, second};
    for (std::size_t row = 0; row < kOutputs.size(); ++row)
      if (ctx.opt.*kOutputs[row].wanted)
        for (int channel : channelsOf(row)) names.push_back(beside(row, channel));
    if (!ctx.opt.genHeader) names.push_back(setup::kSetupName);
    return guard.allows(ctx.run.diag, located(names), source, nullptr);
  }

  // Sets the observers of the pages to watch: the label checks, the size
  // report and the listing; false (after the message) when the listing
  // cannot be opened.
  bool watch() {
    ctx.out.addObserver(&labels);
    if (ctx.opt.stats) ctx.out.addObserver(&sizes);
    if (!ctx.opt.listing) return true;
    auto file = ctx.files.openWrite(listingName);
    if (!file) {
      ctx.run.diag.print("Error Opening Output [%s]\n", listingName.c_str());
      ctx.run.diag.cause(ctx.files.lastError());
      return false;
    }
    listing = std::make_unique<observers::Listing>(std::move(file), source, ctx.opt.bankNumber);
    ctx.out.addObserver(listing.get());
    ctx.reader.setLineObserver(listing.get());
    listing->line(ctx.reader);  // the first line was read before the listing began
    return true;
  }

  // Ends the listing; false (after the message) on a write error.
  bool endListing() {
    if (!listing || listingEnded) return listingOk;
    listingEnded = true;
    ctx.reader.setLineObserver(nullptr);
    listingOk = listing->finish(pageNames(ctx.out));
    if (!listingOk) {
      ctx.run.diag.print("Error Writing Output [%s]\n", listingName.c_str());
      ctx.run.diag.cause(listing->error());
    }
    return listingOk;
  }

  // The outputs written from a run of the player, in the order of their rows.
  bool writePreview(const preview::ImageBuilder& image) {
    std::vector<preview::PreviewFile> files;
    for (std::size_t row = 0; row < kOutputs.size(); ++row)
      if (kOutputs[row].writer && ctx.opt.*kOutputs[row].wanted)
        for (int channel : channelsOf(row))
          files.push_back({beside(row, channel), kOutputs[row].writer(channel), channel});
    // TRACK_IX lists the tracks in the order of the song.
    std::vector<BarLength> bars;
    for (const auto& track : ctx.song.MMLTracks) bars.push_back(track->bars);
    return preview::WritePreview(ctx.opt, ctx.out.prefix(), ctx.files, ctx.run.diag, image, source,
                                 ctx.song.details, files, bars);
  }

  // Puts the outputs in place together, all or none, and says what went
  // wrong; true when every one is in place.
  bool commit(const std::vector<OutputGuard::Output>& outputs) {
    Diag& diag = ctx.run.diag;
    std::vector<std::string> names;
    names.reserve(outputs.size());
    for (const auto& out : outputs) names.push_back(out.name);
    guard.claim(outputs, source);
    const CommitReport report = ctx.files.commit(names);
    if (!report.placed) {
      guard.withdraw();
      failedOutput = names[report.failed];
      diag.print("Error Writing Output [%s]\n", names[report.failed].c_str());
      diag.cause(report.error);
    }
    for (const auto& kept : report.kept) {
      diag.print("Error: Output [%s] Could Not Be Put Back\n", names[kept.output].c_str());
      diag.cause(kept.error);
      if (!kept.file.empty())
        diag.noteAt(nullptr, "Note: Its Old File Is Kept As [%s]\n", kept.file.c_str());
    }
    for (const auto& withdrawn : report.withdrawn) {
      diag.print("Error Writing Output [%s]\n", names[withdrawn.output].c_str());
      diag.cause(withdrawn.error);
    }
    leftovers(report.leftovers);
    return report.placed && report.withdrawn.empty();
  }

  void leftovers(const std::vector<CommitReport::Left>& left) {
    for (const auto& l : left) {
      ctx.run.diag.print("Warning: Temporary File [%s] Could Not Be Removed\n", l.file.c_str());
      ctx.run.diag.cause(l.error);
    }
  }

  // Puts the file's outputs in place when it compiled and none of them would
  // replace what it must not, all together with the listing; a file that
  // failed puts its listing alone in place, since it shows where the song
  // went wrong. True when the file compiled and everything is in place.
  bool end(bool compiled) {
    const OutputGuard::Included included{ctx.reader.included(), ctx.reader.includedFiles()};
    std::vector<OutputGuard::Output> outputs, listed;
    for (auto& o : ctx.files.opened()) {
      OutputGuard::Output out{o.name, std::move(o.place), o.name == setup::kSetupName};
      (listing && o.name == listingName ? listed : outputs).push_back(std::move(out));
    }
    const bool listingAllowed = listing && endListing() && !listed.empty() &&
                                guard.allows(ctx.run.diag, listed, source, &included);
    if (listing && !listingAllowed) compiled = false;
    // The listing first, the pages after the other outputs, the second before
    // the first (so that where the set cannot be exchanged whole, a failure
    // between them leaves the first page older than its source), and last
    // sngInit.c, which includes them.
    auto rank = [&](const OutputGuard::Output& o) {
      return o.setup ? 3 : o.name == first ? 2 : o.name == second ? 1 : 0;
    };
    std::vector<OutputGuard::Output> set = listed;
    for (int r = 0; r <= 3; ++r)
      for (const auto& o : outputs)
        if (rank(o) == r) set.push_back(o);
    const bool placed =
        compiled && guard.allows(ctx.run.diag, set, source, &included) && commit(set);
    // A set that could not go in place leaves its listing to go alone, as for
    // any failed file, unless the listing was what could not, or it would
    // take the place of another output of the file.
    if (!placed && listingAllowed && failedOutput != listingName &&
        OutputGuard::apart(listed.front(), outputs))
      commit(listed);
    leftovers(ctx.files.discard());
    return placed;
  }
};

// The song's pages: the song header under -h, the sections, then the
// tables; false (after the message) when a section failed.
bool writePages(FileRun& f) {
  FileContext& ctx = f.ctx;
  if (ctx.opt.genHeader) ctx.out.OutputHeader();
  if (!ProcessSections(ctx)) {
    ctx.run.diag.print("Error Processing File [%s]\n", ctx.reader.inputName().c_str());
    return false;
  }
  if (f.listing) f.listing->beginTables();
  WriteTables(ctx);
  return true;
}

// What the run had printed before the file: its messages are those after.
struct Counts {
  int errors = 0, warnings = 0;
};

// The checks at the end of the file print their messages; false when the
// file printed an error (unless --permissive), or with --werror any error or
// warning.
bool checkSong(FileRun& f, const observers::PlayChecks& plays, Counts before) {
  Diag& diag = f.ctx.run.diag;
  f.labels.report(diag);
  plays.report(diag);
  const int errors = diag.errors() - before.errors, warnings = diag.warnings() - before.warnings;
  if (errors > 0 && !f.ctx.opt.permissive) return false;
  return !f.ctx.opt.werror || errors + warnings == 0;
}

// Closes the pages and the listing and writes sngInit.c (not under -h);
// false when one of them failed.
bool finishOutputs(FileRun& f) {
  FileContext& ctx = f.ctx;
  const bool pagesOk = ctx.out.finish();
  if (!f.endListing() || !pagesOk) return false;
  return ctx.opt.genHeader ||
         setup::Gen(ctx.files, {ctx.song, ctx.inst, ctx.out, ctx.opt.bankNumber, ctx.run.diag});
}

int compile(FileRun& f, Counts before) {
  FileContext& ctx = f.ctx;
  reader::Reader& r = ctx.reader;
  if (!r.open(f.source)) {
    ctx.run.diag.print("Error Opening %s\n", f.source.c_str());
    ctx.run.diag.cause(ctx.files.lastError());
    return 0;
  }
  r.ClearPushback();
  r.ReadNextLine();
  if (r.AtEOF()) {
    ctx.run.diag.trace("File [%s] Empty\n", r.inputName().c_str());
    return 1;
  }
  if (!ctx.out.openFirstPage(f.first)) {
    ctx.run.diag.print("Error Opening Output [%s]\n", f.first.c_str());
    ctx.run.diag.cause(ctx.files.lastError());
    return 0;
  }
  // A failed file's pages are dropped with it; finish() still reports a write error.
  auto failed = [&]() {
    ctx.out.finish();
    return 0;
  };
  if (!f.watch()) return failed();
  if (!writePages(f)) return failed();
  const observers::PlayChecks plays(ctx.streams, ctx.song, ctx.inst);
  if (!checkSong(f, plays, before)) return failed();
  if (ctx.opt.stats)
    f.sizes.report(ctx.run.diag, f.source, pageNames(ctx.out), ctx.opt.bankNumber, plays.lengths());
  return finishOutputs(f) ? 1 : 0;
}

// The file's run, from its context to its outputs put in place.
int processFile(RunContext& run, OutputGuard& guard, const std::string& name) {
  const Counts before{run.diag.errors(), run.diag.warnings()};
  // Everything of the file lives in its context and is released with it; so
  // are its outputs not put in place, which leaves the old files as they were.
  FileContext ctx(run);
  FileRun f(ctx, guard, name);
  if (!f.checkBefore()) return 0;
  const bool previewed = WantsPlayer(run.opt);
  std::optional<preview::ImageBuilder> image;
  if (previewed || run.watcher) ctx.out.addObserver(&image.emplace());
  if (run.watcher) run.watcher->started(ctx);
  bool compiled = false;
  try {
    compiled = compile(f, before) && (!previewed || f.writePreview(*image));
    if (compiled && run.watcher) run.watcher->compiled(ctx, *image);
  } catch (const FileFailed&) {
    ctx.out.abandon();
  } catch (const PageLimitAbort&) {
    ctx.out.abandon();
    f.end(false);
    throw;
  }
  return f.end(compiled) ? 1 : 0;
}

// The file's messages are counted from its start and their count told at its end.
class FileMessages {
 public:
  explicit FileMessages(Diag& diag) : diag_(diag) { diag_.beginFile(); }
  ~FileMessages() { diag_.endFile(); }
  FileMessages(const FileMessages&) = delete;
  FileMessages& operator=(const FileMessages&) = delete;

 private:
  Diag& diag_;
};

}  // namespace

int ProcessFile(RunContext& run, OutputGuard& guard, const std::string& name) {
  run.diag.progress("Processing [%s]\n", name.c_str());
  const FileMessages messages(run.diag);
  try {
    return processFile(run, guard, name);
  } catch (const std::bad_alloc&) {
    // The file's context is released by now, and its temporary files with it.
    run.diag.print("Error: Out Of Memory\n");
    return 0;
  }
}

}  // namespace sonabrix::front
