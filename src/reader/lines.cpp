#include "reader/lines.h"

#include <strings.h>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "reader/block_map.h"
#include "reader/directive.h"

namespace sonabrix::reader {

namespace {
constexpr std::size_t kBlock = 1 << 16;

// The bytes a quiet line may have first after its leading blanks: its line
// feed, a comment, or a 0 byte, which ends the line's text.
constexpr std::array<bool, 256> kQuietStart = [] {
  std::array<bool, 256> quiet{};
  quiet['\n'] = quiet[';'] = quiet[0] = true;
  return quiet;
}();

constexpr std::size_t kWords = kBlock / 64 + 1;
}  // namespace

Reader::Reader(FileSystem& fs, Diag& diag) : fs_(fs), msg_(diag, *this) {}
Reader::~Reader() = default;

bool Reader::refill(Stream& s) {
  if (s.ended) return false;
  long got = s.file->read(s.buf.get(), kBlock);
  if (got < 0) {
    // Taken for the end, the song would lose its rest without a word.
    msg_.print("Error Reading [%s]\n", s.name.c_str());
    msg_.run().cause(s.file->error());
    throw FileFailed{};
  }
  if (got == 0) {
    // A file cut short or rewritten while it was read would compile what
    // the reads happened to meet.
    if (s.file->changed()) {
      msg_.print("Error: Source [%s] Changed While It Was Read\n", s.name.c_str());
      throw FileFailed{};
    }
    s.ended = true;
    return false;
  }
  s.pos = 0;
  s.len = static_cast<std::size_t>(got);
  s.mapped = false;
  return true;
}

int Reader::nextByte(Stream& s) {
  if (s.pos == s.len && !refill(s)) return -1;
  return static_cast<unsigned char>(s.buf[s.pos++]);
}

std::unique_ptr<Reader::Stream> Reader::makeStream(std::unique_ptr<InputFile> file,
                                                   const std::string& name) {
  auto s = std::make_unique<Stream>();
  s->file = std::move(file);
  s->name = name;
  s->opening = openings_++;
  s->buf = std::make_unique_for_overwrite<char[]>(kBlock);             // read() fills it
  s->feeds = std::make_unique_for_overwrite<std::uint64_t[]>(kWords);  // mapBlock fills them
  s->blanks = std::make_unique_for_overwrite<std::uint64_t[]>(kWords);
  return s;
}

bool Reader::open(const std::string& name) {
  close();
  auto file = fs_.openRead(name);
  if (!file) return false;
  current_ = makeStream(std::move(file), name);
  inputName_ = name;
  included_.clear();
  includedIds_.clear();
  includeFailures_ = 0;
  lastFF_.reset();
  InputBuffer[0] = 0;
  InputBufferNRead = InputBufferPosition = 0;
  InputAtEOF = 0;
  return true;
}

void Reader::close() {
  current_.reset();
  suspended_.clear();
}

void Reader::handedOutFF() {
  Location at;
  location(at, false);
  at.column = columnOffset() + InputBufferPosition;
  lastFF_ = std::move(at);
}

// Called before the next line replaces the current one.
void Reader::warnLostRest() {
  Location at = std::move(*lastFF_);
  lastFF_.reset();
  for (int k = InputBufferPosition; k < InputBufferNRead; ++k) {
    if (isWS(static_cast<signed char>(InputBuffer[k]))) continue;
    msg_.run().errorAt(&at, "Warning: Byte $FF Ends The Line\n");
    return;
  }
}

int Reader::ReadALine() {
  if (lastFF_) warnLostRest();
  InputBufferNRead = 0;
  commandColumn_ = 0;
  Stream* s = current_.get();
  int n = 0;
  bool sawByte = false;
  if (s) {
    // A line continues the previous read when that one stopped at 255 characters.
    if (s->cutLine) {
      s->colOffset += kLineMax;
    } else {
      ++s->lineNo;
      s->colOffset = 0;
      s->longWarned = false;
    }
    s->cutLine = false;
    // Copies the block up to the line feed, or as far as the line has room.
    // Text mode: a carriage return right before a line feed is not part of the line.
    for (;;) {
      if (s->pos == s->len && !refill(*s)) break;
      sawByte = true;
      const char* from = s->buf.get() + s->pos;
      std::size_t scan = std::min(s->len - s->pos, static_cast<std::size_t>(kLineMax - n));
      const char* lf = static_cast<const char*>(std::memchr(from, '\n', scan));
      std::size_t take = lf ? static_cast<std::size_t>(lf - from) : scan;
      std::memcpy(InputBuffer + n, from, take);
      n += static_cast<int>(take);
      s->pos += take;
      if (lf) {
        ++s->pos;
        if (n > 0 && InputBuffer[n - 1] == '\r') --n;
        break;
      }
      if (n == kLineMax) {
        if (InputBuffer[n - 1] == '\r') {
          int next = nextByte(*s);
          if (next == '\n') {
            --n;
            break;
          }
          if (next >= 0) --s->pos;  // the byte is still in the block
        }
        s->cutLine = true;
        break;
      }
    }
    if (!sawByte) --s->lineNo;  // nothing was read: no new physical line
  }
  InputBufferPosition = 0;
  if (!sawByte) {
    InputAtEOF = 1;
    InputBuffer[0] = 0;
    return 0;
  }
  InputBuffer[n] = 0;
  InputBufferNRead = n;
  InputAtEOF = 0;
  return n;
}

void Reader::mapBlock(Stream& s) {
  static const MapWords mapWords = BestMapWords();
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.buf.get());
  std::uint64_t* feeds = s.feeds.get();
  std::uint64_t* blanks = s.blanks.get();
  const std::size_t whole = s.len / 64;
  mapWords(bytes, whole, feeds, blanks);
  // The last part word, padded with 0 bytes: no feeds and no blanks, so the
  // bits past the block stay 0.
  const std::size_t words = (s.len + 63) / 64;
  if (whole < words) {
    unsigned char last[64] = {};
    std::memcpy(last, bytes + whole * 64, s.len - whole * 64);
    mapWords(last, 1, feeds + whole, blanks + whole);
  }
  feeds[words] = blanks[words] = 0;
  s.mapped = true;
}

// A line ReadNextLine skips: nothing but white space (bytes $80 to $FF are
// white space too), or a comment or a 0 byte after it. Lines the block holds
// whole, shorter than a line's room, are passed over in the block, found
// through the block's map of line feeds and blanks; every other line is
// copied and judged as before.
void Reader::skipQuietLines(Stream& s) {
  if (s.cutLine) return;  // the rest of a long physical line is a line of its own
  if (s.pos >= s.len) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.buf.get());
  // Most data lines show at their first byte that they are no quiet line.
  if (!kQuietStart[bytes[s.pos]] && !kLeadingBlank[bytes[s.pos]]) return;
  if (!s.mapped) mapBlock(s);
  const std::uint64_t* feeds = s.feeds.get();
  const std::uint64_t* blanks = s.blanks.get();
  const std::size_t len = s.len;
  const std::size_t words = (len + 63) / 64;
  // Locals, written back once: a block may hold thousands of such lines.
  std::size_t pos = s.pos;
  std::int64_t skipped = 0;
  while (pos < len) {
    // The line's feed: the first from pos on, in this block.
    std::size_t w = pos / 64;
    std::uint64_t bits = feeds[w] & (~std::uint64_t{0} << (pos % 64));
    while (bits == 0 && ++w < words) bits = feeds[w];
    if (bits == 0) break;
    const std::size_t end = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    if (end - pos >= static_cast<std::size_t>(kLineMax)) break;
    // Its first byte that is no leading blank: the feed at the latest, as
    // feeds are no blanks; 64 blanks in a row are left to the copying path.
    const unsigned shift = pos % 64;
    const std::uint64_t ahead =
        (blanks[pos / 64] >> shift) | ((blanks[pos / 64 + 1] << 1) << (63 - shift));
    if (ahead == ~std::uint64_t{0}) break;
    if (!kQuietStart[bytes[pos + static_cast<std::size_t>(std::countr_zero(~ahead))]]) break;
    pos = end + 1;
    ++skipped;
  }
  if (skipped == 0) return;
  s.pos = pos;
  s.lineNo += skipped;
  s.colOffset = 0;
  s.longWarned = false;
}

void Reader::ReadNextLine() {
  for (;;) {
    if (current_) skipQuietLines(*current_);
    ReadALine();
    if (InputAtEOF) {
      if (!restoreFile()) return;
      continue;
    }
    // A physical line that held only its line feed reads as an empty line.
    int first = skipWS(InputBuffer);
    if (InputBufferNRead == 0 || InputBuffer[0] == 0 || InputBuffer[0] == ';' ||
        InputBuffer[first] == 0 || InputBuffer[first] == ';')
      continue;
    // The rest of a longer physical line is read as a line of its own.
    if (current_->colOffset > 0 && !current_->longWarned) {
      current_->longWarned = true;
      msg_.warningLine("Warning: Line Longer Than 255 Characters Is Read As Several Lines\n");
    }
    if (InputBuffer[first] == '.' && strncasecmp(InputBuffer + first, ".INCLUDE", 8) == 0) {
      int k = first + 8;
      k += skipWS(InputBuffer + k);
      if (InputBuffer[k] == '"') {
        swapFile(InputBuffer + k + 1);
      } else {
        msg_.errorLine("Missing \". Ignoring .include directive\n");
        ++includeFailures_;
      }
      continue;
    }
    if (InputBuffer[first] == '.') checkDirective(first);
    if (msg_.verbose()) dumpLine();
    if (lineObserver_) lineObserver_->line(*this);
    return;
  }
}

void Reader::checkDirective(int first) {
  if (isDirective(*this) != kDataLine) return;
  int end = first;
  while (end < InputBufferNRead && InputBuffer[end] != 0 &&
         !isWS(static_cast<signed char>(InputBuffer[end])))
    ++end;
  const std::string word(InputBuffer + first, static_cast<std::size_t>(end - first));
  msg_.span(Level::Warning, first, end - first, "Warning: Unknown Directive [%s]\n", word.c_str());
}

std::optional<std::int64_t> Reader::definedLater(Defines kind, std::string_view name) {
  if (!current_) return std::nullopt;
  return later_.find(kind, current_->name, current_->lineNo, name);
}

void Reader::swapFile(const char* text) {
  const char* close = std::strchr(text, '"');
  std::string name;
  if (close) {
    name.assign(text, static_cast<std::size_t>(close - text));
  } else {
    msg_.warningLine("Missing Closing Quote\n");
    name.assign(text);
  }
  if (static_cast<int>(suspended_.size()) + 1 > kMaxSuspended) {
    msg_.errorLine("Include Stack Overflow\n");
    msg_.print("Ignoring include file [%s]\n", name.c_str());
    ++includeFailures_;
    return;
  }
  if (static_cast<int>(included_.size()) >= kMaxIncludes) {
    msg_.errorLine("Error: Too Many Includes (%d)\n", kMaxIncludes);
    msg_.print("Ignoring include file [%s]\n", name.c_str());
    ++includeFailures_;
    return;
  }
  std::string opened = name;
  auto file = fs_.openRead(name);
  if (!file && !name.empty() && name[0] != '/') {
    // Not found from the current directory: try beside the including file.
    auto slash = inputName_.rfind('/');
    if (slash != std::string::npos) {
      opened = inputName_.substr(0, slash + 1) + name;
      file = fs_.openRead(opened);
    }
  }
  if (!file) {
    const int error = fs_.lastError();
    msg_.errorLine("Error Opening [%s]\n", name.c_str());
    msg_.run().cause(error);
    ++includeFailures_;
    return;
  }
  includedIds_.push_back(file->id());
  if (lineObserver_) lineObserver_->included(*this, name, opened);
  suspended_.push_back(std::move(current_));
  current_ = makeStream(std::move(file), opened);
  included_.push_back(opened);
  inputName_ = opened;
}

int Reader::restoreFile() {
  if (suspended_.empty()) return 0;
  // The suspended file stayed open at the point where reading stopped.
  current_ = std::move(suspended_.back());
  suspended_.pop_back();
  inputName_ = current_->name;
  return 1;
}

void Reader::dumpLine() {
  msg_.raw("[");
  msg_.raw(InputBuffer);
  msg_.raw("]\n");
}

long long Reader::ReadDigits(int c) {
  // The magnitude saturates just past the int range, so that both limits are exact.
  const long long cap = static_cast<long long>(INT_MAX) + 1;
  long long value = 0;
  while (isDigit(c)) {
    value = value * 10 + (c - '0');
    if (value > cap) value = cap;
    c = NextInputChar();
  }
  ReplaceInputChar(c);
  return value;
}

int Reader::GetIntValue() {
  int c = NextInputChar();
  // -1 counts as white space, but it is the end of input (or a 0xFF byte): it stops the skip.
  while (c != -1 && isWS(c)) c = NextInputChar();
  bool negative = false;
  if (c == '-') {
    negative = true;
    c = NextInputChar();
  } else if (c == '+') {
    c = NextInputChar();
  }
  long long value = ReadDigits(c);
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

int Reader::GetNumber(int digit) {
  return static_cast<int>(std::min<long long>(ReadDigits(digit), INT_MAX));
}

bool Reader::location(Location& out, bool wholeLine) const {
  if (!current_) return false;
  const SourcePoint at = point(wholeLine);
  out.file.assign(at.file);  // in place: a location kept across lines keeps its buffer
  out.line = at.line;
  out.column = at.column;
  // A command's message is about the command up to the last character read of it.
  out.length = 0;
  if (!wholeLine && commandColumn_ > 0) {
    std::int64_t last = columnOffset() + InputBufferPosition;
    if (Pushback != -1) --last;
    if (last >= commandColumn_) out.length = last - commandColumn_ + 1;
  }
  return true;
}

}  // namespace sonabrix::reader
