// The one sink for every message the compiler prints on standard output.
//
// Messages come in three classes: always, unless -s (progress), and only with
// -v (traces). Messages about a source line are errors, warnings or notes;
// with --locations they are prefixed "FILE:LINE:COLUMN: error: " (or
// warning, note) in place of their own leading "Error: " or "Warning: ", and
// on a terminal followed by the source line with a caret under the column.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/options.h"

namespace sonabrix {

// Where standard output goes: the process's stdout, or a string in tests.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;

  // Told by main (the core never asks the process): the text goes to a
  // terminal, where located messages show their source line and a caret,
  // and may be coloured.
  bool terminal = false;
  bool colour = false;
};

class StdoutSink final : public TextSink {
 public:
  void write(std::string_view text) override;
  // Flushes standard output; the errno value of the first write that failed,
  // 0 when every one went through.
  int finish();

 private:
  int error_ = 0;
};

class StderrSink final : public TextSink {
 public:
  void write(std::string_view text) override;
};

class StringSink final : public TextSink {
 public:
  std::string text;
  void write(std::string_view t) override { text.append(t); }
};

struct Location {
  std::string file;
  std::int64_t line = 0;  // 64 bits: a source that never ends must not make them wrap
  std::int64_t column = 0;
  std::int64_t length = 0;  // characters of the text it is about from column; 0 when not known
};

// How grave a message is: an error, a warning, or a note that explains the
// message before it.
enum class Level : unsigned char { Error, Warning, Note };

// A message about a source line, as the run's sink is given it.
struct Message {
  Level level = Level::Error;
  std::string_view text;         // as printed: its own words and line end, without the place
  const Location* at = nullptr;  // where; null when it is about no place or the place is unknown
};

// A message's text without its own leading "Error: ", "Warning: " or
// "Note: ": the words the located form prints after the level.
std::string_view WithoutLevel(std::string_view text);

// Told every error, warning and note as it is given (an editor shows them at
// their places). The sink prints them all the same.
class MessageListener {
 public:
  virtual ~MessageListener() = default;
  virtual void message(const Message& message) = 0;
};

// A place in a source that only views the file's name: cheap to hand around,
// valid while the name it views stays.
struct SourcePoint {
  std::string_view file;
  std::int64_t line = 0;
  std::int64_t column = 0;
  // The reader's number for the opening of the file, -1 for a place that is
  // no opening of the reader's: see FileRuns.
  int opening = -1;
};

// The file names of a list of places, each kept once for each run of places
// in one file: the reader's opening number tells a run without comparing the
// names; a place with no opening is compared by name.
class FileRuns {
 public:
  // True when at stands in the file of the last place kept, as its opening tells.
  bool sameOpening(const SourcePoint& at) const {
    return !names_.empty() && at.opening >= 0 && at.opening == opening_;
  }
  // The number of at's file, kept when it is not the last one.
  int number(const SourcePoint& at) {
    if (!sameOpening(at)) change(at);
    return last();
  }
  int last() const { return static_cast<int>(names_.size()) - 1; }
  const std::string& operator[](std::size_t k) const { return names_[k]; }

 private:
  void change(const SourcePoint& at);

  std::vector<std::string> names_;
  int opening_ = -1;
};

// The text of a source line, for the terminal form of a message; false when
// it cannot be read again (a pipe, a file gone).
class SourceLines {
 public:
  virtual ~SourceLines() = default;
  virtual bool line(std::string_view file, std::int64_t number, std::string& text) = 0;
};

// The reader tells where it stands; wholeLine asks for column 1.
class LocationSource {
 public:
  virtual ~LocationSource() = default;
  virtual bool location(Location& out, bool wholeLine) const = 0;
};

// The run's sink: every message goes through it, and it counts the errors and
// warnings.
class Diag {
 public:
  // The room for the messages is made at once (see append).
  Diag(const Options& options, TextSink& sink) : opt_(options), sink_(sink) {
    buf_.reserve(1 << 16);
  }
  ~Diag() { flush(); }
  Diag(const Diag&) = delete;
  Diag& operator=(const Diag&) = delete;

  // Always printed, about no source line.
  [[gnu::format(printf, 2, 3)]] void print(const char* fmt, ...);
  // Unless -s.
  [[gnu::format(printf, 2, 3)]] void progress(const char* fmt, ...);
  // Only with -v.
  [[gnu::format(printf, 2, 3)]] void trace(const char* fmt, ...);
  // An error, a warning or a note about a given place; null for one about no
  // source line.
  [[gnu::format(printf, 3, 4)]] void errorAt(const Location* at, const char* fmt, ...);
  [[gnu::format(printf, 3, 4)]] void warningAt(const Location* at, const char* fmt, ...);
  [[gnu::format(printf, 3, 4)]] void noteAt(const Location* at, const char* fmt, ...);
  [[gnu::format(printf, 4, 5)]] void message(Level level, const Location* at, const char* fmt, ...);
  // After a message about a file the system refused: "Note: REASON" with the
  // system's words for error (an errno value), a note about no place; nothing
  // for 0.
  void cause(int error);

  // The messages of one source file: of its errors and warnings at most
  // kShownPerFile are printed (all are counted and handed to the listener);
  // a note is shown when the message it explains was; endFile() prints how
  // many more there were.
  static constexpr int kShownPerFile = 1000;
  void beginFile();
  void endFile();

  enum class Shown : unsigned char { Always, UnlessSilent, WithVerbose };
  void vprint(Shown shown, const char* fmt, va_list ap);
  // An error, a warning or a note about where `where` stands (the start of
  // its line when wholeLine); with --locations it begins with that place.
  void vlocated(Level level, const LocationSource* where, bool wholeLine, const char* fmt,
                va_list ap);

  // Each error, warning and note also goes to the listener; null for none.
  void setListener(MessageListener* listener) { listener_ = listener; }
  // Where the terminal form finds the lines it shows; null for none.
  void setSourceLines(SourceLines* lines) { lines_ = lines; }

  // Raw text, for the line dumps that follow a progress text.
  void raw(std::string_view text) { append(text); }

  // Errors and warnings printed so far in the run.
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }

  bool verbose() const { return opt_.verbose; }
  bool silent() const { return opt_.silent; }

  void flush();

 private:
  void append(std::string_view text);
  void vformat(const char* fmt, va_list ap);
  // "FILE:LINE:COLUMN: error: " and the text without its own leading level.
  void placed(const Location& at, Level level, std::string_view text);
  // The terminal form's source line and the caret under the place.
  void showSource(const Location& at);
  // An error, warning or note at `at` (null: no place) with its text.
  void located(Level level, const Location* at, const char* fmt, va_list ap);

  const Options& opt_;
  TextSink& sink_;
  MessageListener* listener_ = nullptr;
  SourceLines* lines_ = nullptr;
  std::string buf_;
  int errors_ = 0, warnings_ = 0;
  bool inFile_ = false;
  int fileMessages_ = 0;     // errors and warnings of the current file
  int hidden_ = 0;           // those not printed
  bool hidingNote_ = false;  // the last message was not printed: nor are its notes
};

// The messages of one source file: its errors and warnings stand where its
// reader stands, the rest goes to the run's sink as it is.
class Messages {
 public:
  Messages(Diag& diag, const LocationSource& where) : diag_(diag), where_(where) {}

  [[gnu::format(printf, 2, 3)]] void print(const char* fmt, ...);
  [[gnu::format(printf, 2, 3)]] void progress(const char* fmt, ...);
  [[gnu::format(printf, 2, 3)]] void trace(const char* fmt, ...);
  // Located at the character the reader has just handed out.
  [[gnu::format(printf, 2, 3)]] void error(const char* fmt, ...);
  [[gnu::format(printf, 2, 3)]] void warning(const char* fmt, ...);
  // A note on the message before it, at the same character.
  [[gnu::format(printf, 2, 3)]] void note(const char* fmt, ...);
  // Located at the start of the current line.
  [[gnu::format(printf, 2, 3)]] void errorLine(const char* fmt, ...);
  [[gnu::format(printf, 2, 3)]] void warningLine(const char* fmt, ...);
  // About the text of the current line that starts `column` characters past
  // the line's first and is `length` long (a word of it).
  [[gnu::format(printf, 5, 6)]] void span(Level level, int column, int length, const char* fmt,
                                          ...);

  void raw(std::string_view text) { diag_.raw(text); }
  bool verbose() const { return diag_.verbose(); }
  bool silent() const { return diag_.silent(); }
  Diag& run() const { return diag_; }

 private:
  Diag& diag_;
  const LocationSource& where_;
};

}  // namespace sonabrix
