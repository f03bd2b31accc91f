// libFuzzer target: one whole run of the compiler, in process, on files held
// in memory.
//
// The input is split into pieces at every line that is exactly "%%" (the
// bytes "%%\n" at the start of the input or right after a line feed):
//
//   first        the source, read as "song.mml"
//   second       the command-line words, one per line (a NUL also ends a
//                word), at most 16; without this piece the words are
//                "song.mml"
//   third..sixth further files: the first line is the file's name, the rest
//                its contents (for .INCLUDE, or as sources named by words);
//                a piece without a name or without a line feed is left out
//
// Separators after the sixth piece belong to the sixth file. A plain song is
// a whole input by itself (the source, compiled with the default words); the
// seed corpus holds such songs and framed inputs made from end-to-end cases.
//
// Some words are the target's own, not the compiler's: "@read=N" makes the
// N-th read of the run fail, "@write=N" makes every write fail that would
// take the bytes written past N (a full disk), "@step=N" makes the N-th step
// of the commits fail (an exchange, an exchange back, a removal; the word may
// come more than once), "@link=NAME>TARGET" makes NAME a symbolic link to
// TARGET, and "@changed=NAME" makes NAME change while it is read.
//
// In the source, "@@N:C" stands for the byte C N times (100000 bytes in all
// at most): a line far longer than an input could hold. The target's own mutator puts
// such runs, and nested repeats, into the inputs it is given.
//
// A file that includes itself is read again at every level of the include
// stack, up to the reader's bound of 4096 includes per source file; so that
// each input stays quick, the file system here refuses to open more than 64
// files in one run (the program then reports an include it cannot open,
// which is a path worth fuzzing too).
//
// Besides what the sanitizers catch (memory errors, undefined behaviour,
// leaks) the target traps when the exit status is not 0 or 1, when a file
// that compiled did not put every output it opened in place, when a file
// that failed put any in place but its listing or changed any file but those
// the run says it could not put back, when a file replaced a file it read or
// a source named by the words, and when a temporary output is left at the
// end of the run that the run's messages do not name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"
#include "front/file_names.h"

namespace {

constexpr std::size_t kMaxWords = 24;
// The bytes "@@N:C" runs may add to a source in all: above a block of the
// reader, and small enough that a source that includes itself 64 times stays quick.
constexpr long kMaxRun = 100000;
constexpr std::size_t kMaxPieces = 6;
constexpr int kMaxOpens = 64;

// Memory files, with a bound on the number of opens for reading.
class BoundedFileSystem final : public sonabrix::FileSystem {
 public:
  sonabrix::MemoryFileSystem files;
  std::set<std::string> read;  // names opened for reading by the current file

  std::unique_ptr<sonabrix::InputFile> openRead(const std::string& name) override {
    if (++opens_ > kMaxOpens) return nullptr;
    read.insert(name);
    return files.openRead(name);
  }
  std::unique_ptr<sonabrix::OutputFile> openWrite(const std::string& name) override {
    auto out = files.openWrite(name);
    if (out) opened[out->place().entry].insert(name);
    return out;
  }
  sonabrix::FileId identify(const std::string& name) override { return files.identify(name); }
  sonabrix::Place locate(const std::string& name) override { return files.locate(name); }
  int lastError() const override { return files.lastError(); }

  // The outputs the current file opened: each entry reached, by the names that reached it.
  std::map<std::string, std::set<std::string>> opened;

 private:
  int opens_ = 0;
};

std::vector<std::string_view> splitPieces(std::string_view data) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t k = 0; k + 3 <= data.size() && pieces.size() + 1 < kMaxPieces; ++k) {
    if ((k == 0 || data[k - 1] == '\n') && data.compare(k, 3, "%%\n") == 0) {
      pieces.push_back(data.substr(start, k - start));
      start = k + 3;
      k += 2;
    }
  }
  pieces.push_back(data.substr(start));
  return pieces;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == '\n' || c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
    if (words.size() == kMaxWords) return words;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The source with every "@@N:C" written out.
std::string expand(std::string_view text) {
  std::string out;
  long budget = kMaxRun;
  for (std::size_t k = 0; k < text.size();) {
    if (text.compare(k, 2, "@@") != 0) {
      out += text[k++];
      continue;
    }
    std::size_t at = k + 2;
    long n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n <= kMaxRun)
      n = n * 10 + (text[at++] - '0');
    if (at + 1 >= text.size() || text[at] != ':' || n > budget) {
      out += text[k++];
      continue;
    }
    budget -= n;
    out.append(static_cast<std::size_t>(n), text[at + 1]);
    k = at + 2;
  }
  return out;
}

// So that each input stays quick, a preview lasts at most 20 seconds: the
// longest, 300 seconds, takes seconds to render under the sanitizers.
void boundPreviews(std::vector<std::string>& words) {
  for (std::string& word : words)
    for (const char* option : {"--seconds=", "--wav-seconds="})
      if (word.rfind(option, 0) == 0 && std::atof(word.c_str() + std::strlen(option)) > 20)
        word = std::string(option) + "20";
  if (!words.empty()) words.insert(words.begin(), "--seconds=20");
}

// Takes the target's own fault words out of the words.
void takeFaults(std::vector<std::string>& words, sonabrix::MemoryFileSystem& files) {
  auto number = [](const std::string& word, std::size_t from) {
    long long n = 0;
    for (std::size_t k = from; k < word.size() && k < from + 9; ++k)
      if (word[k] >= '0' && word[k] <= '9') n = n * 10 + (word[k] - '0');
    return n;
  };
  std::erase_if(words, [&](const std::string& word) {
    if (word.rfind("@read=", 0) == 0) {
      files.failRead = static_cast<long>(number(word, 6));
      return true;
    }
    if (word.rfind("@write=", 0) == 0) {
      files.failWriteAfter = number(word, 7);
      return true;
    }
    if (word.rfind("@step=", 0) == 0) {
      files.failSteps.insert(static_cast<long>(number(word, 6)));
      return true;
    }
    if (word.rfind("@link=", 0) == 0) {
      const std::size_t arrow = word.find('>');
      if (arrow != std::string::npos && arrow > 6)
        files.links[word.substr(6, arrow - 6)] = word.substr(arrow + 1);
      return true;
    }
    if (word.rfind("@changed=", 0) == 0) {
      files.changing[word.substr(9)] = true;
      return true;
    }
    return false;
  });
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// The deepest nesting of repeats the mutator writes. Six and more repeats of
// up to 255 passes take a song's length in ticks past 64 bits, which the
// play checks do not count yet without overflowing; raise this once they do.
constexpr unsigned kDeepestRepeats = 5;

// Puts what random bytes seldom make into the input: nested repeats, and
// lines far longer than the input, at the start of one of its lines; or
// leaves the change to libFuzzer.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  std::minstd_rand random(seed);
  const unsigned kind = random() % 8;
  if (kind > 1) return LLVMFuzzerMutate(data, size, maxSize);
  std::string insert;
  if (kind == 0) {
    const unsigned depth = 1 + random() % kDeepestRepeats;
    for (unsigned k = 0; k < depth; ++k) insert += " [" + std::to_string(random() % 256);
    insert += " c" + std::to_string(1 + random() % 64);
    for (unsigned k = 0; k < depth; ++k) insert += " ]";
  } else {
    static constexpr char kBytes[] = "xc4 ;\xff\r\t0[";
    insert =
        "@@" + std::to_string(random() % kMaxRun) + ":" + kBytes[random() % (sizeof kBytes - 1)];
  }
  insert += '\n';
  if (size + insert.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  // At a line start: the input's start or just after one of its line feeds.
  std::vector<size_t> starts{0};
  for (size_t k = 0; k < size; ++k)
    if (data[k] == '\n') starts.push_back(k + 1);
  const size_t at = starts[random() % starts.size()];
  std::memmove(data + at + insert.size(), data + at, size - at);
  std::memcpy(data + at, insert.data(), insert.size());
  return size + insert.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = splitPieces(std::string_view(reinterpret_cast<const char*>(data), size));
  BoundedFileSystem fs;
  fs.files.inputs["song.mml"] = expand(pieces[0]);
  std::vector<std::string> words{"song.mml"};
  if (pieces.size() > 1) words = splitWords(pieces[1]);
  for (std::size_t k = 2; k < pieces.size(); ++k) {
    const std::string_view file = pieces[k];
    const std::size_t eol = file.find('\n');
    if (eol == 0 || eol == std::string_view::npos) continue;  // a file needs a name and a line end
    fs.files.inputs[std::string(file.substr(0, eol))] = std::string(file.substr(eol + 1));
  }
  takeFaults(words, fs.files);
  const std::set<std::string> named(words.begin(), words.end());
  boundPreviews(words);
  // Output names a failed file changed, to be excused by the run's messages.
  std::vector<std::set<std::string>> changedByFailed;
  // After each file: what changed since the last one.
  std::map<std::string, std::string> before = fs.files.outputs;
  std::size_t placedBefore = 0;
  auto fileDone = [&](const std::string& source, bool compiled) {
    std::string listing;
    fs.files.follow(
        sonabrix::front::BesideFirstPage(sonabrix::front::OutputFileName(source), ".lst"), listing);
    const std::vector<std::string>& log = fs.files.placed;
    const std::set<std::string> placed(log.begin() + static_cast<std::ptrdiff_t>(placedBefore),
                                       log.end());
    placedBefore = log.size();
    if (compiled) {
      // A file that compiled put every output it opened in place.
      for (const auto& [entry, names] : fs.opened)
        if (!placed.count(entry)) __builtin_trap();
    } else {
      for (const std::string& entry : placed)
        if (entry != listing) __builtin_trap();  // a failed file put an output in place
    }
    for (const auto& [name, text] : fs.files.outputs) {
      auto it = before.find(name);
      if (it != before.end() && it->second == text) continue;
      if (name.find(".sonabrix-") != std::string::npos) continue;  // checked at the end
      if (!compiled && name != listing) {
        // Only an output the run says it could not put back.
        auto by = fs.opened.find(name);
        if (by == fs.opened.end()) __builtin_trap();
        changedByFailed.push_back(by->second);
      }
      if (fs.read.count(name) || named.count(name)) __builtin_trap();  // an input was replaced
    }
    before = fs.files.outputs;
    fs.read.clear();
    fs.opened.clear();
  };
  sonabrix::StringSink out;
  const int status = sonabrix::front::RunCommandLine(words, fs, out, fileDone);
  if (status != 0 && status != 1) __builtin_trap();
  if (fs.files.pending != 0) __builtin_trap();  // a temporary output was left
  for (const auto& names : changedByFailed) {
    bool told = false;
    for (const std::string& name : names)
      told = told || out.text.find("Error: Output [" + name + "] Could Not Be Put Back\n") !=
                         std::string::npos;
    if (!told) __builtin_trap();
  }
  for (const auto& [name, text] : fs.files.outputs)
    if (name.find(".sonabrix-") != std::string::npos &&
        out.text.find("[" + name + "]") == std::string::npos)
      __builtin_trap();  // a temporary file left and not named
  return 0;
}
