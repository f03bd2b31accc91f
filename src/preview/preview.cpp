/*
 * Makes the output files for one track of a built image. The track is played once while listeners
 * collect the chip's register writes and the notes; each writer then makes its file from that
 * shared run. Sound is rendered from the logged writes only after the playing has ended.
 * WritePreview keeps the order this needs: open outputs, connect listeners, play, hand over the
 * log, write.
 */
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

// The fade start can lie past the last frame when the length limit cuts in first; then the whole
// run counts and loop() gives none.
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
      // Taken once, in the tick where the fade start first shows up: the loop is the stretch from
      // here to that point.
      p.loopStart = player.now();
      p.fadeStart = fade;
      end = std::min(end, *fade + kFadeSamples);
    }
    player.endTick();
  }
  player.closeNotes(player.now());
  // Ticks are played whole, so the last may run past the end: with an end of 1000 and ticks of 300
  // samples, now() stops at 1200 and frames is 1000.
  p.frames = std::min(player.now(), end);
  return p;
}

// The mask does not change the length, since a channel left out is still played, only not heard.
std::int64_t PreviewFrames(const Image& image, const TrackEntry& track, std::string_view prefix,
                           std::int64_t maxFrames) {
  return PlayTrack(image, track, prefix, maxFrames, 0x3F, {}).frames;
}

// Falls in a straight line from 1 at the fade start to 0 kFadeSamples later, so halfway through it
// is 0.5; the max holds it at 0 after that.
double FadeGain(const Playback& playback, std::int64_t t) {
  const auto& fade = playback.fadeStart;
  if (!fade || t < *fade) return 1;
  return std::max(0.0, static_cast<double>(*fade + kFadeSamples - t) / kFadeSamples);
}

// Needs the writes in time order, as next only moves forward. The sink gets exactly
// playback.frames stereo frames, unless it returns false, which ends the rendering.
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
    // At least 1, because each write due at or before pos has been applied. From pos 0 with the
    // next write at 5000, blocks of 4096 and 904 frames land exactly on it. The last term keeps a
    // write beyond the target from stretching the output.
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

bool writeAll(OutputFile& file, std::string_view text) {
  return file.write(text.data(), text.size());
}

class Wav final : public TrackWriter {
 public:
  explicit Wav(int channel) : channel_(channel) {}
  bool wantsWrites() const override { return true; }
  bool write(const TrackRun& run, OutputFile& file) override {
    // A channel's file hears only the writes of that channel: the channels
    // of the chip add up, so the files of the channels sum to the whole.
    const std::vector<TimedWrite> own =
        channel_ > 0 ? ChannelWrites(run.writes, channel_ - 1) : std::vector<TimedWrite>{};
    const std::vector<TimedWrite>& writes = channel_ > 0 ? own : run.writes;
    std::string buf = WavHeader(run.playback.frames, WavInfo(run.details));
    bool ok = true;
    auto sink = [&](const std::int16_t* samples, std::size_t n) {
      for (std::size_t k = 0; k < 2 * n; ++k) PutSample(buf, samples[k]);
      // Written out in pieces of about 64 KiB, so a long track is not held in memory as a whole
      // file.
      if (buf.size() >= (1u << 16)) {
        ok = writeAll(file, buf);
        buf.clear();
      }
      return ok;
    };
    const bool rendered = RenderTrack(writes, run.playback, sink);
    // What is left below the threshold; a track of no frames still gets its header here.
    return rendered && (buf.empty() || writeAll(file, buf));
  }

 private:
  int channel_;
};

// notes() must run before the track plays and write() after it, since the roll fills up as a
// listener in between. The roll lives in this object, which must therefore outlast the playing.
class RollFile final : public TrackWriter {
 public:
  NoteListener* notes(const TrackRun& run) override {
    return &roll_.emplace(RollChannels(run.image, run.track, run.prefix, run.opt.channels),
                          run.bars);
  }
  bool write(const TrackRun& run, OutputFile& file) override {
    std::string title =
        std::string(run.source) + " \xC2\xB7 track " + std::to_string(run.opt.track);
    if (!run.trackName.empty()) title += " " + run.trackName;
    return writeAll(file, roll_->svg(run.playback.frames, title));
  }

 private:
  std::optional<Roll> roll_;
};

class Vgm final : public TrackWriter {
 public:
  bool wantsWrites() const override { return true; }
  bool write(const TrackRun& run, OutputFile& file) override {
    VgmTag tag;
    // The song's title names the track where it has one.
    tag.track = run.details.title.empty() ? run.trackName : run.details.title;
    tag.author = run.details.composer;
    tag.notes = run.details.notes;
    // The part after the last slash; without one, npos + 1 wraps to 0 and the whole source is
    // kept.
    tag.game = run.source.substr(run.source.rfind('/') + 1);
    tag.system = "PC Engine";
    tag.converter = kProgramVersion;
    // Ends where the fade would begin and passes on the loop, where a WAV has the faded ending
    // instead.
    return writeAll(file, VgmFile(run.writes, {run.playback.played(), run.playback.loop()}, tag));
  }
};

}  // namespace

std::unique_ptr<TrackWriter> WavWriter(int channel) { return std::make_unique<Wav>(channel); }
std::unique_ptr<TrackWriter> RollWriter(int) { return std::make_unique<RollFile>(); }
std::unique_ptr<TrackWriter> VgmWriter(int) { return std::make_unique<Vgm>(); }

int WritePreview(const Options& opt, std::string_view prefix, FileSystem& outputs, Diag& diag,
                 const ImageBuilder& builder, std::string_view source, const SongDetails& details,
                 std::vector<PreviewFile>& files, const std::vector<BarLength>& bars) {
  const Image image = builder.build();
  auto track = FindTrack(image, prefix, opt.track);
  if (!track) {
    diag.print("Preview: No Track %d\n", opt.track);
    return 0;
  }
  // A channel's file only for a channel of the track that sounds.
  std::erase_if(files, [&](const PreviewFile& f) {
    const bool inTrack =
        std::any_of(track->streams.begin(), track->streams.end(),
                    [&](const TrackEntry::Stream& s) { return s.channel == f.channel; });
    // Channel 0 stands for all channels together and stays. For the others bit n - 1 decides: a
    // mask of 0x05 keeps channels 1 and 3, if the track has them.
    return f.channel > 0 && !(inTrack && opt.channels >> (f.channel - 1) & 1);
  });
  // opened[k] belongs to files[k], so entries must not be added or removed from here on.
  std::vector<std::unique_ptr<OutputFile>> opened;
  for (const PreviewFile& f : files) {
    opened.push_back(outputs.openWrite(f.name));
    if (!opened.back()) {
      diag.print("Error Opening Output [%s]\n", f.name.c_str());
      diag.cause(outputs.lastError());
      return 0;
    }
  }
  const double seconds =
      std::clamp(opt.seconds, 0.0, static_cast<double>(kMaxWavFrames) / kSampleRate);
  const auto maxFrames = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
  TrackRun run{
      opt, image, *track, prefix, source, details, LabelName(image, track->address, prefix),
      {},  {},    {}};
  // Must come before the calls of notes() below, where the roll takes the bars.
  if (opt.track >= 0 && static_cast<std::size_t>(opt.track) < bars.size())
    run.bars = bars[static_cast<std::size_t>(opt.track)];
  WriteLog log;
  Listeners listeners;
  for (PreviewFile& f : files) {
    // One log serves all writers; added twice, it would record each write twice.
    if (f.writer->wantsWrites() && listeners.chip.empty()) listeners.chip.push_back(&log);
    if (NoteListener* l = f.writer->notes(run)) listeners.notes.push_back(l);
  }
  run.playback = PlayTrack(image, *track, prefix, maxFrames, opt.channels, listeners);
  run.writes = std::move(log.writes);
  for (std::size_t k = 0; k < files.size(); ++k) {
    OutputFile& file = *opened[k];
    const bool written = files[k].writer->write(run, file);
    // close() stands first so that it is called even after a failed write.
    if (!file.close() || !written) {
      diag.print("Error Writing Output [%s]\n", files[k].name.c_str());
      diag.cause(file.error());
      return 0;
    }
  }
  return 1;
}

}  // namespace sonabrix::preview
