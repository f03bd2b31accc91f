// The live player's sound: the preview's player over a compiled song, each
// chip channel rendered by a chip model of its own so that a channel can be
// muted or soloed at once and its level measured, summed into the stereo
// frames that go to the sound device. It starts and moves to any tick of the
// track: a cue is the player run silently up to there (every channel set up
// as the driver would have it), prepared away from the sound's thread.
// Nothing here is shared between threads; the session hands things over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bars.h"
#include "core/song_details.h"
#include "front/compile.h"
#include "preview/image.h"
#include "preview/player.h"
#include "preview/psg.h"

namespace sonabrix::play {

// Where a bar (from 1) begins, in ticks, with the track's bars; and the bar
// and beat (a quarter note, from 1) of a tick.
std::int64_t BarStart(const BarLength& bars, std::int64_t bar);
struct BarBeat {
  std::int64_t bar = 1, beat = 1;
};
BarBeat BarOf(const BarLength& bars, std::int64_t tick);

// A compiled song and the track that plays.
struct Song {
  std::string source;
  preview::Image image;
  std::string prefix;  // of the labels, with its underscore
  preview::TrackEntry track;
  SongDetails details;
  BarLength bars;  // the track's, as its source sets them (4/4 without)
  // Where each byte came from (front::CompiledImage): the files, and the
  // command of each byte from the first page's start.
  std::vector<std::string> files;
  std::vector<front::Span> spans;
  // The command that wrote the byte at addr; null for none.
  const front::Span* spanAt(int addr) const;
  // The call that returns to an address: its command byte stands before its
  // two address bytes.
  const front::Span* callReturningTo(int back) const { return spanAt(back - 3); }
};

// The player of a song at the start of a tick, or where the song ended.
struct Cue {
  std::shared_ptr<const Song> song;
  std::unique_ptr<preview::Player> player;
  bool ended = false;  // every channel ended before the tick
};

// The song played silently from its start up to tick (or its end).
Cue Prepare(std::shared_ptr<const Song> song, std::int64_t tick);
// Plays the cue on silently up to tick; nothing when it is there already.
void Advance(Cue& cue, std::int64_t tick);
// A copy of the cue, with a player of its own.
Cue Copy(const Cue& cue);

// A note as it started, with where it sounds in the output.
struct StartedNote {
  preview::PlayedNote note;
  std::vector<int> returns;  // of the calls it was reached through, the outermost first
  std::int64_t tick = 0;
  std::int64_t frame = 0;            // of the output
  std::shared_ptr<const Song> song;  // that played it
  // Sounding already where the engine took a cue (held into the place it
  // starts from, or the same note of a new song): told with the cue, not as
  // a start of its own.
  bool held = false;
};

// Where a note that started is written, and each call it was reached
// through (the outermost first); null where no command wrote the byte (a
// call the compiler wrote of its own accord).
struct NoteSource {
  const front::Span* note = nullptr;
  std::vector<const front::Span*> calls;
};
NoteSource SourceOf(const StartedNote& note);

// A note's length ended (the next note or a rest begins, or its channel
// ended) at an output frame; channel 0 for every channel's note at once,
// where the engine went on with another cue (a bar back or on, a new song).
struct EndedNote {
  int channel = 0;
  std::int64_t start = 0;  // the note's, in samples of the song (PlayedNote::start)
  std::int64_t frame = 0;
};

// The tick at which the song first plays the note written first at or after
// a place of one of its files (file: its place in Song::files, 0 for the
// song's own; line and column from 1, in bytes; a note whose text holds the
// place counts): none when no note played stands there or after. The song is
// played silently through once and its loop once more.
std::optional<std::int64_t> FirstTickFrom(const std::shared_ptr<const Song>& song,
                                          std::int64_t line, std::int64_t column, int file = 0);

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Plays from the cue on, from the next frame.
  void adopt(Cue cue);
  // Plays the cue on from the start of the next tick, once it has been
  // played on to that tick: the same place in a new song.
  void adoptAtTick(Cue cue);
  // Plays the ticks from the loop's cue up to endTick again and again.
  void setLoop(Cue start, std::int64_t endTick);
  // Keeps the notes that start and end, for takeNotes() and takeEnded();
  // with a cue taken, the notes it holds too (StartedNote::held).
  void keepNotes(bool keep) { keepNotes_ = keep; }

  // The next frames (left, right), in 16-bit units; only the channels in
  // audible (bit n - 1 for channel n) sound. After the end, and while
  // paused (when the song stands still), they are silent.
  void render(std::int16_t* out, int frames, unsigned audible, bool paused = false);

  bool ended() const { return ended_; }
  // The output frames up to the song's end (the chip's last sound included), once it has ended.
  std::optional<std::int64_t> endFrame() const { return endFrame_; }
  // Times the loop of setLoop went back to its start.
  int turns() const { return turns_; }
  // Where the song has played through once and its longest loop once more
  // (the preview's length without its fade); none before.
  std::optional<std::int64_t> fadeStart() const {
    return cue_.player ? cue_.player->fadeStart() : std::nullopt;
  }
  // Output frames rendered so far, and those of them that played the song.
  std::int64_t frames() const { return emitted_; }
  std::int64_t playedFrames() const { return played_; }
  // The tick being played (or next played), its tempo, and the song's time in samples.
  std::int64_t tick() const;
  int tempo() const;
  std::int64_t songSample() const;
  // The note that channel n (1..6) sounds; none during a rest.
  const std::optional<preview::PlayedNote>& sounding(int channel) const {
    return sounding_[static_cast<std::size_t>(channel - 1)];
  }
  // Each channel's highest level since the last call: 1 for a channel at
  // full level playing a wave from 0 to 31.
  std::array<float, preview::kChannels> takeLevels();
  std::vector<StartedNote> takeNotes();
  std::vector<EndedNote> takeEnded();

 private:
  // What the player tells of its notes: the one each channel sounds, and
  // those that start (keepNotes).
  struct Notes final : preview::NoteListener {
    explicit Notes(Engine& e) : engine(e) {}
    void note(const preview::PlayedNote& note) override;
    void started(const preview::PlayedNote& note, std::span<const int> returns) override;
    Engine& engine;
  };
  // A chip model that hears one channel's writes.
  struct Voice final : preview::ChipListener {
    preview::Psg psg;
    std::int64_t at = 0;  // samples it has rendered
    void write(std::int64_t, int reg, int value) override { psg.write(at, reg, value); }
  };
  void take(Cue cue);
  void keep(const preview::PlayedNote& note, std::span<const int> returns, bool held);
  void beginTick();
  // Renders n frames of every channel and adds those in audible to out;
  // returns the frames put in out (the chip's lag is dropped at the start).
  int mix(std::int16_t* out, int n, unsigned audible);

  std::array<std::unique_ptr<Voice>, preview::kChannels> voices_;
  std::unique_ptr<preview::ChannelSplitter> splitter_;
  Cue cue_;
  std::optional<Cue> atTick_;  // to adopt at the next tick
  std::optional<Cue> loop_;
  std::int64_t loopEnd_ = 0;
  int turns_ = 0;
  int tickLeft_ = 0;  // samples of the current tick still to render
  bool ended_ = true;
  std::optional<std::int64_t> endFrame_;
  int lag_ = preview::kPsgLatency;  // output frames still to drop
  std::int64_t emitted_ = 0, played_ = 0;
  std::array<std::optional<preview::PlayedNote>, preview::kChannels> sounding_;
  std::array<float, preview::kChannels> levels_{};
  float peak_;
  bool keepNotes_ = false;
  Notes listener_{*this};
  std::vector<StartedNote> notes_;
  std::vector<EndedNote> endedNotes_;
  std::vector<float> block_;
  std::vector<float> sum_;
};

}  // namespace sonabrix::play
