#include "preview/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonabrix::preview {

namespace {

// Samples per tick are 44100 × 60 / (48 × tempo) = 55125 / tempo.
constexpr int kTickSamplesTimesTempo = kSampleRate * 60 / kTicksPerQuarter;
static_assert(kTickSamplesTimesTempo * kTicksPerQuarter == kSampleRate * 60);

constexpr int kMaxDepth = 32;          // calls or repeats nested deeper end the channel
constexpr int kMaxCommandsPerTick = 4096;  // a channel spinning without time ends

struct Skipped {
  int byte;
  const char* name;
};
// The commands the preview reads past, with whether they take an operand.
constexpr std::array<Skipped, 14> kSkipped{{
    {0xE1, "section return"},
    {0xE2, "section start"},
    {0xE6, "envelope"},
    {0xE7, "modulation envelope"},
    {0xE8, "modulation delay"},
    {0xE9, "modulation correction"},
    {0xEA, "pitch envelope"},
    {0xEB, "pitch delay"},
    {0xED, "sweep change"},
    {0xEE, "sweep time"},
    {0xF5, "fade volume"},
    {0xF6, "fade right"},
    {0xF7, "fade left"},
    {0xF9, "fade out"},
}};

int signedByte(int b) { return b >= 0x80 ? b - 0x100 : b; }

// A 32-sample sine for songs that define no waveform.
std::array<std::uint8_t, 32> builtInSine() {
  std::array<std::uint8_t, 32> wave{};
  for (std::size_t k = 0; k < wave.size(); ++k)
    wave[k] = static_cast<std::uint8_t>(
        std::lround(15.5 + 15.5 * std::sin(2 * std::numbers::pi * static_cast<double>(k) / 32)));
  return wave;
}

}  // namespace

std::optional<TrackEntry> FindTrack(const Image& image, std::string_view prefix, int place) {
  std::string name(prefix);
  name += "TRACK_IX";
  auto index = image.value(name);
  if (!index || place < 0 || place >= image.bytesAfter(name) / 2) return std::nullopt;
  int entry = image.word(*index + 2 * place);
  int mask = image.byte(entry);
  if (mask < 0) return std::nullopt;
  TrackEntry track;
  int at = entry + 1;
  for (int n = 1; n <= 6; ++n) {
    if (!(mask & 1 << (n - 1))) continue;
    int stream = image.word(at);
    at += 2;
    if (stream < 0) break;
    track.streams.push_back({n, stream});
  }
  return track;
}

Player::Player(const Image& image, const TrackEntry& track, std::string_view prefix)
    : image_(image) {
  std::string base(prefix);
  base += "WAVE_BASE";
  // WAVE_BASE is followed by one reference per waveform that has data.
  auto first = image.value(base);
  int count = image.bytesAfter(base) / 2;
  if (first && *first != 0) {
    for (int n = 0; n < count; ++n) {
      std::array<std::uint8_t, 32> wave{};
      for (int k = 0; k < 32; ++k)
        wave[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(std::max(image.byte(*first + 32 * n + k), 0) & 31);
      waves_.push_back(wave);
    }
  }
  if (waves_.empty()) waves_.push_back(builtInSine());
  for (const TrackEntry::Stream& s : track.streams) {
    Channel c;
    c.number = s.channel;
    c.pc = s.address;
    c.seen.assign(static_cast<std::size_t>(kImageEnd - kPage1Base), -1);
    channels_.push_back(std::move(c));
  }
}

int Player::fetch(Channel& c) {
  int b = image_.byte(c.pc);
  if (b >= 0) ++c.pc;
  return b;
}

void Player::stop(Channel& c) {
  c.active = false;
  c.keyOn = false;
}

void Player::jump(Channel& c, int at, int target) {
  // A channel's first jump backwards ends its first pass; the loop it jumps
  // into lasts from the target's first visit until now.
  if (target <= at && c.loopLength == 0) {
    std::int64_t seen = target >= kPage1Base && target < kImageEnd
                            ? c.seen[static_cast<std::size_t>(target - kPage1Base)]
                            : -1;
    c.loopLength = now_ - std::max<std::int64_t>(seen, 0);
  }
  c.pc = target;
}

void Player::note(Channel& c, int first) {
  int ticks;
  if (c.timeBase != 0) {
    ticks = ((first & 15) + 1) * c.timeBase;
  } else {
    ticks = fetch(c);
    if (ticks < 0) return stop(c);
  }
  const int code = first >> 4;
  // A tie right after the note holds it to its full length and joins the next.
  const bool tied = image_.byte(c.pc) == 0xDA;
  c.wait = ticks;
  if (code == 0) {
    c.keyOn = false;
    return;
  }
  c.semitone = (c.octave - 1) * 12 + (code - 1) + c.transpose + transposeAll_;
  c.keyOn = ticks > 0;
  c.gate = tied ? ticks : std::max(1, ticks * c.ratio / 8);
}

void Player::run(Channel& c) {
  for (int budget = kMaxCommandsPerTick; c.active && c.wait == 0; --budget) {
    if (budget == 0) return stop(c);
    const int at = c.pc;
    if (at >= kPage1Base && at < kImageEnd) {
      std::int64_t& seen = c.seen[static_cast<std::size_t>(at - kPage1Base)];
      if (seen < 0) seen = now_;
    }
    const int b = fetch(c);
    if (b < 0) return stop(c);
    if (b < 0xD0) {
      note(c, b);
      continue;
    }
    if (std::any_of(kSkipped.begin(), kSkipped.end(), [b](const Skipped& s) { return s.byte == b; })) {
      skipped_.set(static_cast<std::size_t>(b));
      if (b != 0xE1 && b != 0xE2 && fetch(c) < 0) return stop(c);
      continue;
    }
    if (b >= 0xD1 && b <= 0xD7) {
      c.octave = b - 0xD0;
      continue;
    }
    switch (b) {
      // Far beyond the divider's range the pitch no longer changes; the bounds keep counts small.
      case 0xD8: c.octave = std::min(c.octave + 1, 16); continue;
      case 0xD9: c.octave = std::max(c.octave - 1, -8); continue;
      case 0xDA: continue;  // read with the note before it
      case 0xEF:
      case 0xF0: {
        int target = image_.word(c.pc);
        if (target < 0) return stop(c);
        c.pc += 2;
        if (b == 0xEF) {
          jump(c, at, target);
        } else {
          if (c.calls.size() >= kMaxDepth) return stop(c);
          c.calls.push_back(c.pc);
          c.pc = target;
        }
        continue;
      }
      case 0xF1:
        if (c.calls.empty()) return stop(c);
        c.pc = c.calls.back();
        c.calls.pop_back();
        continue;
      case 0xE4:
        if (!c.repeats.empty()) {
          if (--c.repeats.back().left > 0)
            c.pc = c.repeats.back().body;
          else
            c.repeats.pop_back();
        }
        continue;
      case 0xFF: return stop(c);
      default: break;
    }
    // The commands with one operand.
    const int op = b >= 0xD0 && b <= 0xF9 && b != 0xE0 ? fetch(c) : -1;
    if (op < 0) return stop(c);  // an unknown byte, or the stream runs out
    switch (b) {
      case 0xD0: c.timeBase = op; break;
      case 0xDB: if (op > 0) tempo_ = op; break;
      case 0xDC: c.volume = std::min(op, 31); break;
      case 0xDD: c.panLeft = op >> 4; c.panRight = op & 15; break;
      case 0xDE: c.ratio = op >= 1 && op <= 8 ? op : 8; break;
      case 0xDF: c.volume = std::clamp(c.volume + signedByte(op), 0, 31); break;
      case 0xE3:
        if (c.repeats.size() >= kMaxDepth) return stop(c);
        c.repeats.push_back({c.pc, std::max(op, 1)});
        break;
      case 0xE5: if (op < static_cast<int>(waves_.size())) c.wave = op; break;
      case 0xEC: c.detune = signedByte(op); break;
      case 0xF2: c.transpose = signedByte(op); break;
      case 0xF3: c.transpose = std::clamp(c.transpose + signedByte(op), -256, 256); break;
      case 0xF4: transposeAll_ = signedByte(op); break;
      case 0xF8: c.mode = op; break;
      default: return stop(c);
    }
  }
}

void Player::findLoop() {
  // The song has played through once when every channel has looped or ended;
  // then its longest loop plays once more before the fade.
  std::int64_t longest = 0;
  for (const Channel& c : channels_) {
    if (c.active && c.loopLength == 0) return;
    longest = std::max(longest, c.loopLength);
  }
  if (longest > 0) fadeStart_ = now_ + longest;
}

Voice Player::voiceOf(const Channel& c) const {
  Voice v;
  v.on = c.active && c.keyOn;
  v.divider = std::clamp(NoteDivider(c.semitone) + c.detune, 1, 4095);
  v.volume = c.volume;
  v.panLeft = c.panLeft;
  v.panRight = c.panRight;
  v.noise = c.mode == 1 && c.number >= 5;
  // Noise is clocked near the rate at which the note's wave would step.
  v.noiseField = 31 - std::clamp((v.divider + 32) / 64, 1, 31);
  v.wave = waves_[static_cast<std::size_t>(c.wave)];
  return v;
}

bool Player::startTick() {
  bool any = false;
  for (Channel& c : channels_) {
    if (c.active && c.wait == 0) run(c);
    any = any || c.active;
  }
  for (const Channel& c : channels_) voices_[static_cast<std::size_t>(c.number - 1)] = voiceOf(c);
  if (!fadeStart_) findLoop();
  tickRemainder_ += kTickSamplesTimesTempo;
  tickSamples_ = tickRemainder_ / tempo_;
  tickRemainder_ -= tickSamples_ * tempo_;
  return any;
}

void Player::endTick() {
  for (Channel& c : channels_) {
    if (!c.active) continue;
    if (c.wait > 0) --c.wait;
    if (c.keyOn && --c.gate <= 0) c.keyOn = false;
  }
  now_ += tickSamples_;
}

std::vector<std::string> Player::notModelled() const {
  std::vector<std::string> names;
  for (const Skipped& s : kSkipped)
    if (skipped_.test(static_cast<std::size_t>(s.byte))) names.emplace_back(s.name);
  return names;
}

}  // namespace sonabrix::preview
