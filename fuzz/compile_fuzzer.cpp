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
// A file that includes itself twice is read 2^16 times, by the rules of the
// language; so that such inputs do not read as hangs, the file system refuses
// to open more than 64 files in one run (the program then reports an include
// it cannot open, which is a path worth fuzzing too).
//
// Besides what the sanitizers catch (memory errors, undefined behaviour,
// leaks) the target traps when the exit status is not 0 or 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/process_file.h"

namespace {

constexpr std::size_t kMaxWords = 16;
constexpr std::size_t kMaxPieces = 6;
constexpr int kMaxOpens = 64;

// Memory files, with a bound on the number of opens for reading.
class BoundedFileSystem final : public sonabrix::FileSystem {
 public:
  sonabrix::MemoryFileSystem files;

  std::unique_ptr<sonabrix::InputFile> openRead(const std::string& name) override {
    if (++opens_ > kMaxOpens) return nullptr;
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
  sonabrix::StringSink out;
  const int status = sonabrix::front::RunCommandLine(words, fs, out);
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
