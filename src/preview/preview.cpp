#include "preview/preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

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

namespace {

// The amplitude at frame t: full until the fade, then falling linearly to 0.
double fadeGain(const Playback& playback, std::int64_t t) {
  const auto& fade = playback.fadeStart;
  if (!fade || t < *fade) return 1;
  return std::max(0.0, static_cast<double>(*fade + kFadeSamples - t) / kFadeSamples);
}

}  // namespace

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
      double gain = fadeGain(playback, t);
      for (int side = 0; side < 2; ++side) {
        double v = std::nearbyint(block[static_cast<std::size_t>(2 * i + side)] * gain);
        samples.push_back(static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)));
      }
    }
    if (!samples.empty()) ok = sink(samples.data(), samples.size() / 2);
    pos += n;
  }
  return ok;
}

bool WriteWav(OutputFile& file, const std::vector<TimedWrite>& writes, const Playback& playback,
              const SongDetails& details) {
  std::string buf = WavHeader(playback.frames, WavInfo(details));
  bool ok = true;
  auto sink = [&](const std::int16_t* samples, std::size_t n) {
    for (std::size_t k = 0; k < 2 * n; ++k) PutSample(buf, samples[k]);
    if (buf.size() >= (1u << 16)) {
      ok = file.write(buf.data(), buf.size());
      buf.clear();
    }
    return ok;
  };
  const bool rendered = RenderTrack(writes, playback, sink);
  return rendered && (buf.empty() || file.write(buf.data(), buf.size()));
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

bool writeWav(Output& out, const std::vector<TimedWrite>& writes, const Playback& playback,
              const SongDetails& details) {
  return out.close(WriteWav(*out.file, writes, playback, details));
}

bool writeVgm(Output& out, const std::vector<TimedWrite>& writes, const Playback& playback,
              const std::string& track, const PreviewFiles& files) {
  const std::string& source = files.source;
  VgmTag tag;
  // The song's title names the track where it has one.
  tag.track = files.details.title.empty() ? track : files.details.title;
  tag.author = files.details.composer;
  tag.notes = files.details.notes;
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
  // A stem for each channel of the track that sounds, by its chip channel 0..5.
  std::vector<std::pair<int, Output>> stems;
  if (opt.stems)
    for (const TrackEntry::Stream& s : track->streams)
      if (opt.wavChannels >> (s.channel - 1) & 1)
        stems.emplace_back(s.channel - 1,
                           Output{outputs, diag, files.stems[static_cast<std::size_t>(s.channel - 1)],
                                  nullptr});
  for (auto& stem : stems)
    if (!stem.second.open()) return 0;
  const double seconds =
      std::clamp(opt.wavSeconds, 0.0, static_cast<double>(kMaxWavFrames) / kSampleRate);
  const auto maxFrames = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
  WriteLog log;
  Listeners listeners;
  if (wav.file || vgm.file || !stems.empty()) listeners.chip.push_back(&log);
  std::optional<Roll> notes;
  if (roll.file)
    listeners.notes.push_back(&notes.emplace(RollChannels(image, *track, prefix, opt.wavChannels)));
  const Playback playback = PlayTrack(image, *track, prefix, maxFrames, opt.wavChannels, listeners);
  if (wav.file && !writeWav(wav, log.writes, playback, files.details)) return 0;
  for (auto& [channel, stem] : stems)
    if (!writeWav(stem, ChannelWrites(log.writes, channel), playback, files.details)) return 0;
  const std::string name = LabelName(image, track->address, prefix);
  if (roll.file) {
    std::string title = files.source + " \xC2\xB7 track " + std::to_string(opt.wavTrack);
    if (!name.empty()) title += " " + name;
    const std::string svg = notes->svg(playback.frames, title);
    if (!roll.close(roll.file->write(svg.data(), svg.size()))) return 0;
  }
  if (vgm.file && !writeVgm(vgm, log.writes, playback, name, files)) return 0;
  return 1;
}

}  // namespace sonabrix::preview
