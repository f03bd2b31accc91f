/*
 * Turns a song's player into 16-bit stereo frames, tick by tick, and lets the song or the position
 * change while it sounds. A Cue is a song with a player already run to some tick; adopt(),
 * adoptAtTick() and the loop all end in take(), which connects the listeners and carries the chip
 * over. render() drives beginTick(), mix() and the player's endTick() in turn, so waiting changes
 * fall between ticks. Notes are queued with the frame count emitted_ until takeNotes() and
 * takeEnded() collect them.
 */
#include "play/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonabrix::play {

using preview::kChannels;

// With a first bar of 48 ticks and others of 192, bar 1 starts at 0, bar 2 at 48 and bar 3 at 240.
// Numbers below 1 also give 0.
std::int64_t BarStart(const BarLength& bars, std::int64_t bar) {
  // The first bar may be a pickup of its own length.
  return bar <= 1 ? 0 : bars.first + (bar - 2) * bars.ticks;
}

// The inverse of BarStart, with bars and beats counted from 1: for lengths 48 and 192, tick 240
// leaves 192 after the first bar, and 192 / 192 + 2 is bar 3. bars.ticks must not be zero.
BarBeat BarOf(const BarLength& bars, std::int64_t tick) {
  if (tick < bars.first) return {1, tick / preview::kTicksPerQuarter + 1};
  const std::int64_t after = tick - bars.first;
  return {after / bars.ticks + 2, after % bars.ticks / preview::kTicksPerQuarter + 1};
}

// spans has one entry per address from kPage1Base on. An address outside it, or an entry with a
// negative file, has no place in the source.
const front::Span* Song::spanAt(int addr) const {
  const int k = addr - preview::kPage1Base;
  if (k < 0 || k >= static_cast<int>(spans.size())) return nullptr;
  const front::Span& s = spans[static_cast<std::size_t>(k)];
  return s.file >= 0 ? &s : nullptr;
}

Cue Prepare(std::shared_ptr<const Song> song, std::int64_t tick) {
  Cue cue;
  cue.player = std::make_unique<preview::Player>(song->image, song->track, song->prefix);
  cue.song = std::move(song);
  Advance(cue, tick);
  return cue;
}

// Only moves forward: a cue already at or past the tick is left as it is.
void Advance(Cue& cue, std::int64_t tick) {
  preview::Player& p = *cue.player;
  while (!cue.ended && p.ticks() < tick) {
    if (!p.startTick()) {
      cue.ended = true;
      break;
    }
    p.endTick();
  }
}

// The player is duplicated and the song shared, so running the copy does not move the original.
Cue Copy(const Cue& cue) {
  Cue copy;
  copy.song = cue.song;
  copy.player = std::make_unique<preview::Player>(*cue.player);
  copy.ended = cue.ended;
  return copy;
}

// A channel at full level playing a wave from 0 to 31 swings this far either way.
Engine::Engine() : peak_(static_cast<float>(15.5 * preview::Psg::fullScale())) {
  std::array<preview::ChipListener*, kChannels> listeners{};
  for (std::size_t k = 0; k < voices_.size(); ++k) {
    voices_[k] = std::make_unique<Voice>();
    listeners[k] = voices_[k].get();
  }
  splitter_ = std::make_unique<preview::ChannelSplitter>(listeners);
}

Engine::~Engine() = default;

void Engine::take(Cue cue) {
  // The chip models go on from what they have heard to the registers as the
  // new player has left them, then hear its every write; its notes are told
  // from here on.
  cue.player->addListener(splitter_.get());
  cue.player->addNoteListener(&listener_);
  // Must run while cue_ still holds the old player, and after the splitter is attached, so that
  // the voices hear these writes.
  cue.player->rewriteChip(cue_.player.get());
  cue_ = std::move(cue);
  ended_ = cue_.ended;
  endFrame_.reset();
  // Any rest of the old player's tick is dropped; the next render() begins a tick of the new one.
  tickLeft_ = 0;
  sounding_ = {};
  // Channel 0 belongs to no note, as channels count from 1: the entry marks the frame where the
  // old player's notes were cut off.
  if (keepNotes_) endedNotes_.push_back({0, 0, emitted_});
  // Notes the new player is already in the middle of are entered as held, since no start will be
  // reported for them.
  cue_.player->forEachNote([&](const preview::PlayedNote& note, std::span<const int> returns) {
    sounding_[static_cast<std::size_t>(note.channel - 1)] = note;
    if (keepNotes_) keep(note, returns, true);
  });
}

void Engine::adopt(Cue cue) {
  // A change still waiting for the next tick would otherwise replace this newer cue.
  atTick_.reset();
  take(std::move(cue));
}

void Engine::adoptAtTick(Cue cue) { atTick_ = std::move(cue); }

void Engine::setLoop(Cue start, std::int64_t endTick) {
  loop_ = std::move(start);
  loopEnd_ = endTick;
}

std::int64_t Engine::tick() const { return cue_.player ? cue_.player->ticks() : 0; }
int Engine::tempo() const { return cue_.player ? cue_.player->tempo() : 0; }
std::int64_t Engine::songSample() const {
  if (!cue_.player) return 0;
  // Inside a tick of 700 samples with 200 left, 500 are added to now(). With none left no tick is
  // under way, and adding its length would count it wrongly.
  const int done = cue_.player->tickSamples() - tickLeft_;
  return cue_.player->now() + (tickLeft_ > 0 ? done : 0);
}

void Engine::beginTick() {
  if (atTick_ && cue_.player) {
    // The song has played on since the cue was prepared, so the cue catches up to the present tick
    // first.
    Advance(*atTick_, cue_.player->ticks());
    Cue next = std::move(*atTick_);
    atTick_.reset();
    take(std::move(next));
  }
  // Checked after the waiting change, so a new player already past the loop's end turns back too.
  // A copy is taken to keep the start for the next turn.
  if (loop_ && cue_.player && cue_.player->ticks() >= loopEnd_) {
    take(Copy(*loop_));
    ++turns_;
  }
  if (ended_ || !cue_.player || !cue_.player->startTick()) {
    // The last sound leaves the chip models kPsgLatency frames late, less the lag_ frames still to
    // be dropped. Set only on the first failure, so later calls do not move it.
    if (!ended_) endFrame_ = emitted_ + preview::kPsgLatency - lag_;
    ended_ = true;
    return;
  }
  tickLeft_ = cue_.player->tickSamples();
}

int Engine::mix(std::int16_t* out, int n, unsigned audible) {
  const auto count = static_cast<std::size_t>(2 * n);
  block_.resize(count);
  sum_.assign(count, 0.0f);
  for (std::size_t k = 0; k < voices_.size(); ++k) {
    Voice& v = *voices_[k];
    // Muted channels are rendered too, which keeps their chip models in step for when they are
    // heard again.
    v.psg.render(n, block_.data());
    v.at += n;
    if (!(audible >> k & 1)) continue;
    float peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
      sum_[i] += block_[i];
      peak = std::max(peak, std::abs(block_[i]));
    }
    levels_[k] = std::max(levels_[k], peak / peak_);
  }
  // The chip's output lags its state: the first frames of the stream are dropped.
  const int drop = std::min(lag_, n);
  // With a lag of 30 and blocks of 20, the first call returns 0 frames, the second 10 and later
  // ones 20.
  lag_ -= drop;
  for (std::size_t i = static_cast<std::size_t>(2 * drop); i < count; ++i) {
    const float v = std::nearbyint(sum_[i]);
    *out++ = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
  }
  emitted_ += n - drop;
  return n - drop;
}

void Engine::render(std::int16_t* out, int frames, unsigned audible, bool paused) {
  if (paused) {
    // The position inside the tick stays put, so playing resumes there. Silence counts in emitted_
    // but not in played_.
    std::fill(out, out + 2 * frames, std::int16_t{0});
    emitted_ += frames;
    return;
  }
  const std::int64_t before = emitted_;
  int done = 0;
  while (done < frames) {
    if (!ended_ && tickLeft_ == 0) beginTick();
    // A block stops at the tick's end: for 512 frames with 300 left in the tick, 300 are mixed,
    // the next tick begins, and up to 212 follow. After the end, the chip models fill the rest.
    const int n = ended_ ? frames - done : std::min(frames - done, tickLeft_);
    const int put = mix(out + 2 * done, n, audible);
    done += put;
    if (ended_) continue;
    // Counts n, not put: frames dropped for the lag still use up song time.
    tickLeft_ -= n;
    if (tickLeft_ == 0) cue_.player->endTick();
  }
  played_ += emitted_ - before;
}

std::array<float, kChannels> Engine::takeLevels() {
  std::array<float, kChannels> levels = levels_;
  levels_ = {};
  return levels;
}

std::vector<StartedNote> Engine::takeNotes() { return std::exchange(notes_, {}); }
std::vector<EndedNote> Engine::takeEnded() { return std::exchange(endedNotes_, {}); }

void Engine::Notes::note(const preview::PlayedNote& note) {
  auto& s = engine.sounding_[static_cast<std::size_t>(note.channel - 1)];
  // A newer note may already hold the channel's slot; only the note that ended may clear it.
  if (s && s->start == note.start) s.reset();
  if (engine.keepNotes_) engine.endedNotes_.push_back({note.channel, note.start, engine.emitted_});
}

NoteSource SourceOf(const StartedNote& started) {
  NoteSource source;
  const Song* song = started.song.get();
  if (!song) return source;
  source.note = song->spanAt(started.note.address);
  for (int back : started.returns) source.calls.push_back(song->callReturningTo(back));
  return source;
}

void Engine::Notes::started(const preview::PlayedNote& note, std::span<const int> returns) {
  engine.sounding_[static_cast<std::size_t>(note.channel - 1)] = note;
  if (engine.keepNotes_) engine.keep(note, returns, false);
}

void Engine::keep(const preview::PlayedNote& note, std::span<const int> returns, bool held) {
  StartedNote s;
  s.note = note;
  // The span is only a view, so the addresses are copied for a note that is read later.
  s.returns.assign(returns.begin(), returns.end());
  s.tick = note.tick;
  s.frame = emitted_;
  // Shared ownership keeps the note's own song alive after a change of song, so SourceOf still
  // looks its addresses up in the right one.
  s.song = cue_.song;
  s.held = held;
  notes_.push_back(std::move(s));
}

std::optional<std::int64_t> FirstTickFrom(const std::shared_ptr<const Song>& song,
                                          std::int64_t line, std::int64_t column, int file) {
  // A note stands in the source file where it is written and where each
  // call it is reached through is (a macro's notes stand at the call too);
  // of those at or after the place, the first written is kept with the tick
  // it first sounds at.
  struct Finder final : preview::NoteListener {
    const Song* song = nullptr;
    preview::Player* player = nullptr;
    int file = 0;
    std::int64_t line = 0, column = 0;
    std::optional<front::Span> best;
    std::int64_t tick = 0;
    static bool before(const front::Span& a, const front::Span& b) {
      return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
    void consider(const front::Span* at) {
      if (!at || at->file != file) return;
      // A note that covers the place counts: one at column 5 with length 3 is accepted for column
      // 7 and passed over for column 8.
      if (at->line < line || (at->line == line && at->column + at->length <= column)) return;
      // An equal position does not replace the best, so the tick kept is the first at which it
      // sounds.
      if (best && !before(*at, *best)) return;
      best = *at;
      tick = player->ticks();
    }
    void note(const preview::PlayedNote&) override {}
    void started(const preview::PlayedNote& n, std::span<const int> returns) override {
      consider(song->spanAt(n.address));
      for (int back : returns) consider(song->callReturningTo(back));
    }
  } finder;
  preview::Player player(song->image, song->track, song->prefix);
  finder.song = song.get();
  finder.player = &player;
  finder.file = file;
  finder.line = line;
  finder.column = column;
  player.addNoteListener(&finder);
  while (player.startTick()) {
    player.endTick();
    // Ends the search where the fade begins, even if the player could go on starting ticks.
    if (auto fade = player.fadeStart(); fade && player.now() >= *fade) break;
  }
  if (!finder.best) return std::nullopt;
  return finder.tick;
}

}  // namespace sonabrix::play
