// The sound of a live run: an engine on a thread of its own that renders a
// period of the device at a time and writes it, and what the other side (the
// keys of `sonabrix play`, the language server's messages) hands it and
// takes from it through one mutex-guarded slot. Nothing the other side does
// waits for the sound longer than that slot is held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "play/device.h"
#include "play/engine.h"
#include "play/status.h"

namespace sonabrix::play {

class Playback {
 public:
  struct Setup {
    bool keepNotes = false;  // the notes that start and end, for take()
    // After the song's end the device is given silence, and a new cue may
    // come (--watch); otherwise the sound ends with the song.
    bool holdAtEnd = false;
    std::optional<std::int64_t> most;  // frames of the song played at most (--seconds)
    unsigned audible = 0x3F;           // the channels that sound at first (setAudible)
  };
  // Bars played again and again: from the cue up to the tick.
  struct Loop {
    Cue start;
    std::int64_t endTick = 0;
  };

  // Starts playing the cue (and the loop) on the device.
  Playback(std::unique_ptr<AudioDevice> device, const Setup& setup, Cue first,
           std::optional<Loop> loop = std::nullopt);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // A place to play from: at once (a bar back or on), or at the next tick,
  // played on to where the sound is (atTick: the same place in a new song);
  // with the loop of that song, when it has one.
  void cue(Cue cue, bool atTick, std::optional<Loop> loop = std::nullopt);
  // The channels that sound: bit n - 1 for channel n.
  void setAudible(unsigned audible) { audible_ = audible; }
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // Ends the sound once what was written has been played, and waits for it.
  void stop();

  // The state as the sound left it at its last period.
  Status status();
  // What has been heard since the last call: the notes that started and
  // ended (with keepNotes), in the order they were played.
  struct Heard {
    Status status;
    std::vector<StartedNote> started;
    std::vector<EndedNote> ended;
    bool done = false;  // the sound has ended: the song's, stop() or the device's failure
    std::string error;  // why the device failed; empty when it did not
  };
  Heard take();

 private:
  void run(std::shared_ptr<const Song> song);

  std::unique_ptr<AudioDevice> device_;
  Setup setup_;
  std::mutex lock_;
  // To the sound, under lock_.
  std::optional<Cue> cue_;
  bool atTick_ = false;
  std::optional<Loop> loop_;
  std::atomic<unsigned> audible_{0x3F};
  std::atomic<bool> paused_{false}, stop_{false};
  // From the sound, under lock_.
  Status status_;
  std::vector<StartedNote> started_;
  std::vector<EndedNote> ended_;
  std::int64_t heard_ = 0;  // output frames heard so far
  bool done_ = false;
  std::string error_;
  std::thread thread_;
};

}  // namespace sonabrix::play
