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

#include "core/version.h"
#include "front/file_names.h"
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

namespace {

// The tables after the source, in their fixed order.
void writeTables(FileContext& ctx) {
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
        listingName(BesideFirstPage(first, ".lst")),
        wavName(BesideFirstPage(first, ".wav")),
        rollName(BesideFirstPage(first, ".svg")),
        vgmName(BesideFirstPage(first, ".vgm")),
        labels(c.reader, c.names, c.out.prefix()) {}

  FileContext& ctx;
  OutputGuard& guard;
  const std::string& source;
  const std::string first, second, listingName, wavName, rollName, vgmName;
  observers::LabelChecks labels;
  observers::SizeReport sizes;
  std::unique_ptr<observers::Listing> listing;
  bool listingEnded = false, listingOk = true;

  bool allows(const std::string& output, const FileSet* included) {
    return guard.allows(ctx.run.diag, output, source, included, output == setup::kSetupName);
  }

  // Every output the file may write, before its source is opened.
  bool checkBefore() {
    std::vector<std::string> outputs{first, second};
    if (ctx.opt.listing) outputs.push_back(listingName);
    if (ctx.opt.wav) outputs.push_back(wavName);
    if (ctx.opt.roll) outputs.push_back(rollName);
    if (ctx.opt.vgm) outputs.push_back(vgmName);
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
  writeTables(ctx);
  return true;
}

// The checks at the end of the file print their warnings; with --werror,
// false when the file printed any error or warning (messagesBefore: how many
// the run had printed before it).
bool checkSong(FileRun& f, const observers::PlayChecks& plays, int messagesBefore) {
  Diag& diag = f.ctx.run.diag;
  f.labels.report(diag);
  plays.report(diag);
  return !f.ctx.opt.werror || diag.errors() + diag.warnings() <= messagesBefore;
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

// messagesBefore: the errors and warnings the run had printed before this file.
int compile(FileRun& f, int messagesBefore) {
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
  if (!checkSong(f, plays, messagesBefore)) return failed();
  if (ctx.opt.stats)
    f.sizes.report(ctx.run.diag, f.source, pageNames(ctx.out), ctx.opt.bankNumber, plays.lengths());
  return finishOutputs(f) ? 1 : 0;
}

}  // namespace

int ProcessFile(RunContext& run, OutputGuard& guard, const std::string& name) {
  run.diag.progress("Processing [%s]\n", name.c_str());
  const int messagesBefore = run.diag.errors() + run.diag.warnings();
  // Everything of the file lives in its context and is released with it; so
  // are its outputs not put in place, which leaves the old files as they were.
  FileContext ctx(run);
  FileRun f(ctx, guard, name);
  if (!f.checkBefore()) return 0;
  std::optional<preview::ImageBuilder> image;
  if (run.opt.wav || run.opt.roll || run.opt.vgm) ctx.out.addObserver(&image.emplace());
  if (run.watch) run.watch(ctx.out, ctx.reader);
  bool compiled = false;
  try {
    compiled = compile(f, messagesBefore) &&
               (!image || preview::WritePreview(run.opt, ctx.out.prefix(), ctx.files, run.diag,
                                                *image, {name, f.wavName, f.rollName, f.vgmName}));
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

namespace {

void disclaimer(RunContext& run) {
  run.diag.print(
      "sonabrix - convert mml file to pce playable data\n"
      "Version %s - internal use only.\n"
      "Copyright (c) 2026 the sonabrix developers, MIT licence.\n"
      "Free software: use it, share it, change it; see LICENSE.\n"
      "Thanks to our first tester for many hours of listening.\n",
      kVersion);
}

void checkHeader(Options& opt, const std::string& text) {
  opt.hdrName.reset();
  if (!text.empty() && text[0] == '=' && text.size() > 1) opt.hdrName = text.substr(1);
}

// The bank of a -b word: decimal digits only, 0 to 254. Bank 255 is the
// console's I/O page, and the second page goes to the bank after the first.
bool bankNumber(const std::string& digits, int& bank) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 254) return false;
  }
  bank = value;
  return true;
}

// The number after the '=' of a --wav option: decimal digits only, else the value stays.
void wavNumber(RunContext& run, const std::string& word, int& value, bool apply) {
  const std::string digits = word.substr(word.find('=') + 1);
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    if (apply) run.diag.print("Bad Value In Option [%s]\n", word.c_str());
    return;
  }
  value = std::stoi(digits);
}

// --wav-seconds=S: decimal digits with an optional fraction (1.5), else the value stays.
void wavSeconds(RunContext& run, const std::string& word, double& value, bool apply) {
  const std::string text = word.substr(word.find('=') + 1);
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  if (whole.empty() || fraction.empty() ||
      (whole + fraction).find_first_not_of("0123456789") != std::string::npos) {
    if (apply) run.diag.print("Bad Value In Option [%s]\n", word.c_str());
    return;
  }
  value = std::strtod(text.c_str(), nullptr);
}

// --wav-channels=LIST: channel numbers 1 to 6 separated by commas, else the value stays.
void wavChannels(RunContext& run, const std::string& word, unsigned& mask, bool apply) {
  const std::string list = word.substr(word.find('=') + 1) + ",";
  unsigned chosen = 0;
  for (std::size_t k = 0; k < list.size(); k += 2) {
    if (list[k] < '1' || list[k] > '6' || list[k + 1] != ',') {
      if (apply) run.diag.print("Bad Value In Option [%s]\n", word.c_str());
      return;
    }
    chosen |= 1u << (list[k] - '1');
  }
  mask = chosen;
}

void printHelp(RunContext& run) {
  run.diag.print(
      "Usage: sonabrix [options] <file> [[options] <file> ...]\n"
      "Compiles MML songs into PC Engine sound driver data: FILE.asm (and FILE2.asm\n"
      "when the song needs a second bank) and sngInit.c. Options apply to the files\n"
      "named after them.\n"
      "  -v             print traces of the compilation\n"
      "  -s             silent: no banner and no progress lines\n"
      "  -h             write a song header at the top of the page, no sngInit.c\n"
      "  -h=NAME        as -h, and prefix every label with NAME_\n"
      "  -bN            place the song in banks N and N+1 (default 9)\n"
      "  --locations    show FILE:LINE:COLUMN: before messages about a source line\n"
      "  --listing      write FILE.lst: each source line with the bytes it produced\n"
      "  --stats        print a size report after each file\n"
      "  --werror       a file that prints an error or warning fails\n"
      "  --wav          write FILE.wav, a preview of a track through a model of the chip\n"
      "  --wav-track=N  preview the track at place N of TRACK_IX (default 0)\n"
      "  --wav-seconds=S  make the preview at most S seconds long, e.g. 1.5 (default 300)\n"
      "  --wav-channels=LIST  sound only the listed channels, as in 1,3 (default all)\n"
      "  --roll         write FILE.svg, a piano roll of the preview's track\n"
      "  --vgm          write FILE.vgm, the chip's register writes for a chip-music player\n"
      "  --help         print this summary\n"
      "  --version      print the program's version\n");
}

// Applies an option word; false when the word is a file name. With apply
// false it only tells which words are options.
bool option(RunContext& run, const std::string& word, bool apply) {
  Options& opt = run.opt;
  Options ignored;
  Options& o = apply ? opt : ignored;
  if (word == "-v") {
    o.verbose = true;
  } else if (word == "-s") {
    o.verbose = false;
    o.silent = true;
  } else if (word.rfind("-h", 0) == 0) {
    o.genHeader = true;
    checkHeader(o, word.substr(2));
  } else if (word.rfind("-b", 0) == 0) {
    // A bad number ended the run before any file (badBanks).
    bankNumber(word.substr(2), o.bankNumber);
    if (apply) run.diag.print("Changing to bank %d\n", o.bankNumber);
  } else if (word == "--locations") {
    o.locations = true;
  } else if (word == "--listing") {
    o.listing = true;
  } else if (word == "--stats") {
    o.stats = true;
  } else if (word == "--werror") {
    o.werror = true;
  } else if (word == "--wav") {
    o.wav = true;
  } else if (word == "--vgm") {
    o.vgm = true;
  } else if (word.rfind("--wav-track=", 0) == 0) {
    wavNumber(run, word, o.wavTrack, apply);
  } else if (word.rfind("--wav-seconds=", 0) == 0) {
    wavSeconds(run, word, o.wavSeconds, apply);
  } else if (word.rfind("--wav-channels=", 0) == 0) {
    wavChannels(run, word, o.wavChannels, apply);
  } else if (word == "--roll") {
    o.roll = true;
  } else {
    return false;
  }
  return true;
}

// With --locations, a file that printed errors or warnings ends with their count.
void summary(RunContext& run, const std::string& word, int errorsBefore, int warningsBefore) {
  int errors = run.diag.errors() - errorsBefore, warnings = run.diag.warnings() - warningsBefore;
  if (!run.opt.locations || errors + warnings == 0) return;
  run.diag.print("%s: %d error%s, %d warning%s\n", word.c_str(), errors, errors == 1 ? "" : "s",
                 warnings, warnings == 1 ? "" : "s");
}

// Prints each -b word whose number is not a bank; true when there is one.
bool badBanks(RunContext& run, const std::vector<std::string>& words) {
  bool bad = false;
  for (const std::string& word : words) {
    int bank = 0;
    if (word.rfind("-b", 0) == 0 && !bankNumber(word.substr(2), bank)) {
      run.diag.print("Error: Bad Bank Number [%s]\n", word.c_str());
      bad = true;
    }
  }
  return bad;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done, const FileWatch& watch) {
  RunContext run(fs, out);
  run.watch = watch;
  Options& opt = run.opt;
  if (words.empty()) {
    run.diag.print("Useage: sonabrix <file>\n");
    return 1;
  }
  for (const std::string& word : words) {
    if (word == "--help" || word == "--version") {
      if (word == "--help")
        printHelp(run);
      else
        run.diag.print("%s\n", kProgramVersion);
      return 0;
    }
  }
  // The command line is checked before any file is compiled.
  std::vector<std::string> sources;
  std::size_t afterLast = 0;  // just past the last file name
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (option(run, words[k], false)) continue;
    sources.push_back(words[k]);
    afterLast = k + 1;
  }
  if (badBanks(run, words)) return 1;
  if (sources.empty()) {
    run.diag.print("Error: No Input Files\n");
    return 1;
  }
  OutputGuard guard(fs, sources);
  int status = 0;
  std::size_t k = 0;
  int errorsBefore = 0, warningsBefore = 0;
  bool bannerDue = true;
  try {
    for (; k < words.size(); ++k) {
      const std::string& word = words[k];
      if (k >= afterLast) {
        run.diag.print("Warning: Option [%s] After The Last File Has No Effect\n", word.c_str());
        continue;
      }
      if (option(run, word, true)) continue;
      if (!opt.silent && bannerDue) {
        disclaimer(run);
        bannerDue = false;
      }
      errorsBefore = run.diag.errors();
      warningsBefore = run.diag.warnings();
      const bool compiled = ProcessFile(run, guard, word);
      if (!compiled) {
        run.diag.print("Error Processing file %s\n", word.c_str());
        status = 1;
      }
      summary(run, word, errorsBefore, warningsBefore);
      if (done) done(word, compiled);
    }
  } catch (const PageLimitAbort&) {
    summary(run, words[k], errorsBefore, warningsBefore);
    if (done) done(words[k], false);
    status = 1;
  }
  run.diag.flush();
  return status;
}

}  // namespace sonabrix::front
