#include "preview/preview.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "preview/psg.h"
#include "preview/roll.h"
#include "preview/wav.h"

namespace sonabrix::preview {

std::int64_t PreviewFrames(const Image& image, const TrackEntry& track, std::string_view prefix,
                           std::int64_t maxFrames) {
  Player player(image, track, prefix);
  std::int64_t end = maxFrames;
  while (player.now() < end && player.startTick()) {
    if (auto fade = player.fadeStart()) end = std::min(end, *fade + kFadeSamples);
    player.endTick();
  }
  return std::min(player.now(), end);
}

namespace {

// The amplitude at frame t: full until the fade, then falling linearly to 0.
double fadeGain(const Player& player, std::int64_t t) {
  auto fade = player.fadeStart();
  if (!fade || t < *fade) return 1;
  return std::max(0.0, static_cast<double>(*fade + kFadeSamples - t) / kFadeSamples);
}

}  // namespace

bool RenderTrack(const Image& image, const TrackEntry& track, std::string_view prefix,
                 std::int64_t frames, unsigned channelMask, const FrameSink& sink,
                 NoteListener* notes) {
  Player player(image, track, prefix, channelMask);
  Psg psg;
  player.addListener(&psg);
  if (notes) player.addNoteListener(notes);
  std::vector<float> block;
  std::vector<std::int16_t> samples;
  // The chip's output lags by kPsgLatency samples: render that much more and drop its start.
  const std::int64_t target = frames + kPsgLatency;
  std::int64_t pos = 0;
  bool playing = true;
  bool ok = true;
  while (pos < target && ok) {
    int n = 4096;
    if (playing) {
      playing = player.startTick();
      if (playing) n = player.tickSamples();
    }
    n = static_cast<int>(std::min<std::int64_t>(n, target - pos));
    block.resize(static_cast<std::size_t>(2 * n));
    psg.render(n, block.data());
    samples.clear();
    for (int i = 0; i < n; ++i) {
      std::int64_t t = pos + i - kPsgLatency;
      if (t < 0) continue;
      double gain = fadeGain(player, t);
      for (int side = 0; side < 2; ++side) {
        double v = std::nearbyint(block[static_cast<std::size_t>(2 * i + side)] * gain);
        samples.push_back(static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)));
      }
    }
    if (!samples.empty()) ok = sink(samples.data(), samples.size() / 2);
    if (playing) player.endTick();
    pos += n;
  }
  player.closeNotes(player.now());
  return ok;
}

void PlayNotes(const Image& image, const TrackEntry& track, std::string_view prefix,
               std::int64_t frames, NoteListener& notes) {
  Player player(image, track, prefix);
  player.addNoteListener(&notes);
  // The tick at `frames` is begun as well, as rendering begins it: what
  // happens right at the end (a channel ending there) is heard of.
  while (player.now() <= frames && player.startTick()) player.endTick();
  player.closeNotes(player.now());
}

namespace {

// Writes the WAV of the track; false (after the message) when it cannot.
bool writeWav(FileContext& ctx, const Image& image, const TrackEntry& track,
              std::string_view prefix, std::int64_t frames, const std::string& wavName,
              NoteListener* notes) {
  auto file = ctx.files.openWrite(wavName);
  if (!file) {
    ctx.diag.print("Error Opening Output [%s]\n", wavName.c_str());
    return false;
  }
  std::string buf = WavHeader(frames);
  bool ok = true;
  auto sink = [&](const std::int16_t* samples, std::size_t n) {
    for (std::size_t k = 0; k < 2 * n; ++k) PutSample(buf, samples[k]);
    if (buf.size() >= (1u << 16)) {
      ok = file->write(buf.data(), buf.size());
      buf.clear();
    }
    return ok;
  };
  const bool rendered = RenderTrack(image, track, prefix, frames, ctx.opt.wavChannels, sink, notes);
  ok = rendered && (buf.empty() || file->write(buf.data(), buf.size()));
  ok = file->close() && ok;
  if (!ok) ctx.diag.print("Error Writing Output [%s]\n", wavName.c_str());
  return ok;
}

// Writes the piano roll; false (after the message) when it cannot.
bool writeRoll(FileContext& ctx, const std::string& text, const std::string& rollName) {
  auto file = ctx.files.openWrite(rollName);
  if (!file) {
    ctx.diag.print("Error Opening Output [%s]\n", rollName.c_str());
    return false;
  }
  const bool ok = file->write(text.data(), text.size()) && file->close();
  if (!ok) ctx.diag.print("Error Writing Output [%s]\n", rollName.c_str());
  return ok;
}

}  // namespace

int WritePreview(FileContext& ctx, const ImageBuilder& builder, const PreviewFiles& files) {
  const Image image = builder.build();
  const std::string prefix = ctx.opt.hdrName ? *ctx.opt.hdrName + "_" : std::string();
  auto track = FindTrack(image, prefix, ctx.opt.wavTrack);
  if (!track) {
    ctx.diag.print("Preview: No Track %d\n", ctx.opt.wavTrack);
    return 0;
  }
  const double seconds =
      std::clamp(ctx.opt.wavSeconds, 0.0, static_cast<double>(kMaxWavFrames) / kSampleRate);
  const auto maxFrames = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
  const std::int64_t frames = PreviewFrames(image, *track, prefix, maxFrames);
  // The roll listens to the run that renders the WAV, or to a run of its own without sound.
  std::optional<Roll> roll;
  if (ctx.opt.roll) roll.emplace(RollChannels(image, *track, prefix, ctx.opt.wavChannels));
  NoteListener* notes = roll ? &*roll : nullptr;
  if (ctx.opt.wav) {
    if (!writeWav(ctx, image, *track, prefix, frames, files.wav, notes)) return 0;
  } else if (roll) {
    PlayNotes(image, *track, prefix, frames, *roll);
  }
  if (!roll) return 1;
  std::string title = files.source + " \xC2\xB7 track " + std::to_string(ctx.opt.wavTrack);
  if (std::string name = LabelName(image, track->address, prefix); !name.empty()) title += " " + name;
  return writeRoll(ctx, roll->svg(frames, title), files.roll) ? 1 : 0;
}

}  // namespace sonabrix::preview
