// What the page asks of the compiler: a song held in memory, compiled as the
// command line compiles it, and what the page shows of it (its messages, the
// track's notes, channels, waveforms and piano roll) with the register writes
// that the audio worklet plays.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/diag.h"
#include "front/compile.h"
#include "front/image_compile.h"
#include "preview/chip.h"
#include "preview/image.h"

namespace sonabrix::web {

// Where a note came from: a line of the song and the columns of the command
// that wrote it (1-based, the end just past it).
struct SourcePlace {
  std::int32_t line = 0;  // 0: no line of the song
  std::int32_t column = 0, endColumn = 0;
};

// A note as the page lights it: the player's note and the command that wrote it.
struct PageNote {
  std::int32_t channel, start, end, lengthEnd, semitone, drum, flags;
  SourcePlace place;
};
inline constexpr std::int32_t kNoteNoise = 1, kNoteTied = 2;

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the program with the words `options` then `name`, the song being
  // `source`, as the command line would on a folder holding only that file.
  // Returns the exit status; output() then gives each file it wrote,
  // *compiled (when given) tells whether the song compiled, and messages
  // (when given) is told each of its messages.
  int run(const std::string& name, const std::string& source,
          const std::vector<std::string>& options, bool* compiled = nullptr,
          MessageListener* messages = nullptr);
  // The editor's compile, as the command line compiles (-s): whether the
  // song compiled, its messages with their places, what it printed and the
  // files it wrote, as JSON.
  std::string compile(const std::string& name, const std::string& source);
  // What the place (a line and a column in bytes, from 1) of the song last
  // compiled shows on hover, as the language server gives it: {text, line,
  // column, length}, text empty for nothing.
  std::string hover(std::int64_t line, std::int64_t column);
  // What may be written there: [{label, insert, detail, kind, line, column,
  // length}], each replacing its span.
  std::string complete(std::int64_t line, std::int64_t column);
  // When the last compile succeeded, compiles its song as the live player
  // does (front::CompileImage: the image with the place of each byte) and
  // plays `track` once as the preview would: its notes, channels, waveforms,
  // roll and register writes, returned as JSON for what the page shows
  // ("played" false when there is no such track).
  std::string analyse(int track);

  // What the last run printed, and the files it wrote (null for none).
  const std::string& printed() const { return printed_; }
  const std::string* output(const std::string& name) const;
  std::vector<std::string> outputNames() const;

  // Of the last analyse() that played a track.
  const std::vector<preview::TimedWrite>& writes() const { return writes_; }
  const std::vector<PageNote>& notes() const { return notes_; }
  const std::vector<std::int32_t>& tickStarts() const { return ticks_; }
  const std::string& rollSvg() const { return svg_; }

  // The register writes of waveform `wave` (0 for the first the song
  // defines) sounding A4 for `seconds` on channel 1, for the worklet.
  const std::vector<preview::TimedWrite>& waveTone(int wave, double seconds);

 private:
  // The language server's compile of the song last compiled (front::Compile),
  // made when hover or completion first asks for it.
  const front::CompileResult& facts();

  std::map<std::string, std::string> outputs_;
  std::string printed_;
  std::string name_, source_;  // of the song last compiled
  bool compiled_ = false;
  std::unique_ptr<front::CompileResult> facts_;
  std::unique_ptr<front::CompiledImage> image_;  // of the last analyse()
  std::vector<std::array<std::uint8_t, 32>> waves_;
  std::vector<preview::TimedWrite> writes_, tone_;
  std::vector<PageNote> notes_;
  std::vector<std::int32_t> ticks_;
  std::string svg_;
};

}  // namespace sonabrix::web
