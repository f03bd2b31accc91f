#include "reader/lines.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace sonabrix::reader {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

int skipWS(const char* text) {
  int n = 0;
  while (isWS(static_cast<signed char>(text[n]))) ++n;
  return n;
}

Reader::Reader(FileSystem& fs, Diag& diag) : fs_(fs), diag_(diag) {}
Reader::~Reader() = default;

int Reader::Stream::nextByte() {
  if (pos == len) {
    if (ended) return -1;
    long got = file->read(buf.get(), kBlock);
    if (got <= 0) {
      // A read error ends the file like its end would.
      ended = true;
      return -1;
    }
    pos = 0;
    len = static_cast<std::size_t>(got);
  }
  return static_cast<unsigned char>(buf[pos++]);
}

std::unique_ptr<Reader::Stream> Reader::makeStream(std::unique_ptr<InputFile> file,
                                                   const std::string& name) {
  auto s = std::make_unique<Stream>();
  s->file = std::move(file);
  s->name = name;
  s->buf = std::make_unique<char[]>(kBlock);
  return s;
}

bool Reader::open(const std::string& name) {
  close();
  auto file = fs_.openRead(name);
  if (!file) return false;
  current_ = makeStream(std::move(file), name);
  inputName_ = name;
  included_.clear();
  InputBuffer[0] = 0;
  InputBufferNRead = InputBufferPosition = 0;
  InputAtEOF = 0;
  return true;
}

void Reader::close() {
  current_.reset();
  suspended_.clear();
}

int Reader::ReadALine() {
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
    }
    s->cutLine = false;
    for (;;) {
      int b = s->nextByte();
      if (b < 0) break;
      sawByte = true;
      if (b == '\n') break;
      if (b == '\r') {
        // Text mode: a carriage return right before a line feed is not part of the line.
        int next = s->nextByte();
        if (next == '\n') break;
        if (next >= 0) --s->pos;  // the byte is still in the block
        InputBuffer[n++] = '\r';
      } else {
        InputBuffer[n++] = static_cast<char>(b);
      }
      if (n == kLineMax) {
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

void Reader::ReadNextLine() {
  for (;;) {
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
    if (strncasecmp(InputBuffer + first, ".INCLUDE", 8) == 0) {
      int k = first + 8;
      k += skipWS(InputBuffer + k);
      if (InputBuffer[k] == '"')
        swapFile(InputBuffer + k + 1);
      else
        diag_.errorLine("Missing \". Ignoring .include directive\n");
      continue;
    }
    if (diag_.verbose()) dumpLine();
    if (lineObserver_) lineObserver_->line(*this);
    return;
  }
}

void Reader::swapFile(const char* text) {
  const char* close = std::strchr(text, '"');
  std::string name;
  if (close) {
    name.assign(text, static_cast<std::size_t>(close - text));
  } else {
    diag_.errorLine("Missing Closing Quote\n");
    name.assign(text);
  }
  if (static_cast<int>(suspended_.size()) + 1 > kMaxSuspended) {
    diag_.errorLine("Include Stack Overflow\n");
    diag_.print("Ignoring include file [%s]\n", name.c_str());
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
    diag_.errorLine("Error Opening [%s]\n", name.c_str());
    return;
  }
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

int Reader::NextInputChar() {
  if (Pushback != -1) {
    int c = Pushback;
    Pushback = -1;
    return c;
  }
  if (InputAtEOF) return -1;
  if (BufferEmpty()) return 0;
  return static_cast<signed char>(InputBuffer[InputBufferPosition++]);
}

int Reader::ReplaceInputChar(int c) {
  if (Pushback == -1 && c != 0) Pushback = c;
  return Pushback;
}

void Reader::dumpLine() {
  diag_.raw("[");
  diag_.raw(InputBuffer);
  diag_.raw("]\n");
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
  // The magnitude saturates just past the int range, so that both limits are exact.
  long long value = 0;
  const long long cap = static_cast<long long>(INT_MAX) + 1;
  while (isDigit(c)) {
    value = value * 10 + (c - '0');
    if (value > cap) value = cap;
    c = NextInputChar();
  }
  ReplaceInputChar(c);
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

bool Reader::location(Location& out, bool wholeLine) const {
  if (!current_) return false;
  out.file = inputName_;
  out.line = current_->lineNo;
  if (wholeLine) {
    out.column = current_->colOffset + 1;
  } else if (commandColumn_ > 0) {
    out.column = commandColumn_;
  } else {
    int col = InputBufferPosition;
    if (Pushback != -1 && col > 0) --col;  // the character given back is the one concerned
    out.column = current_->colOffset + (col < 1 ? 1 : col);
  }
  return true;
}

}  // namespace sonabrix::reader
