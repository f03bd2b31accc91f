#include "core/diag.h"

#include <cerrno>
#include <cstdio>

#include "core/files.h"

namespace sonabrix {

void FileRuns::change(const SourcePoint& at) {
  if (names_.empty() || names_.back() != at.file) names_.emplace_back(at.file);
  opening_ = at.opening;
}

void StdoutSink::write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !error_)
    error_ = errno ? errno : EIO;
}

int StdoutSink::finish() {
  if (std::fflush(stdout) != 0 && !error_) error_ = errno ? errno : EIO;
  if (std::ferror(stdout) && !error_) error_ = EIO;
  return error_;
}

// The buffer keeps the room it was made with: printing takes no memory, so
// that running out of it can still be told.
void Diag::append(std::string_view text) {
  if (buf_.size() + text.size() > buf_.capacity()) flush();
  if (text.size() > buf_.capacity()) return sink_.write(text);
  buf_.append(text);
}

void Diag::flush() {
  if (buf_.empty()) return;
  sink_.write(buf_);
  buf_.clear();
}

namespace {

// Appends the formatted text to out.
void FormatInto(std::string& out, const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, ap);
  out.resize(at + static_cast<std::size_t>(n));
}

}  // namespace

void Diag::vformat(const char* fmt, va_list ap) {
  char small[512];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    append(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  std::string big;
  FormatInto(big, fmt, ap);
  append(big);
}

void Diag::prefix(const Location& at, Level level) {
  static constexpr const char* kLevels[] = {"error", "warning", "note"};
  append(at.file);
  char pos[64];
  int n = std::snprintf(pos, sizeof pos, ":%lld:%lld: %s: ", static_cast<long long>(at.line),
                        static_cast<long long>(at.column), kLevels[static_cast<int>(level)]);
  append(std::string_view(pos, static_cast<std::size_t>(n)));
}

void Diag::located(Level level, const Location* at, const char* fmt, va_list ap) {
  if (level == Level::Error) ++errors_;
  if (level == Level::Warning) ++warnings_;
  if (level != Level::Note) hidingNote_ = inFile_ && ++fileMessages_ > kShownPerFile;
  if (hidingNote_) {
    if (level != Level::Note) ++hidden_;
    if (!listener_) return;
    std::string text;
    FormatInto(text, fmt, ap);
    listener_->message({level, text, at});
    return;
  }
  if (opt_.locations && at) prefix(*at, level);
  if (!listener_) return vformat(fmt, ap);
  // The listener is given the text as it is printed.
  std::string text;
  FormatInto(text, fmt, ap);
  append(text);
  listener_->message({level, text, at});
}

void Diag::vlocated(bool isError, const LocationSource* where, bool wholeLine, const char* fmt,
                    va_list ap) {
  Location at;
  const bool known = (opt_.locations || listener_) && where && where->location(at, wholeLine);
  located(isError ? Level::Error : Level::Warning, known ? &at : nullptr, fmt, ap);
}

void Diag::vprint(Shown shown, const char* fmt, va_list ap) {
  if (shown == Shown::UnlessSilent && opt_.silent) return;
  if (shown == Shown::WithVerbose && !opt_.verbose) return;
  if (shown == Shown::Always) hidingNote_ = false;
  vformat(fmt, ap);
}

void Diag::beginFile() {
  inFile_ = true;
  fileMessages_ = hidden_ = 0;
  hidingNote_ = false;
}

void Diag::endFile() {
  inFile_ = false;
  hidingNote_ = false;
  if (hidden_ > 0) print("Note: %d More Messages Not Shown\n", hidden_);
  hidden_ = 0;
}

void Diag::cause(int error) {
  if (error) note("Note: %s\n", ErrorText(error));
}

#define SONABRIX_FORMAT(call) \
  va_list ap;                 \
  va_start(ap, fmt);          \
  call;                       \
  va_end(ap)

void Diag::print(const char* fmt, ...) { SONABRIX_FORMAT(vprint(Shown::Always, fmt, ap)); }
void Diag::progress(const char* fmt, ...) {
  if (opt_.silent) return;
  SONABRIX_FORMAT(vprint(Shown::UnlessSilent, fmt, ap));
}
void Diag::trace(const char* fmt, ...) {
  if (!opt_.verbose) return;
  SONABRIX_FORMAT(vprint(Shown::WithVerbose, fmt, ap));
}

void Diag::warningAt(const Location* at, const char* fmt, ...) {
  SONABRIX_FORMAT(located(Level::Warning, at, fmt, ap));
}
void Diag::note(const char* fmt, ...) { SONABRIX_FORMAT(located(Level::Note, nullptr, fmt, ap)); }

void Messages::print(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vprint(Diag::Shown::Always, fmt, ap));
}
void Messages::progress(const char* fmt, ...) {
  if (diag_.silent()) return;
  SONABRIX_FORMAT(diag_.vprint(Diag::Shown::UnlessSilent, fmt, ap));
}
void Messages::trace(const char* fmt, ...) {
  if (!diag_.verbose()) return;  // most traces are not shown: leave before the arguments
  SONABRIX_FORMAT(diag_.vprint(Diag::Shown::WithVerbose, fmt, ap));
}
void Messages::error(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(true, &where_, false, fmt, ap));
}
void Messages::warning(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(false, &where_, false, fmt, ap));
}
void Messages::errorLine(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(true, &where_, true, fmt, ap));
}
void Messages::warningLine(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(false, &where_, true, fmt, ap));
}

#undef SONABRIX_FORMAT

}  // namespace sonabrix
