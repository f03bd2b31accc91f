#include "live.h"

#include <algorithm>

namespace sonabrix::web {

using preview::kChannels;
using preview::kPsgLatency;
using preview::TimedWrite;

// Registers 2 to 7 act on the selected channel. A channel not heard is never
// selected, as in the preview of the heard channels alone, whose writes never
// name it: the chip's blocks are then cut at the same places.
bool LivePlayer::Chip::takes(const TimedWrite& w, int& sel) const {
  if (w.reg == preview::kSelect) sel = w.value & 7;
  return w.reg == preview::kMainBalance || sel >= kChannels || (heard >> sel & 1u) != 0;
}

void LivePlayer::Chip::write(std::int64_t at, const TimedWrite& w) {
  if (takes(w, selected)) psg.write(at, w.reg, w.value);
}

LivePlayer::LivePlayer(std::vector<TimedWrite> writes, const preview::Playback& playback,
                       unsigned muted)
    : writes_(std::move(writes)), playback_(playback), muted_(muted & 0x3Fu), state_(start(0)) {
  applyDue(state_);
}

LivePlayer::State LivePlayer::start(std::int64_t frame) const {
  State s;
  s.mix.heard = ~muted_ & 0x3Fu;
  for (int c = 0; c < kChannels; ++c) s.alone[static_cast<std::size_t>(c)].heard = 1u << c;
  s.base = std::clamp<std::int64_t>(frame, 0, playback_.frames);
  return s;
}

void LivePlayer::hear(State& s, unsigned heard) const {
  Chip& mix = s.mix;
  preview::Psg& psg = mix.psg;
  const std::int64_t at = s.done;
  for (int c = 0; c < kChannels; ++c) {
    const bool was = (mix.heard >> c & 1u) != 0, now = (heard >> c & 1u) != 0;
    if (was == now) continue;
    psg.write(at, preview::kSelect, c);
    if (!now) {
      psg.write(at, preview::kControl, 0);
      continue;
    }
    // The registers of the channel as the run set them, which the chip
    // that plays the channel alone holds: the waveform is loaded with the
    // channel off, as the player loads one, then its index put back.
    const preview::Psg::Registers r = s.alone[static_cast<std::size_t>(c)].psg.registers(c);
    psg.write(at, preview::kControl, preview::kDda);
    psg.write(at, preview::kControl, 0);
    for (std::uint8_t sample : r.wave) psg.write(at, preview::kWaveData, sample);
    for (int k = 0; k < r.waveIndex; ++k)
      psg.write(at, preview::kWaveData, r.wave[static_cast<std::size_t>(k)]);
    psg.write(at, preview::kFreqLow, r.freq & 0xFF);
    psg.write(at, preview::kFreqHigh, r.freq >> 8);
    psg.write(at, preview::kBalance, r.balance);
    psg.write(at, preview::kNoise, r.noise);
    psg.write(at, preview::kControl, r.control);
  }
  mix.heard = heard;
  if (mix.selected >= kChannels || (heard >> mix.selected & 1u) != 0)
    psg.write(at, preview::kSelect, mix.selected);
}

void LivePlayer::mute(unsigned mask) {
  muted_ = mask & 0x3Fu;
  hear(state_, ~muted_ & 0x3Fu);
}

void LivePlayer::seek(std::int64_t frame) {
  state_ = start(frame);
  applyDue(state_);
  queue_.clear();
}

void LivePlayer::loop(std::int64_t from, std::int64_t to) {
  looping_ = to > from;
  if (!looping_) return;
  loopFrom_ = std::clamp<std::int64_t>(from, 0, playback_.frames);
  loopTo_ = std::clamp<std::int64_t>(to, loopFrom_, playback_.frames);
  loopStart_ = start(loopFrom_);
  applyDue(loopStart_);
}

void LivePlayer::applyDue(State& s) {
  // Writes before the start are all given at once: the registers as the run set them.
  const std::int64_t now = s.base + s.done;
  for (; s.next < writes_.size() && writes_[s.next].sample <= now; ++s.next) {
    const TimedWrite& w = writes_[s.next];
    s.mix.write(s.done, w);
    for (Chip& chip : s.alone) chip.write(s.done, w);
  }
}

bool LivePlayer::step(State& s) {
  // As the preview renders its WAV: the writes due at the chips' sample go
  // in, then the chip renders up to the next write it takes, at most 4096
  // samples and no further than the run's end (here also the loop's end);
  // its first kPsgLatency samples are its delay and are dropped.
  std::int64_t end = playback_.frames;
  if (looping_ && s.base <= loopTo_) end = std::min(end, loopTo_);
  const std::int64_t target = end - s.base + kPsgLatency;
  if (s.done >= target) return false;
  applyDue(s);
  std::size_t taken = s.next;
  for (int sel = s.mix.selected; taken < writes_.size() && !s.mix.takes(writes_[taken], sel);)
    ++taken;
  const std::int64_t until =
      taken < writes_.size() ? static_cast<std::int64_t>(writes_[taken].sample) - s.base : target;
  const int n = static_cast<int>(std::min<std::int64_t>({until - s.done, 4096, target - s.done}));
  const auto size = static_cast<std::size_t>(n);
  block_.resize(2 * size);
  s.mix.psg.render(n, block_.data());
  // The chips of the channels alone take the writes the mix leaves out at
  // their own samples.
  scopes_.resize(kChannels * size);
  for (std::int64_t from = 0; from < n;) {
    const std::int64_t to =
        s.next < writes_.size()
            ? std::min<std::int64_t>(n, writes_[s.next].sample - s.base - s.done)
            : n;
    aloneBlock_.resize(static_cast<std::size_t>(2 * (to - from)));
    for (int c = 0; c < kChannels; ++c) {
      s.alone[static_cast<std::size_t>(c)].psg.render(static_cast<int>(to - from),
                                                      aloneBlock_.data());
      for (std::int64_t i = from; i < to; ++i) {
        const auto k = static_cast<std::size_t>(2 * (i - from));
        scopes_[static_cast<std::size_t>(c * n + i)] =
            (aloneBlock_[k] + aloneBlock_[k + 1]) * 0.5f / 32768.0f;
      }
    }
    from = to;
    for (; s.next < writes_.size() && writes_[s.next].sample - s.base - s.done == to && to < n;
         ++s.next) {
      s.mix.write(s.done + to, writes_[s.next]);
      for (Chip& chip : s.alone) chip.write(s.done + to, writes_[s.next]);
    }
  }
  for (int i = 0; i < n; ++i) {
    const std::int64_t t = s.base + s.done + i - kPsgLatency;
    if (t < s.base) continue;
    const double gain = preview::FadeGain(playback_, t);
    const auto k = static_cast<std::size_t>(2 * i);
    Frame f{t,
            preview::PreviewSample(block_[k], gain) / 32768.0f,
            preview::PreviewSample(block_[k + 1], gain) / 32768.0f,
            {}};
    for (int c = 0; c < kChannels; ++c)
      f.alone[static_cast<std::size_t>(c)] = scopes_[static_cast<std::size_t>(c * n + i)];
    queue_.push_back(f);
  }
  s.done += n;
  return true;
}

int LivePlayer::render(int n, float* left, float* right, float* scopes) {
  while (static_cast<int>(queue_.size()) < n) {
    if (step(state_)) continue;
    // At the loop's end the loop's start comes back, with the channels heard now.
    if (!looping_ || state_.base > loopTo_) break;
    state_ = loopStart_;
    hear(state_, ~muted_ & 0x3Fu);
  }
  const int count = std::min(n, static_cast<int>(queue_.size()));
  for (int i = 0; i < count; ++i) {
    const Frame& f = queue_.front();
    left[i] = f.left;
    right[i] = f.right;
    if (scopes)
      for (int c = 0; c < kChannels; ++c) scopes[c * n + i] = f.alone[static_cast<std::size_t>(c)];
    queue_.pop_front();
  }
  return count;
}

std::int64_t LivePlayer::position() const {
  if (!queue_.empty()) return queue_.front().at;
  return std::min(state_.base + std::max<std::int64_t>(state_.done - kPsgLatency, 0),
                  playback_.frames);
}

}  // namespace sonabrix::web
