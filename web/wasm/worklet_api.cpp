// The C functions the audio worklet calls (its own small module): a live
// player over the register writes the page hands it.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "live.h"

using sonabrix::preview::TimedWrite;
using sonabrix::web::LivePlayer;

extern "C" {

// writes: `count` writes of 8 bytes as the page's module gives them; frames,
// fadeStart and loopStart as the compile's summary tells them (-1: none);
// muted: the channels not heard (bit n for channel n + 1).
EMSCRIPTEN_KEEPALIVE LivePlayer* sbx_live_new(const void* writes, int count, double frames,
                                              double fadeStart, double loopStart, unsigned muted) {
  std::vector<TimedWrite> log(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(log.data(), writes, log.size() * sizeof(TimedWrite));
  sonabrix::preview::Playback playback;
  playback.frames = std::llround(frames);
  if (fadeStart >= 0) playback.fadeStart = std::llround(fadeStart);
  if (loopStart >= 0) playback.loopStart = std::llround(loopStart);
  return new LivePlayer(std::move(log), playback, muted);
}
EMSCRIPTEN_KEEPALIVE void sbx_live_free(LivePlayer* live) { delete live; }
EMSCRIPTEN_KEEPALIVE void sbx_live_mute(LivePlayer* live, unsigned mask) { live->mute(mask); }
EMSCRIPTEN_KEEPALIVE void sbx_live_seek(LivePlayer* live, double frame) {
  live->seek(std::llround(frame));
}
EMSCRIPTEN_KEEPALIVE void sbx_live_loop(LivePlayer* live, double from, double to) {
  live->loop(std::llround(from), std::llround(to));
}
EMSCRIPTEN_KEEPALIVE int sbx_live_render(LivePlayer* live, int n, float* left, float* right,
                                         float* scopes) {
  return live->render(n, left, right, scopes);
}
EMSCRIPTEN_KEEPALIVE double sbx_live_position(const LivePlayer* live) {
  return static_cast<double>(live->position());
}

}  // extern "C"
