// The source reader: delivers the source one meaningful line at a time,
// skipping blank and comment lines and following .INCLUDE directives, and hands
// out the characters of the current line with a one-character pushback.
//
// Characters are signed 8-bit values: bytes 0x80..0xFF are negative, and 0xFF
// reads as -1, the end-of-input value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "reader/later.h"

namespace sonabrix::reader {

// Character classes; each gives 0 when false.
constexpr int isWS(int c) { return (c != 0 && c <= 32) ? 1 : 0; }
inline int isDigit(int c) { return (c >= '0' && c <= '9') ? c : 0; }
inline int isNameChar(int c) {
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
             ? c
             : 0;
}
// Upper case of an ASCII letter; every other character unchanged (also negative ones).
inline int toUpper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
// Number of leading characters of text for which isWS holds. Inline: every
// line is looked at past its leading blanks several times.
inline int skipWS(const char* text) {
  int n = 0;
  while (isWS(static_cast<signed char>(text[n]))) ++n;
  return n;
}

class Reader;

// Is told of every line the reader delivers (the listing).
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void line(const Reader& reader) = 0;
  // An .INCLUDE line whose file opens, as the name is written and as it was
  // opened; told while the reader still stands on that line.
  virtual void included(const Reader& /*reader*/, const std::string& /*written*/,
                        const std::string& /*opened*/) {}
};

class Reader final : public LocationSource {
 public:
  static constexpr int kLineMax = 255;
  static constexpr int kMaxSuspended = 15;
  // Includes one source file may open in all: a file that includes itself
  // more than once would otherwise be read an exponential number of times.
  static constexpr int kMaxIncludes = 4096;

  Reader(FileSystem& fs, Diag& diag);
  ~Reader() override;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens the outermost source file; false when it cannot be opened.
  bool open(const std::string& name);
  // Closes every open source (after a failure).
  void close();

  void ReadNextLine();
  int ReadALine();
  // Inline: the parsers take every character through these two.
  int NextInputChar() {
    if (Pushback != -1) {
      int c = Pushback;
      Pushback = -1;
      return c;
    }
    if (InputAtEOF) return -1;
    if (BufferEmpty()) return 0;
    // Characters are signed: the byte 0xFF reads as -1, the end of input.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    int c = static_cast<signed char>(InputBuffer[InputBufferPosition++]);
    if (c == -1) handedOutFF();
    return c;
  }
  int ReplaceInputChar(int c) {
    if (Pushback == -1 && c != 0) Pushback = c;
    return Pushback;
  }
  int AtEOF() const { return InputAtEOF; }
  void ClearPushback() { Pushback = -1; }
  int BufferEmpty() const { return InputBufferPosition >= InputBufferNRead ? 1 : 0; }
  void dumpLine();
  int GetIntValue();
  // The number that starts with digit, a digit just handed out: the same
  // value as GetIntValue gives once it has read that digit.
  int GetNumber(int digit);

  // The current line as C text (it ends at its first 0 byte).
  const char* line() const { return InputBuffer; }
  // Character k of the current line, signed.
  int at(int k) const { return static_cast<signed char>(InputBuffer[k]); }

  const std::string& inputName() const { return inputName_; }
  int depth() const { return static_cast<int>(suspended_.size()); }
  // Names of the files included so far, as they were opened, and the files
  // they were.
  const std::vector<std::string>& included() const { return included_; }
  const std::vector<FileId>& includedFiles() const { return includedIds_; }
  // .INCLUDE directives that had to be dropped: the song is incomplete.
  int includeFailures() const { return includeFailures_; }
  // The line further on in the current file that defines name as kind (a
  // macro, an instrument block); nothing when none does.
  std::optional<std::int64_t> definedLater(Defines kind, std::string_view name);

  // Where the reader stands, for located messages.
  bool location(Location& out, bool wholeLine) const override;
  // The same place, viewing the file's name; nothing with no open file.
  // Inline: the stream record takes one for every note.
  SourcePoint point(bool wholeLine = false) const {
    if (!current_) return {};
    SourcePoint at{inputName_, current_->lineNo, 0, current_->opening};
    if (wholeLine) {
      at.column = current_->colOffset + 1;
    } else if (commandColumn_ > 0) {
      at.column = commandColumn_;
    } else {
      int col = InputBufferPosition;
      if (Pushback != -1 && col > 0) --col;  // the character given back is the one concerned
      at.column = current_->colOffset + (col < 1 ? 1 : col);
    }
    return at;
  }
  // The first column of the current line: 0, or the columns before it when
  // the line continues a physical line longer than kLineMax.
  std::int64_t columnOffset() const { return current_ ? current_->colOffset : 0; }
  // Marks the character just handed out as the start of the command that
  // later messages about this line concern.
  void markCommand() { commandColumn_ = columnOffset() + InputBufferPosition; }
  // The column of the command marked on the current line; 0 when none is.
  std::int64_t commandColumn() const { return commandColumn_; }
  // The column of the next character to be handed out (the one given back, if any).
  std::int64_t nextColumn() const {
    return columnOffset() + InputBufferPosition + (Pushback != -1 ? 0 : 1);
  }
  void setLineObserver(LineObserver* observer) { lineObserver_ = observer; }

  // The line buffer and read state, as the parsers use them.
  char InputBuffer[kLineMax + 1] = {};
  int InputBufferNRead = 0;
  int InputBufferPosition = 0;
  int InputAtEOF = 0;
  int Pushback = -1;

 private:
  struct Stream {
    std::unique_ptr<InputFile> file;
    std::string name;
    int opening = 0;  // the files opened before this one
    std::unique_ptr<char[]> buf;
    std::size_t pos = 0, len = 0;
    // Bit k of word k / 64: byte k of the block is a line feed, or a blank
    // that may lead a quiet line. Made when a block is first searched for
    // quiet lines; one word past the block stays 0.
    std::unique_ptr<std::uint64_t[]> feeds, blanks;
    bool mapped = false;
    bool ended = false;
    std::int64_t lineNo = 0;     // physical line of the text last read
    std::int64_t colOffset = 0;  // column before the first character of that text
    bool cutLine = false;        // the last read stopped inside a physical line
    bool longWarned = false;     // the physical line's length was reported
  };

  std::unique_ptr<Stream> makeStream(std::unique_ptr<InputFile> file, const std::string& name);
  // The next block of s; false at its end. A read error is reported and fails the file.
  bool refill(Stream& s);
  int nextByte(Stream& s);
  // Passes over the blank and comment lines at the reading point of s's block.
  void skipQuietLines(Stream& s);
  static void mapBlock(Stream& s);
  // A byte $FF reads as the end of input: the parser that took it stopped there.
  void handedOutFF();
  void warnLostRest();
  // A line whose first word begins with a point and is no directive.
  void checkDirective(int first);
  void swapFile(const char* text);
  // The digits from c on: their magnitude, saturating just past the int
  // range; the character after them is given back.
  long long ReadDigits(int c);
  int restoreFile();

  FileSystem& fs_;
  Messages msg_;  // located where this reader stands
  std::unique_ptr<Stream> current_;
  std::vector<std::unique_ptr<Stream>> suspended_;  // the include stack
  std::string inputName_;
  std::vector<std::string> included_;
  std::vector<FileId> includedIds_;
  int includeFailures_ = 0;
  int openings_ = 0;
  std::int64_t commandColumn_ = 0;  // 0 when no command was marked on the current line
  std::optional<Location> lastFF_;  // the last $FF handed out of the current line
  LineObserver* lineObserver_ = nullptr;
  LaterDefinitions later_{fs_};
};

// The start of the current line: where a header line stands.
inline Location HeaderLocation(const Reader& r) {
  Location where;
  r.location(where, true);
  return where;
}

}  // namespace sonabrix::reader
