/*
 * Turns the words of the command line into a list of read words, each a file name or an action on
 * the options, and then applies them from left to right. Reading a word changes no option, so a
 * line with a bad bank or an unknown option is refused as a whole, before a file is compiled.
 * ReadOptions() leaves the compiling to its caller, while RunCommandLine() goes through
 * runWords(), which calls ProcessFile() at each file name, so an option reaches only the files
 * after it.
 */
#include "front/command_line.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "core/version.h"
#include "front/context.h"
#include "front/output_guard.h"
#include "front/outputs.h"
#include "front/process_file.h"

namespace sonabrix::front {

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
      "                 (the default on a terminal, with the line and a caret)\n"
      "  --no-locations messages without their place, also on a terminal\n"
      "  --listing      write FILE.lst: each source line with the bytes it produced\n"
      "  --stats        print a size report after each file\n"
      "  --werror       a file that prints an error or warning fails\n"
      "  --permissive   a file that prints errors still compiles, read as by\n"
      "                 older versions (no bar lines, no instruments by name)\n"
      "  --wav          write FILE.wav, a preview of a track through a model of the chip\n"
      "  --roll         write FILE.svg, a piano roll of the preview's track\n"
      "  --vgm          write FILE.vgm, the chip's register writes for a chip-music player\n"
      "  --track=N      the preview's track: place N of TRACK_IX (default 0)\n"
      "  --seconds=S    make the preview at most S seconds long, e.g. 1.5 (default 300)\n"
      "  --channels=LIST  sound only the listed channels, as in 1,3 (default all)\n"
      "                 (--wav-track, --wav-seconds, --wav-channels: the same options)\n"
      "  --solo=LIST    the same as --channels=LIST\n"
      "  --mute=LIST    leave the listed channels out of the preview\n"
      "  --stems        write FILE.ch1.wav ... FILE.ch6.wav, each channel's preview alone\n"
      "  --help         print this summary\n"
      "  --version      print the program's version\n"
      "\n"
      "Usage: sonabrix play [options] <file>\n"
      "Plays the song through the sound device, compiled in memory (no file is\n"
      "written). The options above that choose what the preview plays, and:\n"
      "  --from=BAR     start at that bar, every channel set up as it would be there\n"
      "  --from=LINE:COL  start at the first note written at or after that place\n"
      "  --loop=A..B    play bars A to B again and again\n"
      "  --watch        compile again when the song or a file it includes is saved\n"
      "  --follow       print each note as it sounds, with its place in the source,\n"
      "                 one JSON object a line\n"
      "  --out=FILE     write what would play into the WAV file FILE instead\n"
      "  --device=NAME  the sound device (default: the system's default)\n"
      "Keys: space pauses, 1-6 mute a channel, shift+1-6 or s then 1-6 solo it,\n"
      "left and right move a bar, q quits.\n");
}

// The bank of a -b word: decimal digits only, 0 to 254. Bank 255 is the
// console's I/O page, and the second page goes to the bank after the first.
std::optional<int> bankNumber(std::string_view digits) {
  // A bare -b leaves no digits and is refused here, as is a sign or a space.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never passes 254 * 10 + 9 and a long run of digits cannot
    // overflow: 255 is refused at 25 * 10 + 5. Leading zeros do no harm, 009 being 9.
    if (value > 254) return std::nullopt;
  }
  return value;
}

// The value after the '=' of an option.
std::string_view valueOf(std::string_view word) { return word.substr(word.find('=') + 1); }

// A track number: decimal digits only.
std::optional<int> trackNumber(std::string_view digits) {
  // Nine digits make at most 999999999, which fits a 32-bit int, so atoi cannot overflow below.
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::atoi(std::string(digits).c_str());
}

// Seconds: decimal digits with an optional fraction (1.5).
std::optional<double> secondsValue(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string whole(text.substr(0, point));
  // Without a point the fraction counts as 0, so an empty fraction means a point with nothing
  // after it: "5" passes and "5." is refused, as is ".5" for its empty whole part.
  const std::string fraction(point == std::string_view::npos ? "0" : text.substr(point + 1));
  // A second point ends up in fraction and fails the digit test: 1.5.2 is joined to "15.2".
  if (whole.empty() || fraction.empty() ||
      (whole + fraction).find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

// Channel numbers 1 to 6 separated by commas: bit n - 1 for channel n.
std::optional<unsigned> channelList(std::string_view text) {
  // The comma added at the end makes each entry a digit and a comma, so the loop steps by two:
  // "1,3" becomes "1,3," and gives bits 0 and 2, that is 5. An empty text becomes "," and is
  // refused, and so is "1,,3". A channel listed twice sets the same bit again.
  const std::string list = std::string(text) + ",";
  unsigned chosen = 0;
  for (std::size_t k = 0; k < list.size(); k += 2) {
    if (list[k] < '1' || list[k] > '6' || list[k + 1] != ',') return std::nullopt;
    chosen |= 1u << (list[k] - '1');
  }
  return chosen;
}

// An option with a value: its spellings (the newer first), and the field it sets.
template <typename T>
struct ValueOption {
  std::string_view names[2];
  T Options::*field;
  // Gives nullopt when the text is no value for the field.
  std::optional<T> (*read)(std::string_view);
};

constexpr ValueOption<int> kTrackOption{{"--track=", "--wav-track="}, &Options::track, trackNumber};
constexpr ValueOption<double> kSecondsOption{
    {"--seconds=", "--wav-seconds="}, &Options::seconds, secondsValue};
constexpr ValueOption<unsigned> kChannelsOption{
    {"--channels=", "--wav-channels="}, &Options::channels, channelList};

// A word of the command line as it was read: a file name, or an option and
// what it does to the options of the files after it.
struct Word {
  std::string text;
  bool file = false;
  bool badBank = false;  // a -b word whose number is no bank
  bool unknown = false;  // begins with '-' and is no option
  // Left empty for a file name and for an unknown option. Both must be sorted out before it is
  // called, since calling an empty std::function throws.
  std::function<void(Options&, Diag&)> apply;
};

// What an option with a value does: a bad value leaves the option as it was.
template <typename T>
bool valueWord(const ValueOption<T>& option, std::string_view text, Word& word) {
  for (std::string_view name : option.names) {
    if (text.rfind(name, 0) != 0) continue;
    // The names end with their '=', so valueOf() cuts just behind the name.
    const std::optional<T> value = option.read(valueOf(text));
    // The message about a bad value waits until the word is applied, so it appears in its turn
    // among those of the other words. The lambda holds copies of the value and the text, as it is
    // called after this function has returned.
    word.apply = [value, field = option.field, text = word.text](Options& o, Diag& diag) {
      if (value)
        o.*field = *value;
      else
        diag.print("Bad Value In Option [%s]\n", text.c_str());
    };
    // True for a bad value too: the word is still this option, so it must not go on to be taken
    // for an unknown one, and the line is not refused for it.
    return true;
  }
  return false;
}

// Reads a word once: which option it is and what it sets, or a file name.
Word readWord(const std::string& text) {
  Word word{text, false, false, false, {}};
  auto flag = [&](bool Options::*field) {
    word.apply = [field](Options& o, Diag&) { o.*field = true; };
  };
  if (text == "-v") {
    flag(&Options::verbose);
  } else if (text == "-s") {
    word.apply = [](Options& o, Diag&) {
      o.verbose = false;
      o.silent = true;
    };
  } else if (text.rfind("-h", 0) == 0) {
    std::optional<std::string> name;
    // A name needs at least one character after the '=': "-h=AB" gives AB, while "-h=" acts like a
    // plain -h.
    if (text.size() > 3 && text[2] == '=') name = text.substr(3);
    // The name is replaced even when this word has none, so a plain -h drops the name an earlier
    // one set.
    word.apply = [name](Options& o, Diag&) {
      o.genHeader = true;
      o.hdrName = name;
    };
  } else if (text.rfind("-b", 0) == 0) {
    const std::optional<int> bank = bankNumber(std::string_view(text).substr(2));
    word.badBank = !bank;
    // Both callers refuse the whole line when badBank is set, so bank holds a value by the time
    // this runs.
    word.apply = [bank](Options& o, Diag& diag) {
      if (bank) o.bankNumber = *bank;
      diag.print("Changing to bank %d\n", o.bankNumber);
    };
  } else if (text == "--locations") {
    flag(&Options::locations);
  } else if (text == "--no-locations") {
    word.apply = [](Options& o, Diag&) { o.locations = false; };
  } else if (text == "--permissive") {
    flag(&Options::permissive);
  } else if (text == "--stats") {
    flag(&Options::stats);
  } else if (text == "--werror") {
    flag(&Options::werror);
  } else if (valueWord(kTrackOption, text, word) || valueWord(kSecondsOption, text, word) ||
             valueWord(kChannelsOption, text, word)) {
  } else if (text.rfind("--solo=", 0) == 0 || text.rfind("--mute=", 0) == 0) {
    // Solo sounds the channels listed, mute all but them of those that sounded.
    const std::optional<unsigned> chosen = channelList(valueOf(text));
    // The letter after the two dashes tells the options apart.
    const bool mute = text[2] == 'm';
    // Solo replaces the set and mute takes from it, so their order matters: --solo=1,2 and then
    // --mute=2 leaves channel 1, the other way round both sound. In bits, --mute=1,3 is 5 and
    // turns a set of 63 into 58, channels 2, 4, 5 and 6.
    word.apply = [chosen, mute, text](Options& o, Diag& diag) {
      if (!chosen)
        diag.print("Bad Value In Option [%s]\n", text.c_str());
      else
        o.channels = mute ? o.channels & ~*chosen : *chosen;
    };
  } else {
    // A match fills word.apply, and the two tests below take an empty apply to mean that the word
    // is no option.
    for (const OutputRow& row : kOutputs)
      if (text == row.option) flag(row.wanted);
    // A file whose name begins with '-' is named ./-name.
    word.unknown = !word.apply && !text.empty() && text[0] == '-';
    // An empty word is not unknown, so it counts as a file name.
    word.file = !word.apply && !word.unknown;
  }
  return word;
}

// With --locations, a file that printed errors or warnings ends with their count.
void summary(RunContext& run, const std::string& word, int errorsBefore, int warningsBefore) {
  // The counters run on through all files, so a file's own share is the difference from the counts
  // taken before it.
  int errors = run.diag.errors() - errorsBefore, warnings = run.diag.warnings() - warningsBefore;
  if (!run.opt.locations || errors + warnings == 0) return;
  run.diag.print("%s: %d error%s, %d warning%s\n", word.c_str(), errors, errors == 1 ? "" : "s",
                 warnings, warnings == 1 ? "" : "s");
}

int runWords(RunContext& run, const std::vector<std::string>& words, FileSystem& fs,
             const FileDone& done) {
  Options& opt = run.opt;
  if (words.empty()) {
    run.diag.print("Useage: sonabrix <file>\n");
    return 1;
  }
  for (const std::string& word : words) {
    // Looked for ahead of all other checks, so either word is answered wherever it stands, even
    // beside a word that would be refused. The first of them decides, and no file is compiled.
    if (word == "--help" || word == "--version") {
      if (word == "--help")
        printHelp(run);
      else
        run.diag.print("%s\n", kProgramVersion);
      return 0;
    }
  }
  // The command line is checked before any file is compiled.
  std::vector<Word> read;
  std::vector<std::string> sources;
  std::size_t afterLast = 0;  // just past the last file name
  bool refused = false;
  for (const std::string& text : words) {
    read.push_back(readWord(text));
    if (read.back().badBank) {
      run.diag.print("Error: Bad Bank Number [%s]\n", text.c_str());
      refused = true;
    }
    if (read.back().unknown) {
      run.diag.print("Error: Unknown Option [%s]\n", text.c_str());
      refused = true;
    }
    if (!read.back().file) continue;
    sources.push_back(text);
    // Taken after the push, so it is one more than this file's index. For "-v a.mml -s" it becomes
    // 2, and only -s, at index 2, gets the warning below.
    afterLast = read.size();
  }
  // Waits for the end of the loop, so that each bad word has had its message.
  if (refused) return 1;
  if (sources.empty()) {
    run.diag.print("Error: No Input Files\n");
    return 1;
  }
  OutputGuard guard(fs, sources);
  int status = 0;
  // k and the two counts are declared outside the try block because the handler needs them to
  // close the file that was cut short.
  std::size_t k = 0;
  int errorsBefore = 0, warningsBefore = 0;
  bool bannerDue = true;
  try {
    for (; k < read.size(); ++k) {
      const Word& word = read[k];
      if (k >= afterLast) {
        run.diag.print("Warning: Option [%s] After The Last File Has No Effect\n",
                       word.text.c_str());
        continue;
      }
      if (!word.file) {
        // opt is the run's own set of options, so the change holds for the files that follow as
        // well as for the next one.
        word.apply(opt, run.diag);
        continue;
      }
      // Decided at a file name and not at the start, so a -s ahead of the first file still keeps
      // the banner away.
      if (!opt.silent && bannerDue) {
        disclaimer(run);
        bannerDue = false;
      }
      errorsBefore = run.diag.errors();
      warningsBefore = run.diag.warnings();
      const bool compiled = ProcessFile(run, guard, word.text);
      if (!compiled) {
        run.diag.print("Error Processing file %s\n", word.text.c_str());
        status = 1;
      }
      summary(run, word.text, errorsBefore, warningsBefore);
      if (done) done(word.text, compiled);
    }
  } catch (const PageLimitAbort&) {
    // k still stands at the file being compiled. It gets its summary and its call to done here, as
    // the exception skipped both. The files after it are not compiled, whereas after a plain
    // failure of ProcessFile() the loop goes on.
    summary(run, words[k], errorsBefore, warningsBefore);
    if (done) done(words[k], false);
    status = 1;
  }
  run.diag.flush();
  return status;
}

}  // namespace

// Changes neither opt nor files until every word has passed, so both are untouched when it returns
// false. Here all options go into the one opt, also those after the last file name.
bool ReadOptions(const std::vector<std::string>& words, Options& opt, Diag& diag,
                 std::vector<std::string>& files) {
  std::vector<Word> read;
  read.reserve(words.size());
  for (const std::string& text : words) read.push_back(readWord(text));
  bool refused = false;
  for (const Word& word : read) {
    if (word.badBank) diag.print("Error: Bad Bank Number [%s]\n", word.text.c_str());
    if (word.unknown) diag.print("Error: Unknown Option [%s]\n", word.text.c_str());
    refused = refused || word.badBank || word.unknown;
  }
  if (refused) return false;
  for (const Word& word : read) {
    if (word.file)
      files.push_back(word.text);
    else
      word.apply(opt, diag);
  }
  return true;
}

int RunCommandLine(const std::vector<std::string>& words, FileSystem& fs, TextSink& out,
                   const FileDone& done, MessageListener* messages) {
  // Declared outside the try block so that the handler can tell the two cases apart: it is empty
  // when making the context itself ran out of memory, and then the message has to go straight to
  // out.
  std::optional<RunContext> run;
  try {
    run.emplace(fs, out);
    run->diag.setListener(messages);
    return runWords(*run, words, fs, done);
  } catch (const std::bad_alloc&) {
    // Whatever the run had made is released by now; printing takes no memory.
    if (!run) {
      out.write("Error: Out Of Memory\n");
      return 1;
    }
    run->diag.print("Error: Out Of Memory\n");
    run->diag.flush();
    return 1;
  }
}

}  // namespace sonabrix::front
