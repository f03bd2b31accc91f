// What the channel streams do, as the compiler writes them: a record of the
// commands that decide how a stream plays (notes with their lengths, octaves,
// repeats, calls, jumps, labels, modes) and of every instrument chosen by
// number. The checks at the end of a file walk it; it changes no output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diag.h"
#include "core/names.h"
#include "core/pod_array.h"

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
// (no default values): the record's list of them grows without filling.
struct StreamEvent {
  Step step;
  int value;
  int ticks;
  int order;  // place among everything recorded in the file
  int name;   // calls and jumps: the name's number in the file's NameTable, else -1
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
  // Its repeat starts and ends, jumps and labels: their places among its
  // events, so that the checks find them without reading every note.
  PodArray<std::uint32_t> marks;
};

// The steps a stream lists among its marks.
constexpr bool IsMark(Step step) {
  return step == Step::RepeatStart || step == Step::RepeatEnd || step == Step::Jump ||
         step == Step::Label;
}

// An instrument chosen by its number, looked up at the end of the file.
enum class Choice : unsigned char { Waveform, Envelope, ModEnvelope, PitchEnvelope, DrumMode };

struct Selection {
  Choice kind;
  int number;
  int order;
  int file;  // where it stands, as for a StreamEvent
  std::int64_t line, column;
};

class StreamRecord {
 public:
  // Names of labels, calls and jumps go to names, which the file's label checks share.
  explicit StreamRecord(NameTable& names) : names_(names) {}

  // Opens a stream; an open one is closed first.
  void begin(std::string label, int track, int channel, bool returns);
  // The stream's end bytes were written.
  void end() { open_ = false; }
  // A step of the open stream, where its command stands. Inline: a song
  // records a step for nearly every note; labels, names and a change of
  // file take the longer way.
  void add(Step step, const SourcePoint& at, int value = 0, int ticks = 0,
           std::string_view name = {}) {
    if (!open_) return;  // nothing reaches bytes written after a stream's end
    if (IsMark(step) || step == Step::Call || !files_.sameOpening(at)) {
      addRare(step, at, value, ticks, name);
      return;
    }
    events_.push_back({step, value, ticks, order_++, -1, files_.last(), at.line, at.column});
    ++streams_.back().count;
  }
  // A label line of the open stream: the label's name number, or
  // NameTable::kNone when no stream is open and nothing is noted.
  std::uint32_t addLabel(const SourcePoint& at, std::string_view name) {
    if (!open_) return NameTable::kNone;
    addRare(Step::Label, at, 0, 0, name);
    return labels_.back().name;
  }
  // An instrument chosen by its number.
  void select(Choice kind, int number, const SourcePoint& at);

  const std::vector<Stream>& streams() const { return streams_; }
  // Event i of stream s (i < s.count).
  const StreamEvent& event(const Stream& s, std::size_t i) const { return events_[s.first + i]; }
  const std::vector<Selection>& selections() const { return selections_; }
  std::string_view name(const StreamEvent& e) const;
  const NameTable& names() const { return names_; }
  Location where(const StreamEvent& e) const;
  Location where(const Selection& s) const;

  // Label lines, in the order of the source. Labels with nothing between them
  // name one place: the Label event whose value is `place`.
  struct LabelName {
    std::uint32_t name;  // its number in names()
    int place;
  };
  const PodArray<LabelName>& labels() const { return labels_; }
  int labelPlaces() const { return static_cast<int>(labelPlaces_); }

 private:
  void addRare(Step step, const SourcePoint& at, int value, int ticks, std::string_view name);

  std::vector<Stream> streams_;
  // The events of every stream in one list, grown without copying what it holds.
  PodArray<StreamEvent> events_;
  std::vector<Selection> selections_;
  FileRuns files_;  // files change only at includes: the last one is nearly always the one
  NameTable& names_;
  PodArray<LabelName> labels_;
  std::size_t labelPlaces_ = 0;
  bool open_ = false;
  int order_ = 0;
};

}  // namespace sonabrix
