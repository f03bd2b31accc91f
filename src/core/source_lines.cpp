/*
 * Finds lines of a file by number, reading forward through one block buffer that is kept from file
 * to file. A request for an earlier line or another file opens the file anew, so rising numbers
 * cost a single pass.
 */
#include "core/source_lines.h"

namespace sonabrix {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

bool FileLines::reopen(std::string_view file) {
  in_.reset();
  file_.assign(file);
  nextLine_ = 1;
  pos_ = len_ = 0;
  ended_ = false;
  if (!fs_.identify(file_).regular) return false;
  in_ = fs_.openRead(file_);
  if (!in_) return false;
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
  return true;
}

bool FileLines::next(std::string& text) {
  text.clear();
  bool any = false;
  for (;;) {
    if (pos_ == len_) {
      const long got = ended_ ? 0 : in_->read(block_.get(), kBlock);
      if (got <= 0) {
        // A failed read counts as the end too, and no further read is tried until reopen.
        ended_ = true;
        if (!any) return false;
        break;  // the last line, without its line feed
      }
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
    }
    any = true;
    const char c = block_[pos_++];
    if (c == '\n') break;
    // Characters beyond kLongest are dropped but still consumed, so the next call starts at the
    // next line.
    if (text.size() < kLongest) text.push_back(c);
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  ++nextLine_;
  return true;
}

bool FileLines::line(std::string_view file, std::int64_t number, std::string& text) {
  if (number < 1) return false;
  if (file == file_ && in_ && number == nextLine_ - 1) {
    text = last_;
    return true;
  }
  if (file != file_ || !in_ || number < nextLine_) {
    if (!reopen(file)) return false;
  }
  while (nextLine_ <= number)
    if (!next(last_)) return false;
  text = last_;
  return true;
}

}  // namespace sonabrix
