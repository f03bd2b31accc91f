#include "preview/preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/version.h"
#include "preview/psg.h"
#include "preview/roll.h"
#include "preview/vgm.h"
#include "preview/wav.h"

namespace sonabrix::preview {

std::int64_t Playback::played() const {
  return fadeStart && *fadeStart <= frames ? *fadeStart : frames;
}

std::optional<std::int64_t> Playback::loop() const {
  if (fadeStart && *fadeStart <= frames) return loopStart;
  return std::nullopt;
}

Playback PlayTrack(const Image& image, const TrackEntry& track, std::string_view prefix,
                   std::int64_t maxFrames, unsigned channelMask, const Listeners& listeners) {
  Player player(image, track, prefix, channelMask);
  for (ChipListener* l : listeners.chip) player.addListener(l);
  for (NoteListener* l : listeners.notes) player.addNoteListener(l);
  Playback p;
  std::int64_t end = maxFrames;
  // The tick at the end is begun as well: what happens right there (a
  // channel ending) is heard of.
  while (player.now() <= end && player.startTick()) {
    // The fade is known from the tick in which the song has played through once.
    if (auto fade = player.fadeStart(); fade && !p.fadeStart) {
      p.loopStart = player.now();
      p.fadeStart = fade;
      end = std::min(end, *fade + kFadeSamples);
    }
    player.endTick();
  }
  player.closeNotes(player.now());
  p.frames = std::min(player.now(), end);
  return p;
}

std::int64_t PreviewFrames(const Image& image, const TrackEntry& track, std::string_view prefix,
                           std::int64_t maxFrames) {
  return PlayTrack(image, track, prefix, maxFrames, 0x3F, {}).frames;
}

double FadeGain(const Playback& playback, std::int64_t t) {
  const auto& fade = playback.fadeStart;
  if (!fade || t < *fade) return 1;
  return std::max(0.0, static_cast<double>(*fade + kFadeSamples - t) / kFadeSamples);
}

bool RenderTrack(const std::vector<TimedWrite>& writes, const Playback& playback,
                 const FrameSink& sink) {
  Psg psg;
  std::vector<float> block;
  std::vector<std::int16_t> samples;
  // The chip's output lags by kPsgLatency samples: render that much more and drop its start.
  const std::int64_t target = playback.frames + kPsgLatency;
  std::size_t next = 0;
  std::int64_t pos = 0;
  bool ok = true;
  while (pos < target && ok) {
    for (; next < writes.size() && writes[next].sample <= pos; ++next)
      psg.write(pos, writes[next].reg, writes[next].value);
    // Render up to the next write.
    std::int64_t until = next < writes.size() ? writes[next].sample : target;
    const int n = static_cast<int>(std::min<std::int64_t>({until - pos, 4096, target - pos}));
    block.resize(static_cast<std::size_t>(2 * n));
    psg.render(n, block.data());
    samples.clear();
    for (int i = 0; i < n; ++i) {
      std::int64_t t = pos + i - kPsgLatency;
      if (t < 0) continue;
      const double gain = FadeGain(playback, t);
      for (int side = 0; side < 2; ++side)
        samples.push_back(PreviewSample(block[static_cast<std::size_t>(2 * i + side)], gain));
    }
    if (!samples.empty()) ok = sink(samples.data(), samples.size() / 2);
    pos += n;
  }
  return ok;
}

namespace {

// An output opened, written and closed with the messages of the preview.
struct Output {
  FileSystem& outputs;
  Diag& diag;
  const std::string& name;
  std::unique_ptr<OutputFile> file;

  bool open() {
    file = outputs.openWrite(name);
    if (!file) diag.print("Error Opening Output [%s]\n", name.c_str());
    return file != nullptr;
  }
  // Closes the file after its last write; ok: every write succeeded.
  bool close(bool ok) {
    ok = file->close() && ok;
    if (!ok) diag.print("Error Writing Output [%s]\n", name.c_str());
    return ok;
  }
};

bool writeWav(Output& out, const std::vector<TimedWrite>& writes, const Playback& playback) {
  std::string buf = WavHeader(playback.frames);
  bool ok = true;
  auto sink = [&](const std::int16_t* samples, std::size_t n) {
    for (std::size_t k = 0; k < 2 * n; ++k) PutSample(buf, samples[k]);
    if (buf.size() >= (1u << 16)) {
      ok = out.file->write(buf.data(), buf.size());
      buf.clear();
    }
    return ok;
  };
  const bool rendered = RenderTrack(writes, playback, sink);
  ok = rendered && (buf.empty() || out.file->write(buf.data(), buf.size()));
  return out.close(ok);
}

bool writeVgm(Output& out, const std::vector<TimedWrite>& writes, const Playback& playback,
              const std::string& track, const std::string& source) {
  VgmTag tag;
  tag.track = track;
  tag.game = source.substr(source.rfind('/') + 1);
  tag.system = "PC Engine";
  tag.converter = kProgramVersion;
  const std::string vgm = VgmFile(writes, {playback.played(), playback.loop()}, tag);
  return out.close(out.file->write(vgm.data(), vgm.size()));
}

}  // namespace

int WritePreview(const Options& opt, std::string_view prefix, FileSystem& outputs, Diag& diag,
                 const ImageBuilder& builder, const PreviewFiles& files) {
  const Image image = builder.build();
  auto track = FindTrack(image, prefix, opt.wavTrack);
  if (!track) {
    diag.print("Preview: No Track %d\n", opt.wavTrack);
    return 0;
  }
  Output wav{outputs, diag, files.wav, nullptr}, roll{outputs, diag, files.roll, nullptr},
      vgm{outputs, diag, files.vgm, nullptr};
  if ((opt.wav && !wav.open()) || (opt.roll && !roll.open()) || (opt.vgm && !vgm.open())) return 0;
  const double seconds =
      std::clamp(opt.wavSeconds, 0.0, static_cast<double>(kMaxWavFrames) / kSampleRate);
  const auto maxFrames = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
  WriteLog log;
  Listeners listeners;
  if (wav.file || vgm.file) listeners.chip.push_back(&log);
  std::optional<Roll> notes;
  if (roll.file)
    listeners.notes.push_back(&notes.emplace(RollChannels(image, *track, prefix, opt.wavChannels)));
  const Playback playback = PlayTrack(image, *track, prefix, maxFrames, opt.wavChannels, listeners);
  if (wav.file && !writeWav(wav, log.writes, playback)) return 0;
  const std::string name = LabelName(image, track->address, prefix);
  if (roll.file) {
    std::string title = files.source + " \xC2\xB7 track " + std::to_string(opt.wavTrack);
    if (!name.empty()) title += " " + name;
    const std::string svg = notes->svg(playback.frames, title);
    if (!roll.close(roll.file->write(svg.data(), svg.size()))) return 0;
  }
  if (vgm.file && !writeVgm(vgm, log.writes, playback, name, files.source)) return 0;
  return 1;
}

}  // namespace sonabrix::preview
