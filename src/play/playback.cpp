/*
 * Runs an engine on a thread of its own and passes cues in and notes and state out through members
 * guarded by one lock. Each turn of run() takes a waiting cue and loop, renders a period, writes
 * it to the device, then publishes the status and new notes. take() hands out only the notes whose
 * frame has been heard, so notes rendered ahead wait in the queues. The lock is held for these
 * exchanges but not while rendering or writing.
 */
#include "play/playback.h"

#include <algorithm>
#include <utility>

namespace sonabrix::play {

Playback::Playback(std::unique_ptr<AudioDevice> device, const Setup& setup, Cue first,
                   std::optional<Loop> loop)
    : device_(std::move(device)), setup_(setup) {
  audible_ = setup.audible;
  // Copied before first is moved from; the thread starts last, so its first turn finds the cue and
  // loop in place.
  std::shared_ptr<const Song> song = first.song;
  cue_ = std::move(first);
  loop_ = std::move(loop);
  thread_ = std::thread(&Playback::run, this, std::move(song));
}

Playback::~Playback() { stop(); }

void Playback::stop() {
  // run() looks at this once a period, so the join lasts through the write under way and the
  // drain. A second call finds nothing to join.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void Playback::cue(Cue cue, bool atTick, std::optional<Loop> loop) {
  std::lock_guard hold(lock_);
  // A cue the thread has not taken yet is replaced, not queued.
  cue_ = std::move(cue);
  atTick_ = atTick;
  if (loop) loop_ = std::move(loop);
}

Status Playback::status() {
  std::lock_guard hold(lock_);
  return status_;
}

Playback::Heard Playback::take() {
  Heard h;
  std::lock_guard hold(lock_);
  const std::int64_t heard = heard_;
  // With heard at 4800, a note at frame 4700 goes out and one at 5000 stays for a later call; the
  // stable partition keeps both groups in order.
  auto started = std::stable_partition(started_.begin(), started_.end(),
                                       [&](const StartedNote& n) { return n.frame <= heard; });
  h.started.assign(std::make_move_iterator(started_.begin()), std::make_move_iterator(started));
  started_.erase(started_.begin(), started);
  auto ended = std::stable_partition(ended_.begin(), ended_.end(),
                                     [&](const EndedNote& n) { return n.frame <= heard; });
  h.ended.assign(ended_.begin(), ended);
  ended_.erase(ended_.begin(), ended);
  h.status = status_;
  h.done = done_;
  h.error = error_;
  return h;
}

// The sound's thread: takes what is handed over, renders a period of frames
// and writes them, until told to stop or (without holdAtEnd) the song ends.
void Playback::run(std::shared_ptr<const Song> song) {
  AudioDevice& device = *device_;
  Engine engine;
  engine.keepNotes(setup_.keepNotes);
  const int period = std::clamp(device.periodFrames(), 64, 1024);
  std::vector<std::int16_t> buf(static_cast<std::size_t>(2 * period));
  std::string error;
  while (!stop_) {
    {
      std::lock_guard hold(lock_);
      if (cue_) {
        song = cue_->song;
        if (atTick_)
          engine.adoptAtTick(std::move(*cue_));
        else
          engine.adopt(std::move(*cue_));
        cue_.reset();
      }
      if (loop_) {
        engine.setLoop(std::move(loop_->start), loop_->endTick);
        loop_.reset();
      }
    }
    // The song is over once the chip's last sound, which lags its end, has been rendered.
    const std::optional<std::int64_t> end = engine.endFrame();
    // The limit is checked between periods, so the last one may pass it: with 512 frames a period,
    // all played, a limit of 1000 stops at 1024.
    const bool over = (engine.ended() && (!end || engine.frames() >= *end)) ||
                      (setup_.most && engine.playedFrames() >= *setup_.most);
    if (over && !setup_.holdAtEnd) break;
    engine.render(buf.data(), period, audible_, paused_ || over);
    if (!device.write(buf.data(), period)) {
      error = device.error();
      break;
    }
    // With 10240 frames rendered and 2048 still pending in the device, 8192 have been heard.
    const std::int64_t heard = engine.frames() - device.pending();
    const auto levels = engine.takeLevels();
    std::lock_guard hold(lock_);
    Status& s = status_;
    s.tick = engine.tick();
    s.bar = BarOf(song->bars, s.tick);
    s.sample = engine.songSample();
    s.tempo = engine.tempo();
    s.paused = paused_;
    s.ended = over;
    for (int n = 1; n <= preview::kChannels; ++n) {
      Status::Channel& c = s.channels[static_cast<std::size_t>(n - 1)];
      c.present =
          std::any_of(song->track.streams.begin(), song->track.streams.end(),
                      [&](const preview::TrackEntry::Stream& st) { return st.channel == n; });
      c.note = engine.sounding(n);
      c.level = levels[static_cast<std::size_t>(n - 1)];
    }
    for (StartedNote& n : engine.takeNotes()) started_.push_back(std::move(n));
    for (const EndedNote& n : engine.takeEnded()) ended_.push_back(n);
    heard_ = heard;
  }
  if (error.empty()) device.drain();
  // Locked only after the drain, so take() is not held up by it. The last notes, the full frame
  // count and done_ change together, so the call that sees done also gets those notes.
  std::lock_guard hold(lock_);
  for (StartedNote& n : engine.takeNotes()) started_.push_back(std::move(n));
  for (const EndedNote& n : engine.takeEnded()) ended_.push_back(n);
  heard_ = engine.frames();
  status_.ended = true;
  done_ = true;
  error_ = error;
}

}  // namespace sonabrix::play
