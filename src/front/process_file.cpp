#include "front/process_file.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "front/file_names.h"
#include "instruments/freq.h"
#include "instruments/modu.h"
#include "instruments/perc.h"
#include "instruments/wave.h"
#include "observers/label_checks.h"
#include "observers/listing.h"
#include "observers/play_checks.h"
#include "observers/size_report.h"
#include "preview/preview.h"
#include "reader/sections.h"
#include "setup/gen.h"
#include "song/tables.h"
#include "song/track.h"

namespace sonabrix::front {

namespace {

void writeTables(FileContext& ctx) {
  instruments::DumpWaves(ctx);
  instruments::DumpPitch(ctx);
  instruments::DumpFreqInfo(ctx);
  instruments::DumpModu(ctx);
  instruments::DumpPerc(ctx);
  instruments::DumpPitchIndex(ctx);
  instruments::dumpFreqIndex(ctx);
  instruments::DumpModuIndex(ctx);
  instruments::DumpPercIndex(ctx);
  song::DumpTempo(ctx);
  instruments::DumpWaveTab(ctx);
  song::DumpTables(ctx);
}

// Names of the pages written for the file.
std::vector<std::string> pageNames(const Emitter& out) {
  std::vector<std::string> pages{out.outputName()};
  if (out.outputName2()) pages.push_back(*out.outputName2());
  return pages;
}

// An output that would be the source itself (by name or as the same file).
bool overwritesSource(FileContext& ctx, const std::string& output, const std::string& source) {
  if (output != source && !(ctx.run.fs.identify(output) == ctx.run.fs.identify(source)))
    return false;
  ctx.diag.print("Error: Output [%s] Would Overwrite The Source\n", output.c_str());
  return true;
}

// messagesBefore: the errors and warnings the run had printed before this file.
int compile(FileContext& ctx, const std::string& name, int messagesBefore) {
  const std::string outputName = OutputFileName(name);
  const std::string listingName = BesideFirstPage(outputName, ".lst");
  if (overwritesSource(ctx, outputName, name)) return 0;
  if (overwritesSource(ctx, BesideFirstPage(outputName, "2.asm"), name)) return 0;
  if (ctx.opt.listing && overwritesSource(ctx, listingName, name)) return 0;
  if (ctx.opt.wav && overwritesSource(ctx, BesideFirstPage(outputName, ".wav"), name)) return 0;
  if (!ctx.opt.gen_header && overwritesSource(ctx, setup::kSetupName, name)) return 0;
  reader::Reader& r = ctx.reader;
  if (!r.open(name)) {
    ctx.diag.print("Error Opening %s\n", name.c_str());
    return 0;
  }
  r.ClearPushback();
  r.ReadNextLine();
  if (r.AtEOF()) {
    ctx.diag.trace("File [%s] Empty\n", r.inputName().c_str());
    return 1;
  }
  if (!ctx.out.openFirstPage(outputName)) {
    ctx.diag.print("Error Opening Output [%s]\n", outputName.c_str());
    return 0;
  }
  observers::LabelChecks labels(ctx.reader);
  ctx.out.addObserver(&labels);
  observers::SizeReport sizes;
  if (ctx.opt.stats) ctx.out.addObserver(&sizes);
  std::unique_ptr<observers::Listing> listing;
  if (ctx.opt.listing) {
    auto file = ctx.run.fs.openWrite(listingName);
    if (!file) {
      ctx.diag.print("Error Opening Output [%s]\n", listingName.c_str());
      ctx.out.finish();
      return 0;
    }
    listing = std::make_unique<observers::Listing>(std::move(file), name, ctx.opt.BankNumber);
    ctx.out.addObserver(listing.get());
    r.setLineObserver(listing.get());
    listing->line(r);  // the first line was read before the listing began
  }
  auto finishListing = [&]() {
    if (!listing) return true;
    r.setLineObserver(nullptr);
    if (listing->finish(pageNames(ctx.out))) return true;
    ctx.diag.print("Error Writing Output [%s]\n", listingName.c_str());
    return false;
  };

  auto failed = [&]() {
    ctx.out.finish();
    finishListing();
    return 0;
  };
  if (ctx.opt.gen_header) ctx.out.OutputHeader();
  if (!reader::ProcessSections(ctx)) {
    ctx.diag.print("Error Processing File [%s]\n", r.inputName().c_str());
    return failed();
  }
  if (listing) listing->beginTables();
  writeTables(ctx);
  labels.report(ctx.diag);
  const observers::PlayChecks plays(ctx);
  plays.report(ctx.diag);
  if (ctx.opt.werror && ctx.diag.errors() + ctx.diag.warnings() > messagesBefore) return failed();
  if (ctx.opt.stats)
    sizes.report(ctx.diag, name, pageNames(ctx.out), ctx.opt.BankNumber, plays.lengths());
  // The pages are complete before the set-up file that includes them is written.
  bool pagesOk = ctx.out.finish();
  if (!finishListing() || !pagesOk) return 0;
  if (!ctx.opt.gen_header) {
    // The set-up file must not replace a song of this run or a file it included.
    for (const std::vector<std::string>* names : {&std::as_const(ctx.run.sources), &r.included()})
      for (const std::string& other : *names)
        if (overwritesSource(ctx, setup::kSetupName, other)) return 0;
  }
  if (!ctx.opt.gen_header && !setup::Gen(ctx, ctx.opt.BankNumber)) return 0;
  return 1;
}

}  // namespace

int ProcessFile(RunContext& run, const std::string& name) {
  run.diag.progress("Processing [%s]\n", name.c_str());
  const int messagesBefore = run.diag.errors() + run.diag.warnings();
  // Everything of the file lives in its context and is released with it.
  FileContext ctx(run);
  const std::string wavName = BesideFirstPage(OutputFileName(name), ".wav");
  std::optional<preview::ImageBuilder> image;
  if (run.opt.wav) ctx.out.addObserver(&image.emplace());
  try {
    if (!compile(ctx, name, messagesBefore)) return 0;
    return image ? preview::WritePreview(ctx, *image, wavName) : 1;
  } catch (const FileFailed&) {
    ctx.out.abandon();
    return 0;
  } catch (const std::bad_alloc&) {
    ctx.out.abandon();
    run.diag.print("Error: Out Of Memory\n");
    return 0;
  }
}

namespace {

void disclaimer(RunContext& run) {
  if (!run.opt.show_disclaimer) return;
  run.diag.print(
      "sonabrix - convert mml file to pce playable data\n"
      "Version 2.4.2 Alpha - internal use only.\n"
      "Copyright (c) 2026 the sonabrix developers, MIT licence.\n"
      "Free software: use it, share it, change it; see LICENSE.\n"
      "Thanks to our first tester for many hours of listening.\n");
  run.opt.show_disclaimer = 0;
}

void checkHeader(Options& opt, const std::string& text) {
  opt.hdrName.reset();
  if (!text.empty() && text[0] == '=' && text.size() > 1) opt.hdrName = text.substr(1);
}

// The number at the start of text, read as atoi reads it; saturating.
int bankNumber(const std::string& text) {
  std::size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || (text[k] >= '\t' && text[k] <= '\r'))) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  long long value = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    value = value * 10 + (text[k] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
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
  if (whole.empty() || fraction.empty() || (whole + fraction).find_first_not_of("0123456789") !=
                                               std::string::npos) {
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
    o.verbose = 1;
  } else if (word == "-s") {
    o.verbose = 0;
    o.silent = 1;
  } else if (word.rfind("-h", 0) == 0) {
    o.gen_header = 1;
    checkHeader(o, word.substr(2));
  } else if (word.rfind("-b", 0) == 0) {
    o.BankNumber = bankNumber(word.substr(2));
    if (apply) run.diag.print("Changing to bank %d\n", o.BankNumber);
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
  } else if (word.rfind("--wav-track=", 0) == 0) {
    wavNumber(run, word, o.wavTrack, apply);
  } else if (word.rfind("--wav-seconds=", 0) == 0) {
    wavSeconds(run, word, o.wavSeconds, apply);
  } else if (word.rfind("--wav-channels=", 0) == 0) {
    wavChannels(run, word, o.wavChannels, apply);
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

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out) {
  RunContext run(fs, out);
  Options& opt = run.opt;
  opt.verbose = 0;
  opt.BankNumber = 9;
  if (words.empty()) {
    run.diag.print("Useage: sonabrix <file>\n");
    return 1;
  }
  for (const std::string& word : words) {
    if (word == "--help" || word == "--version") {
      if (word == "--help")
        printHelp(run);
      else
        run.diag.print("sonabrix 2.4.2 Alpha\n");
      return 0;
    }
    if (!option(run, word, false)) run.sources.push_back(word);
  }
  int status = 0;
  const std::string* current = nullptr;
  int errorsBefore = 0, warningsBefore = 0;
  try {
    for (const std::string& word : words) {
      if (option(run, word, true)) continue;
      if (!opt.silent) disclaimer(run);
      current = &word;
      errorsBefore = run.diag.errors();
      warningsBefore = run.diag.warnings();
      if (!ProcessFile(run, word)) {
        run.diag.print("Error Processing file %s\n", word.c_str());
        status = 1;
      }
      summary(run, word, errorsBefore, warningsBefore);
    }
  } catch (const PageLimitAbort&) {
    status = 1;
    if (current) summary(run, *current, errorsBefore, warningsBefore);
  }
  run.diag.flush();
  return status;
}

}  // namespace sonabrix::front
