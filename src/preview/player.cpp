#include "preview/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/bytecode.h"

namespace sonabrix::preview {

namespace {

using namespace bytecode;  // the command bytes

// Samples per tick are 44100 × 60 / (48 × tempo) = 55125 / tempo.
constexpr int kTickSamplesTimesTempo = kSampleRate * 60 / kTicksPerQuarter;
static_assert(kTickSamplesTimesTempo * kTicksPerQuarter == kSampleRate * 60);

constexpr int kMaxDepth = 32;  // calls, repeats or sections nested deeper end the channel
constexpr int kMaxCommandsPerTick = 4096;  // a channel spinning without time ends
constexpr int kMaxAge = 1 << 20;           // ticks since a key on stop counting here

// The bytes of the instrument tables.
constexpr int kEnvelopeRelease = 0xFB, kEnvelopeLevel = 0xFC, kEnvelopeEnd = 0xFF;
constexpr int kTableEnd = 0x80;  // of a modulation or pitch envelope
constexpr int kDrumTone = 0xB0, kDrumEnvelope = 0xC0, kDrumPan = 0xD0, kDrumWave = 0xE0,
              kDrumEnd = 0xF0;
constexpr int kMaxTableValues = 256;  // a modulation or pitch envelope read no further

int signedByte(int b) { return b >= 0x80 ? b - 0x100 : b; }
int signedWord(int w) { return w >= 0x8000 ? w - 0x10000 : w; }

// A 32-sample sine for songs that define no waveform.
std::array<std::uint8_t, 32> builtInSine() {
  std::array<std::uint8_t, 32> wave{};
  for (std::size_t k = 0; k < wave.size(); ++k)
    wave[k] = static_cast<std::uint8_t>(
        std::lround(15.5 + 15.5 * std::sin(2 * std::numbers::pi * static_cast<double>(k) / 32)));
  return wave;
}

// The addresses that the references after a label hold, in order; none for
// an equate of 0 (a table the song does not have).
std::vector<int> references(const Image& image, const std::string& name) {
  std::vector<int> out;
  auto at = image.value(name);
  if (!at) return out;
  for (int k = 0; k < image.bytesAfter(name) / 2; ++k) {
    int w = image.word(*at + 2 * k);
    if (w < 0) break;
    out.push_back(w);
  }
  return out;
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
  track.address = entry;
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

Player::Player(const Image& image, const TrackEntry& track, std::string_view prefix,
               unsigned channelMask)
    : image_(image), chip_(channelMask) {
  const std::string p(prefix);
  // WAVE_BASE is the first waveform with data; the waveforms follow each other.
  auto first = image.value(p + "WAVE_BASE");
  int count = image.bytesAfter(p + "WAVE_BASE") / 2;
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
  envelopes_ = references(image, p + "FREQ_IX");
  modulations_ = references(image, p + "MODU_IX");
  pitches_ = references(image, p + "PITCH_IX");
  drums_ = references(image, p + "DRUM_TAB");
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

void Player::report(Channel& c) {
  for (NoteListener* l : noteListeners_) l->note(*c.played);
  c.played.reset();
}

// The note's length ends at `at`; a note whose key is still on ends there too.
void Player::endNote(Channel& c, std::int64_t at) {
  if (!c.played) return;
  if (c.played->end < 0) c.played->end = at;
  c.played->lengthEnd = at;
  report(c);
}

void Player::closeNotes(std::int64_t at) {
  for (Channel& c : channels_) {
    if (!c.played) continue;
    c.played->end = c.played->end < 0 ? at : std::min(c.played->end, at);
    c.played->lengthEnd = at;
    report(c);
  }
}

void Player::stop(Channel& c) {
  endNote(c, now_);
  for (NoteListener* l : noteListeners_) l->ended(c.number, now_);
  c.active = false;
  c.keyOn = false;
  c.sounding = false;
}

void Player::keyOff(Channel& c) {
  if (!c.keyOn) return;
  c.keyOn = false;
  c.tiedOver = false;
  // With a release the sound dies away; without one it stops.
  c.released = c.env.release > 0 && c.env.level > 0;
  c.sounding = c.released;
}

void Player::jump(Channel& c, int at, int target) {
  // A channel's first jump backwards ends its first pass; the loop it jumps
  // into lasts from the target's first visit until now.
  if (target <= at) {
    std::int64_t seen = target >= kPage1Base && target < kImageEnd
                            ? c.seen[static_cast<std::size_t>(target - kPage1Base)]
                            : -1;
    seen = std::max<std::int64_t>(seen, 0);
    if (c.loopLength == 0) c.loopLength = now_ - seen;
    for (NoteListener* l : noteListeners_) l->looped(c.number, seen, now_);
  }
  c.pc = target;
}

Player::Table Player::table(const std::vector<int>& index, int number) const {
  Table t;
  if (number < 0 || number >= static_cast<int>(index.size())) return t;
  t.address = index[static_cast<std::size_t>(number)];
  while (t.length < kMaxTableValues) {
    int b = image_.byte(t.address + t.length);
    if (b < 0 || b == kTableEnd) break;
    ++t.length;
  }
  if (t.length == 0) t.address = -1;
  return t;
}

Player::Drum Player::drumOf(int code) const {
  Drum d;
  // DRUM_TAB lists the drums from C, the order of the note codes 1 to 12.
  if (code < 1 || code > static_cast<int>(drums_.size())) return d;
  int at = drums_[static_cast<std::size_t>(code - 1)];
  // An entry is at most 80 items of two bytes; a missing end stops there.
  for (int items = 0; items < 80; ++items) {
    const int b = image_.byte(at);
    if (b < 0 || b >= kDrumEnd) break;
    if (b < kDrumTone) {  // a noise item is a single byte
      d.noise = b;
      d.any = true;
      ++at;
      continue;
    }
    const int operand = image_.byte(at + 1);
    if (operand < 0) break;
    at += 2;
    d.any = true;
    switch (b & 0xF0) {
      case kDrumTone: d.tone = (b & 15) << 8 | operand; break;
      case kDrumEnvelope: d.envelope = operand; break;
      case kDrumPan: d.pan = operand; break;
      case kDrumWave: d.wave = operand; break;
      default: break;
    }
  }
  return d;
}

void Player::nextEnvelopeStep(EnvelopeState& env) const {
  // Levels and the release take no time; a decay with a time of 0 neither.
  while (env.pc >= 0) {
    const int b = image_.byte(env.pc);
    const int word = image_.word(env.pc + 1);
    if (b < 0 || b == kEnvelopeEnd || word < 0) {
      env.pc = -1;
      return;
    }
    env.pc += 3;
    if (b == kEnvelopeRelease) {
      env.release = signedWord(word);
    } else if (b == kEnvelopeLevel) {
      env.level = std::clamp(signedWord(word), 0, 31);
    } else if (b > 0) {
      env.ticksLeft = b;
      env.rate = signedWord(word);
      return;
    }
  }
}

void Player::startEnvelope(EnvelopeState& env, int entry) const {
  env = EnvelopeState{};
  if (entry < 0 || entry >= static_cast<int>(envelopes_.size())) return;
  env.pc = envelopes_[static_cast<std::size_t>(entry)];
  nextEnvelopeStep(env);
}

void Player::note(Channel& c, int at, int first) {
  int ticks;
  if (c.timeBase != 0) {
    ticks = ((first & 15) + 1) * c.timeBase;
  } else {
    ticks = fetch(c);
    if (ticks < 0) return stop(c);
  }
  // A note or rest of no length takes no time and changes nothing.
  if (ticks == 0) return;
  c.wait = ticks;
  const int code = first >> 4;
  const bool drumMode = c.mode == 2 && code != 0;
  Drum drum = drumMode ? drumOf(code) : Drum{};
  // A rest, or a drum that the table does not define, keys off.
  if (code == 0 || (drumMode && !drum.any)) {
    keyOff(c);
    endNote(c, now_);
    return;
  }
  // A tie right after the note keeps its key on into the next note.
  const bool tied = image_.byte(c.pc) == kTie;
  const bool legato = c.tiedOver && c.keyOn;
  endNote(c, now_);
  c.semitone = (c.octave - 1) * 12 + (code - 1) + c.transpose + transposeAll_;
  c.isDrum = drumMode;
  c.drum = drum;
  if (!legato) {
    c.age = 0;
    startEnvelope(c.env, drumMode && drum.envelope >= 0 ? drum.envelope : c.envelope);
  }
  c.keyOn = true;
  c.sounding = true;
  c.released = false;
  c.tiedOver = tied;
  c.gate = std::max(1, ticks * c.ratio / 8);
  PlayedNote n;
  n.channel = c.number;
  n.start = now_;
  n.tick = ticks_;
  n.semitone = c.semitone;
  n.volume = c.volume;
  n.ratio = c.ratio;
  n.drum = drumMode ? (code - 1) : -1;
  n.noise = c.number >= 5 && (drumMode ? drum.noise >= 0 : c.mode == 1);
  n.tied = legato;
  n.address = at;
  c.played = n;
  for (NoteListener* l : noteListeners_) l->started(n, c.calls);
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
    if (b < kFirstCommand) {
      note(c, at, b);
    } else if (!command(c, at, b)) {
      return stop(c);
    }
  }
}

// Runs the command b read at `at`; false when the channel ends.
bool Player::command(Channel& c, int at, int b) {
  const CommandInfo* info = FindCommand(b);
  if (!info) return false;  // not a command
  if (info->operandBytes == 1) {
    const int op = fetch(c);
    return op >= 0 && operandCommand(c, b, op);
  }
  if (b >= kOctave1 && b <= kOctave7) {
    c.octave = b - kTimeBase;
    return true;
  }
  switch (b) {
    // Far beyond the divider's range the pitch no longer changes; the bounds keep counts small.
    case kOctaveUp: c.octave = std::min(c.octave + 1, 16); return true;
    case kOctaveDown: c.octave = std::max(c.octave - 1, -8); return true;
    case kTie: return true;  // read with the note before it
    case kSectionStart:
      if (c.sections.size() >= kMaxDepth) return false;
      c.sections.push_back({c.pc});
      return true;
    case kSectionReturn:
      // The first return goes back to the section's start, the second passes on.
      if (!c.sections.empty()) {
        if (c.sections.back().returned) {
          c.sections.pop_back();
        } else {
          c.sections.back().returned = true;
          c.pc = c.sections.back().start;
        }
      }
      return true;
    case kJump:
    case kCall: {
      int target = image_.word(c.pc);
      if (target < 0) return false;
      c.pc += 2;
      if (b == kJump) {
        jump(c, at, target);
      } else {
        if (c.calls.size() >= kMaxDepth) return false;
        c.calls.push_back(c.pc);
        c.pc = target;
      }
      return true;
    }
    case kReturn:
      if (c.calls.empty()) return false;
      c.pc = c.calls.back();
      c.calls.pop_back();
      return true;
    case kRepeatEnd:
      if (!c.repeats.empty()) {
        if (--c.repeats.back().left > 0)
          c.pc = c.repeats.back().body;
        else
          c.repeats.pop_back();
      }
      return true;
    default: return false;  // the end command
  }
}

// Runs the command b with its operand op; false when the channel ends.
bool Player::operandCommand(Channel& c, int b, int op) {
  switch (b) {
    case kTimeBase: c.timeBase = op; break;
    case kTempo:
      if (op > 0) tempo_ = op;
      break;
    case kVolume: c.volume = std::min(op, 31); break;
    case kPanning:
      c.panLeft = op >> 4;
      c.panRight = op & 15;
      break;
    case kOnOffRatio: c.ratio = op >= 1 && op <= 8 ? op : 8; break;
    case kVolumeChange: c.volume = std::clamp(c.volume + signedByte(op), 0, 31); break;
    case kRepeatStart:
      if (c.repeats.size() >= kMaxDepth) return false;
      c.repeats.push_back({c.pc, std::max(op, 1)});
      break;
    case kWaveform:
      if (op < static_cast<int>(waves_.size())) c.wave = op;
      break;
    case kEnvelope: c.envelope = op; break;
    case kModEnvelope: c.modulation = table(modulations_, op); break;
    case kModDelay: c.modDelay = op; break;
    case kModCorrection: c.modCorrection = std::min(op, 7); break;
    case kPitchEnvelope: c.pitch = table(pitches_, op); break;
    case kPitchDelay: c.pitchDelay = op; break;
    case kDetune: c.detune = signedByte(op); break;
    case kSweepChange: c.sweepChange = signedByte(op); break;
    case kSweepTime: c.sweepTime = op; break;
    case kTransposeAbsolute: c.transpose = signedByte(op); break;
    case kTransposeRelative:
      c.transpose = std::clamp(c.transpose + signedByte(op), -256, 256);
      break;
    case kTransposeAll: transposeAll_ = signedByte(op); break;
    case kFadeVolume: c.fadeVolume = {signedByte(op)}; break;
    case kFadeRight: c.fadeRight = {signedByte(op)}; break;
    case kFadeLeft: c.fadeLeft = {signedByte(op)}; break;
    // Fading out lowers the level: the opposite sign of the other fades.
    case kFadeOut: fadeOut_ = {-signedByte(op)}; break;
    case kMode: c.mode = op; break;
    default: return false;
  }
  return true;
}

void Player::Fade::step(int& value, int top) {
  if (rate == 0 || ++count < std::abs(rate)) return;
  count = 0;
  value = std::clamp(value + (rate > 0 ? 1 : -1), 0, top);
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

// The pitch effects in divider steps, positive when they raise the pitch.
int Player::pitchOffset(const Channel& c) const {
  long long offset = c.detune;
  const int age = c.age;
  if (c.modulation.address >= 0 && age >= c.modDelay) {
    const int k = (age - c.modDelay) % c.modulation.length;
    offset += static_cast<long long>(signedByte(image_.byte(c.modulation.address + k))) *
              (1 << c.modCorrection);
  }
  if (c.pitch.address >= 0 && age >= c.pitchDelay) {
    const int k = std::min(age - c.pitchDelay, c.pitch.length - 1);
    offset += signedByte(image_.byte(c.pitch.address + k));
  }
  const int sweepTicks = c.sweepTime == 0 ? age : std::min(age, c.sweepTime);
  offset += static_cast<long long>(c.sweepChange) * sweepTicks;
  return static_cast<int>(std::clamp<long long>(offset, -8192, 8192));
}

Voice Player::voiceOf(const Channel& c) const {
  Voice v;
  v.on = c.active && c.sounding;
  const int base = c.isDrum && c.drum.tone >= 0 ? c.drum.tone : NoteDivider(c.semitone);
  v.divider = std::clamp(base - pitchOffset(c), 1, 4095);
  // The envelope's level lowers the volume: both count on the chip's scale.
  v.volume = std::clamp(c.volume - (31 - c.env.level), 0, 31);
  const bool drumPan = c.isDrum && c.drum.pan >= 0;
  v.panLeft = drumPan ? c.drum.pan >> 4 : c.panLeft;
  v.panRight = drumPan ? c.drum.pan & 15 : c.panRight;
  const bool noiseChannel = c.number >= 5;
  if (c.isDrum) {
    // A drum's noise item is the noise's period in steps of 64 chip clocks.
    v.noise = noiseChannel && c.drum.noise >= 0;
    v.noiseField = 31 - (std::max(c.drum.noise, 0) & 31);
  } else {
    v.noise = noiseChannel && c.mode == 1;
    // Noise is clocked near the rate at which the note's wave would step.
    v.noiseField = 31 - std::clamp((v.divider + 32) / 64, 1, 31);
  }
  const bool drumWave =
      c.isDrum && c.drum.wave >= 0 && c.drum.wave < static_cast<int>(waves_.size());
  v.wave = waves_[static_cast<std::size_t>(drumWave ? c.drum.wave : c.wave)];
  return v;
}

bool Player::startTick() {
  bool any = false;
  for (Channel& c : channels_) {
    if (c.active && c.wait == 0) run(c);
    any = any || c.active;
  }
  chip_.setMainBalance(now_, mainLevel_, mainLevel_);
  // The chip is given the channels from the one it has selected on, which
  // saves a select write in most ticks; writes of one sample take effect together.
  std::size_t first = 0;
  while (first < channels_.size() && channels_[first].number - 1 != chip_.selected()) ++first;
  for (std::size_t k = 0; k < channels_.size(); ++k) {
    Channel& c = channels_[(first + k) % channels_.size()];
    Voice& v = voices_[static_cast<std::size_t>(c.number - 1)];
    v = voiceOf(c);
    // A note's divider is known once the tick of its key on is worked out.
    if (c.played && c.played->divider == 0) c.played->divider = v.divider;
    chip_.set(now_, c.number - 1, v);
  }
  if (!fadeStart_) findLoop();
  tickRemainder_ += kTickSamplesTimesTempo;
  tickSamples_ = tickRemainder_ / tempo_;
  tickRemainder_ -= tickSamples_ * tempo_;
  if (any)
    for (NoteListener* l : noteListeners_) l->tick(ticks_, now_, tempo_);
  return any;
}

// One tick of a channel's note and fades.
void Player::advance(Channel& c) {
  if (c.wait > 0) --c.wait;
  c.age = std::min(c.age + 1, kMaxAge);
  // A tied note's key stays on into the next note.
  if (c.keyOn && !c.tiedOver && --c.gate <= 0) {
    keyOff(c);
    if (c.played) c.played->end = now_ + tickSamples_;
  }
  if (c.wait == 0) endNote(c, now_ + tickSamples_);
  EnvelopeState& env = c.env;
  if (c.released) {
    env.level -= env.release;
    if (env.level <= 0) {
      env.level = 0;
      c.released = c.sounding = false;
    }
  } else if (env.ticksLeft > 0) {
    env.level = std::clamp(env.level + env.rate, 0, 31);
    if (--env.ticksLeft == 0) nextEnvelopeStep(env);
  }
  c.fadeVolume.step(c.volume, 31);
  c.fadeLeft.step(c.panLeft, 15);
  c.fadeRight.step(c.panRight, 15);
}

void Player::endTick() {
  for (Channel& c : channels_)
    if (c.active) advance(c);
  fadeOut_.step(mainLevel_, 15);
  now_ += tickSamples_;
  ++ticks_;
}

}  // namespace sonabrix::preview
