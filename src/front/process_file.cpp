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

  bool allows(const std::string& output, const FileSet* included) {
    return guard.allows(ctx.run.diag, output, source, included, output == setup::kSetupName);
  }

  // Every output the file may write, before its source is opened.
  bool checkBefore() {
    std::vector<std::string> outputs{first, second};
    for (std::size_t row = 0; row < kOutputs.size(); ++row)
      if (ctx.opt.*kOutputs[row].wanted)
        for (int channel : channelsOf(row)) outputs.push_back(beside(row, channel));
    if (!ctx.opt.genHeader) outputs.push_back(setup::kSetupName);
    for (const std::string& output : outputs)
      if (!allows(output, nullptr)) return false;
    return true;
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
    if (!listingOk) ctx.run.diag.print("Error Writing Output [%s]\n", listingName.c_str());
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

  bool putInPlace(const std::string& output) {
    if (!ctx.files.commit(output)) {
      ctx.run.diag.print("Error Writing Output [%s]\n", output.c_str());
      return false;
    }
    guard.placed(output, source);
    return true;
  }

  // Puts the file's outputs in place when it compiled and none of them would
  // replace what it must not; the listing goes in place in any case, since it
  // shows where a failed song went wrong. True when the file compiled and
  // everything is in place.
  bool end(bool compiled) {
    const FileSet included = guard.identify(ctx.reader.included());
    std::vector<std::string> outputs = ctx.files.names();
    std::erase(outputs, listingName);
    if (compiled)
      for (const std::string& output : outputs)
        if (!allows(output, &included)) {
          compiled = false;
          break;
        }
    bool listed =
        !listing || (endListing() && allows(listingName, &included) && putInPlace(listingName));
    if (!compiled || !listed) return false;
    // The pages after the other outputs, the second before the first (so that
    // a failure between them leaves the first page older than its source),
    // and last sngInit.c, which includes them.
    auto rank = [&](const std::string& name) {
      return name == setup::kSetupName ? 3 : name == first ? 2 : name == second ? 1 : 0;
    };
    std::stable_sort(outputs.begin(), outputs.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    for (const std::string& output : outputs)
      if (!putInPlace(output)) return false;
    return true;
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

}  // namespace

int ProcessFile(RunContext& run, OutputGuard& guard, const std::string& name) {
  run.diag.progress("Processing [%s]\n", name.c_str());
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
  } catch (const std::bad_alloc&) {
    ctx.out.abandon();
    run.diag.print("Error: Out Of Memory\n");
    return 0;
  }
  return f.end(compiled) ? 1 : 0;
}

}  // namespace sonabrix::front
