// The source lines that the terminal form of a message shows, read again
// from the file system: only regular files (a pipe or a device cannot be read
// twice), each from its start, going on from the last line found when the
// next one asked for lies further on, as the messages of a file mostly do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix {

class FileLines final : public SourceLines {
 public:
  explicit FileLines(FileSystem& fs) : fs_(fs) {}
  bool line(std::string_view file, std::int64_t number, std::string& text) override;

  // A line longer than this is kept only this far (the message's column is
  // shown within it).
  static constexpr std::size_t kLongest = 4096;

 private:
  bool reopen(std::string_view file);
  // The next physical line into text; false at the end.
  bool next(std::string& text);

  FileSystem& fs_;
  std::string file_;
  std::unique_ptr<InputFile> in_;
  std::int64_t nextLine_ = 1;  // the number of the line next() gives
  std::string last_;           // line nextLine_ - 1: several messages often share a line
  std::unique_ptr<char[]> block_;
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false;
};

}  // namespace sonabrix
