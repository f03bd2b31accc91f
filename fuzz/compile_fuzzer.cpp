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
// Two words are the target's own, not the compiler's: "@read=N" makes the
// N-th read of the run fail, "@write=N" makes every write fail that would
// take the bytes written past N (a full disk).
//
// A file that includes itself is read again at every level of the include
// stack, up to the reader's bound of 4096 includes per source file; so that
// each input stays quick, the file system here refuses to open more than 64
// files in one run (the program then reports an include it cannot open,
// which is a path worth fuzzing too).
//
// Besides what the sanitizers catch (memory errors, undefined behaviour,
// leaks) the target traps when the exit status is not 0 or 1, when a file
// that failed changed any file but its listing, when a file replaced a file
// it read or a source named by the words, and when a temporary output is
// left at the end of the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"
#include "front/file_names.h"

namespace {

constexpr std::size_t kMaxWords = 16;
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
    return files.openWrite(name);
  }
  sonabrix::FileId identify(const std::string& name) override { return files.identify(name); }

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
    return false;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = splitPieces(std::string_view(reinterpret_cast<const char*>(data), size));
  BoundedFileSystem fs;
  fs.files.inputs["song.mml"] = std::string(pieces[0]);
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
  // After each file: what changed since the last one.
  std::map<std::string, std::string> before = fs.files.outputs;
  auto fileDone = [&](const std::string& source, bool compiled) {
    const std::string listing =
        sonabrix::front::BesideFirstPage(sonabrix::front::OutputFileName(source), ".lst");
    for (const auto& [name, text] : fs.files.outputs) {
      auto it = before.find(name);
      if (it != before.end() && it->second == text) continue;
      if (!compiled && name != listing) __builtin_trap();  // a failed file changed a file
      if (fs.read.count(name) || named.count(name)) __builtin_trap();  // an input was replaced
    }
    before = fs.files.outputs;
    fs.read.clear();
  };
  sonabrix::StringSink out;
  const int status = sonabrix::front::RunCommandLine(words, fs, out, fileDone);
  if (status != 0 && status != 1) __builtin_trap();
  if (fs.files.pending != 0) __builtin_trap();  // a temporary output was left
  return 0;
}
