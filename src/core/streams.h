// What the channel streams do, as the compiler writes them: a record of the
// commands that decide how a stream plays (notes with their lengths, octaves,
// repeats, calls, jumps, labels, modes) and of every instrument chosen by
// number. The checks at the end of a file walk it; it changes no output.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"

namespace sonabrix {

enum class Step : unsigned char {
  Note,    // value: the note code (0 a rest, 1 to 12 C to B); ticks: its length as written
  Octave,  // value: the octave set
  OctaveUp,
  OctaveDown,
  RepeatStart,  // value: the count
  RepeatEnd,
  Return,        // the return command
  Call,          // name: the macro called
  CallChannel0,  // the call of its track's channel 0 that opens a channel
  Jump,          // name: the label jumped to
  Label,         // value: the place's number among labelled places (see StreamRecord::labels)
  Mode,          // value: the mode
};

// Kept small: a song of two banks records some thousands of them. Trivial
// (no default values), so that the list grows by copying its bytes.
struct StreamEvent {
  Step step;
  int value;
  int ticks;
  int order;  // place among everything recorded in the file
  int name;   // calls and jumps: the name's place in StreamRecord's names, else -1
  int file;   // where the command stands: StreamRecord::files(), line, column
  std::int64_t line;
  std::int64_t column;
};

// One stream: a channel block, channel 0's preamble, a macro body, or the
// bytes after a refused macro line (no label, so nothing reaches them).
struct Stream {
  std::string label;
  int track = 0;         // place of its track in the song
  int channel = -1;      // 0 to 6 for a channel's own stream, -1 for the others
  bool returns = false;  // ends with the return command (channel 0, macros), else the end command
  // Its events: the record keeps those of every stream in one list, in order.
  std::size_t first = 0, count = 0;
};

// An instrument chosen by its number, looked up at the end of the file.
enum class Choice : unsigned char { Waveform, Envelope, ModEnvelope, PitchEnvelope, DrumMode };

struct Selection {
  Choice kind;
  int number = 0;
  Location at;
  int order = 0;
};

class StreamRecord {
 public:
  StreamRecord() { events_.reserve(1 << 10); }
  // Opens a stream; an open one is closed first.
  void begin(std::string label, int track, int channel, bool returns);
  // The stream's end bytes were written.
  void end() { open_ = false; }
  // A step of the open stream, where its command stands.
  void add(Step step, const SourcePoint& at, int value = 0, int ticks = 0,
           std::string_view name = {});
  // An instrument chosen by its number.
  void select(Choice kind, int number, const SourcePoint& at);

  const std::vector<Stream>& streams() const { return streams_; }
  std::span<const StreamEvent> events(const Stream& s) const {
    return std::span<const StreamEvent>(events_).subspan(s.first, s.count);
  }
  const std::vector<Selection>& selections() const { return selections_; }
  std::string_view name(const StreamEvent& e) const;
  Location where(const StreamEvent& e) const;

  // Label lines, in the order of the source. Labels with nothing between them
  // name one place: the Label event whose value is `place`.
  struct LabelName {
    std::uint32_t offset;  // of the name in the record's text; it ends where the next begins
    int place;
  };
  const std::vector<LabelName>& labels() const { return labels_; }
  // The name of one of labels().
  std::string_view labelName(const LabelName& l) const {
    const auto k = static_cast<std::size_t>(&l - labels_.data());
    const std::size_t end = k + 1 < labels_.size() ? labels_[k + 1].offset : labelText_.size();
    return std::string_view(labelText_).substr(l.offset, end - l.offset);
  }
  int labelPlaces() const { return static_cast<int>(labelPlaces_); }

 private:
  std::vector<Stream> streams_;
  std::vector<StreamEvent> events_;
  std::vector<Selection> selections_;
  std::vector<std::string> files_;
  int fileOpening_ = -1;  // the reader's opening of files_.back()
  std::vector<std::string> names_;
  // A song may hold a label on every line: their names share one text.
  std::string labelText_;
  std::vector<LabelName> labels_;
  std::size_t labelPlaces_ = 0;
  bool open_ = false;
  int order_ = 0;
};

}  // namespace sonabrix
