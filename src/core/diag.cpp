/*
 * Turns the compiler's messages into text on a sink and keeps the counts behind them. Errors,
 * warnings and notes pass through Diag::located, which counts them, decides whether they are
 * shown, and hands the text to the printer and to a listener if there is one. Plain prints,
 * progress and traces take the shorter path through vprint. Both paths end in append, whose buffer
 * reaches the sink when it is full or flushed. Messages is a front to Diag that supplies the place
 * from its location source.
 */
#include "core/diag.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/files.h"

namespace sonabrix {

// Only the last name is compared, so going from A to B and back to A records three entries, while
// repeated points in one file add none.
void FileRuns::change(const SourcePoint& at) {
  if (names_.empty() || names_.back() != at.file) names_.emplace_back(at.file);
  opening_ = at.opening;
}

void StdoutSink::write(std::string_view text) {
  // The first failure is kept, since later writes may fail for another reason. A short write that
  // leaves errno at 0 still counts, as EIO.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !error_)
    error_ = errno ? errno : EIO;
}
void StderrSink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// Buffered output may fail only when it is flushed, so the result is known only after this call; 0
// means that no failure was seen.
int StdoutSink::finish() {
  if (std::fflush(stdout) != 0 && !error_) error_ = errno ? errno : EIO;
  if (std::ferror(stdout) && !error_) error_ = EIO;
  return error_;
}

// The buffer keeps the room it was made with: printing takes no memory, so
// that running out of it can still be told.
void Diag::append(std::string_view text) {
  // What is buffered goes out first, so that a text too long for the buffer, which is written
  // directly, still follows the earlier ones.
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
  // Measuring uses up an argument list, so it works on a copy and leaves ap for the second call.
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  const std::size_t at = out.size();
  // One byte more than the text, because vsnprintf also writes a terminator; the last resize drops
  // it. With 10 bytes held and 5 to add, the size goes to 16, then 15.
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, ap);
  out.resize(at + static_cast<std::size_t>(n));
}

}  // namespace

void Diag::vformat(const char* fmt, va_list ap) {
  // Texts of up to 511 bytes are formatted on the stack and need no allocation; longer ones are
  // formatted again into a string.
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

namespace {

// Indexed by the numeric value of Level, as is kLevelColours: the order of both must follow that
// enumeration.
constexpr std::string_view kLevels[] = {"error", "warning", "note"};
// The terminal's colours (SGR): the place in bold, each level in its colour.
constexpr std::string_view kBold = "\033[1m", kReset = "\033[0m", kCaret = "\033[1;32m";
constexpr std::string_view kLevelColours[] = {"\033[1;31m", "\033[1;35m", "\033[1;36m"};

// At most this much of a long source line is shown, around the column.
constexpr std::size_t kShown = 160, kBefore = 80;

}  // namespace

// Strips one leading level word at most. The result is a view into text, so it lasts only as long
// as the text does.
std::string_view WithoutLevel(std::string_view text) {
  for (std::string_view word : {"Error: ", "Warning: ", "Note: "})
    if (text.substr(0, word.size()) == word) return text.substr(word.size());
  return text;
}

void Diag::placed(const Location& at, Level level, std::string_view text) {
  const bool colour = sink_.terminal && sink_.colour;
  if (colour) append(kBold);
  append(at.file);
  char pos[64];
  int n = std::snprintf(pos, sizeof pos, ":%lld:%lld: ", static_cast<long long>(at.line),
                        static_cast<long long>(at.column));
  append(std::string_view(pos, static_cast<std::size_t>(n)));
  const auto k = static_cast<std::size_t>(level);
  if (colour) append(kLevelColours[k]);
  append(kLevels[k]);
  append(":");
  if (colour) append(kReset);
  append(" ");
  append(WithoutLevel(text));
  if (sink_.terminal) showSource(at);
}

void Diag::showSource(const Location& at) {
  std::string line;
  if (!lines_ || at.line <= 0 || !lines_->line(at.file, at.line, line)) return;
  const std::size_t column = at.column > 0 ? static_cast<std::size_t>(at.column - 1) : 0;
  std::size_t from = 0;
  // For a 300-byte line and a zero-based column of 200, bytes 120 to 279 are shown. A line of at
  // most 160 bytes is shown from its start.
  if (line.size() > kShown && column > kBefore) from = std::min(column - kBefore, line.size());
  const std::size_t to = std::min(line.size(), from + kShown);
  std::string shown, under;
  for (std::size_t k = from; k < to; ++k) {
    const auto c = static_cast<unsigned char>(line[k]);
    // Control bytes would act on the terminal: they show as '?'.
    shown.push_back(c == '\t' || (c >= 0x20 && c != 0x7F) ? static_cast<char>(c) : '?');
    // The caret stands under the character: tabs are kept, and the bytes
    // that continue a UTF-8 character take no column.
    if (k < column && (c & 0xC0) != 0x80) under.push_back(c == '\t' ? '\t' : ' ');
  }
  const std::size_t wide = at.length > 0 ? static_cast<std::size_t>(at.length) : 1;
  // The carets stop at the end of the shown part: a length of 5 at column 278 with to at 280 gives
  // 2. A column at or past the end still gets one.
  const std::size_t carets =
      column >= to ? 1 : std::max<std::size_t>(1, std::min(wide, to - std::max(column, from)));
  char gutter[32];
  // The number's field and the blank gutter below are both 9 columns wide, which keeps the carets
  // aligned for line numbers of up to six digits.
  int n = std::snprintf(gutter, sizeof gutter, "%6lld | ", static_cast<long long>(at.line));
  append(std::string_view(gutter, static_cast<std::size_t>(n)));
  append(shown);
  append("\n       | ");
  append(under);
  const bool colour = sink_.colour;
  if (colour) append(kCaret);
  append(std::string(carets, '^'));
  if (colour) append(kReset);
  append("\n");
}

// Errors and warnings are counted before the limit is applied, so hidden ones still count. A note
// takes no share of the limit: it is shown or hidden with the message before it.
void Diag::located(Level level, const Location* at, const char* fmt, va_list ap) {
  if (level == Level::Error) ++errors_;
  if (level == Level::Warning) ++warnings_;
  if (level != Level::Note) hidingNote_ = inFile_ && ++fileMessages_ > kShownPerFile;
  if (hidingNote_ && level != Level::Note) ++hidden_;
  if (hidingNote_ && !listener_) return;
  std::string text;
  FormatInto(text, fmt, ap);
  if (hidingNote_) {
    // Counted and heard, not printed.
  } else if (opt_.locations && at) {
    placed(*at, level, text);
  } else {
    append(text);
  }
  // The listener is given the text as it is printed without a place.
  if (listener_) listener_->message({level, text, at});
}

void Diag::vlocated(Level level, const LocationSource* where, bool wholeLine, const char* fmt,
                    va_list ap) {
  Location at;
  // The source is asked for its place only when the printer or the listener would use it.
  const bool known = (opt_.locations || listener_) && where && where->location(at, wholeLine);
  located(level, known ? &at : nullptr, fmt, ap);
}

void Diag::vprint(Shown shown, const char* fmt, va_list ap) {
  if (shown == Shown::UnlessSilent && opt_.silent) return;
  if (shown == Shown::WithVerbose && !opt_.verbose) return;
  // A plain print ends the hiding, so a note that follows it is shown.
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
  // Printed only after the file state is cleared, and through print, so the summary itself is
  // neither counted nor hidden.
  if (hidden_ > 0) print("Note: %d More Messages Not Shown\n", hidden_);
  hidden_ = 0;
}

void Diag::cause(int error) {
  // Being a note, the reason disappears together with a hidden message it explains. An error of 0
  // prints nothing.
  if (error) noteAt(nullptr, "Note: %s\n", ErrorText(error));
}

// Expands to several statements and declares ap, so it needs a variadic function with a parameter
// named fmt, and cannot be the body of an if without braces.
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

void Diag::errorAt(const Location* at, const char* fmt, ...) {
  SONABRIX_FORMAT(located(Level::Error, at, fmt, ap));
}
void Diag::warningAt(const Location* at, const char* fmt, ...) {
  SONABRIX_FORMAT(located(Level::Warning, at, fmt, ap));
}
void Diag::noteAt(const Location* at, const char* fmt, ...) {
  SONABRIX_FORMAT(located(Level::Note, at, fmt, ap));
}
void Diag::message(Level level, const Location* where, const char* fmt, ...) {
  SONABRIX_FORMAT(located(level, where, fmt, ap));
}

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
  SONABRIX_FORMAT(diag_.vlocated(Level::Error, &where_, false, fmt, ap));
}
void Messages::warning(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(Level::Warning, &where_, false, fmt, ap));
}
void Messages::note(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(Level::Note, &where_, false, fmt, ap));
}
void Messages::errorLine(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(Level::Error, &where_, true, fmt, ap));
}
void Messages::warningLine(const char* fmt, ...) {
  SONABRIX_FORMAT(diag_.vlocated(Level::Warning, &where_, true, fmt, ap));
}

namespace {
// The start of the current line, moved on to a word of it.
struct Span final : LocationSource {
  const LocationSource& line;
  int column, length;
  Span(const LocationSource& l, int c, int n) : line(l), column(c), length(n) {}
  // The flag is ignored because column is an offset from the line's start: offset 4 on a line
  // starting at column 1 gives column 5.
  bool location(Location& out, bool) const override {
    if (!line.location(out, true)) return false;
    out.column += column;
    out.length = length;
    return true;
  }
};
}  // namespace

void Messages::span(Level level, int column, int length, const char* fmt, ...) {
  // Lives on the stack, which suffices because vlocated resolves the place before it returns.
  const Span where(where_, column, length);
  SONABRIX_FORMAT(diag_.vlocated(level, &where, true, fmt, ap));
}

#undef SONABRIX_FORMAT

}  // namespace sonabrix
