// The one sink for every message the compiler prints on standard output.
//
// Messages come in three classes: always, unless -s (progress), and only with
// -v (traces). Messages about a source line are errors or warnings; with
// --locations they are prefixed "FILE:LINE:COLUMN: error: " (or warning).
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
  // A warning about a given place; null for one about no source line.
  [[gnu::format(printf, 3, 4)]] void warningAt(const Location* at, const char* fmt, ...);
  // A note about no place ("Note: ..."), which explains the message before
  // it: shown when that message was.
  [[gnu::format(printf, 2, 3)]] void note(const char* fmt, ...);
  // After a message about a file the system refused: "Note: REASON" with the
  // system's words for error (an errno value); nothing for 0.
  void cause(int error);

  // The messages of one source file: of its errors and warnings at most
  // kShownPerFile are printed (all are counted and handed to the listener);
  // endFile() prints how many more there were.
  static constexpr int kShownPerFile = 1000;
  void beginFile();
  void endFile();

  enum class Shown : unsigned char { Always, UnlessSilent, WithVerbose };
  void vprint(Shown shown, const char* fmt, va_list ap);
  // An error or a warning about where `where` stands (the start of its line
  // when wholeLine); with --locations it begins with that place.
  void vlocated(bool isError, const LocationSource* where, bool wholeLine, const char* fmt,
                va_list ap);

  // Each error, warning and note also goes to the listener; null for none.
  void setListener(MessageListener* listener) { listener_ = listener; }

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
  void prefix(const Location& at, Level level);  // "FILE:LINE:COLUMN: error: "
  // An error, warning or note at `at` (null: no place) with its text.
  void located(Level level, const Location* at, const char* fmt, va_list ap);

  const Options& opt_;
  TextSink& sink_;
  MessageListener* listener_ = nullptr;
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
  // Located at the start of the current line.
  [[gnu::format(printf, 2, 3)]] void errorLine(const char* fmt, ...);
  [[gnu::format(printf, 2, 3)]] void warningLine(const char* fmt, ...);

  void raw(std::string_view text) { diag_.raw(text); }
  bool verbose() const { return diag_.verbose(); }
  bool silent() const { return diag_.silent(); }
  Diag& run() const { return diag_; }

 private:
  Diag& diag_;
  const LocationSource& where_;
};

}  // namespace sonabrix
