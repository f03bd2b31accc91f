// The audio preview (--wav), the piano roll (--roll) and the VGM export
// (--vgm): one run of the player over one track of the compiled song, whose
// register writes are rendered through the chip model into FILE.wav and
// logged into FILE.vgm, and whose notes are drawn into FILE.svg, all beside
// the first page.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bars.h"
#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "core/song_details.h"
#include "preview/image.h"
#include "preview/player.h"

namespace sonabrix::preview {

// Receives rendered stereo frames (left, right interleaved); false stops with a failure.
using FrameSink = std::function<bool(const std::int16_t* samples, std::size_t frames)>;

// Who hears a run of the player: its register writes and its notes.
struct Listeners {
  std::vector<ChipListener*> chip;
  std::vector<NoteListener*> notes;
};

// What a run of the player found, in samples.
struct Playback {
  // The preview's length: until every channel has ended, or through the loop
  // once more and the fade after the first jump backwards; at most maxFrames.
  std::int64_t frames = 0;
  // A song that loops: where it has played through once, and where its
  // longest loop has played once more and the fade begins.
  std::optional<std::int64_t> loopStart, fadeStart;

  // The length of the song without the preview's fade, and its loop when
  // that lies within the preview.
  std::int64_t played() const;
  std::optional<std::int64_t> loop() const;
};

// Plays the track once, at most maxFrames, giving the register writes to
// every chip listener and what it plays to every note listener; the notes
// still sounding at the end are cut there. Only the channels in channelMask
// (bit n - 1 for channel n) are written to the chip.
Playback PlayTrack(const Image& image, const TrackEntry& track, std::string_view prefix,
                   std::int64_t maxFrames, unsigned channelMask, const Listeners& listeners);

// The frames of the track's preview (PlayTrack's length, with no listener).
std::int64_t PreviewFrames(const Image& image, const TrackEntry& track, std::string_view prefix,
                           std::int64_t maxFrames);

// The amplitude of the preview at frame t: full until the fade, then
// falling linearly to 0.
double FadeGain(const Playback& playback, std::int64_t t);
// A sample of the chip model as the preview writes it: at that amplitude,
// rounded and kept to 16 bits.
inline std::int16_t PreviewSample(float rendered, double gain) {
  const double v = std::nearbyint(rendered * gain);
  return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Renders the preview of a run (its writes, fade and length) into the sink;
// false when the sink failed.
bool RenderTrack(const std::vector<TimedWrite>& writes, const Playback& playback,
                 const FrameSink& sink);

// What one run of the player over a track gives the files written from it.
struct TrackRun {
  const Options& opt;
  const Image& image;
  const TrackEntry& track;
  std::string_view prefix;     // of the labels
  std::string_view source;     // the source file's name
  const SongDetails& details;  // for the VGM's tag and the WAVs' INFO lists
  std::string trackName;       // the label of the track's entry, without the prefix
  BarLength bars;              // the track's, as its source sets them
  Playback playback;
  std::vector<TimedWrite> writes;  // the chip's register writes, when a writer asked for them
};

// A file written from a run of the player: one row of the outputs table
// (front/outputs.h). A writer says what it listens to during the run, then
// writes its file from what the run gave.
class TrackWriter {
 public:
  virtual ~TrackWriter() = default;
  // True when it needs the register writes (TrackRun::writes).
  virtual bool wantsWrites() const { return false; }
  // The listener of the notes it needs during the run; null for none.
  virtual NoteListener* notes(const TrackRun& /*run*/) { return nullptr; }
  // Writes the whole file; false when a write failed.
  virtual bool write(const TrackRun& run, OutputFile& file) = 0;
};

// The writers, given the channel 1..6 a file is of, or 0 for the whole track.
std::unique_ptr<TrackWriter> WavWriter(int channel);   // the WAV preview, or one channel's
std::unique_ptr<TrackWriter> RollWriter(int channel);  // the piano roll
std::unique_ptr<TrackWriter> VgmWriter(int channel);   // the VGM export

// A file of the preview: its name, its writer, and the channel 1..6 that it
// is of (0 for the whole track).
struct PreviewFile {
  std::string name;
  std::unique_ptr<TrackWriter> writer;
  int channel = 0;
};

// Plays the track that opt.track chooses once and writes the files through
// outputs (the file's), in their order; prefix: the labels' prefix; source:
// the source file's name; details: the song's, for the files' tags; bars:
// each track's bars, by its place in TRACK_IX (4/4 for a track past them). A
// file of a channel that the track does not have, or that opt.channels leaves
// out, is not written. 1 when they are written.
int WritePreview(const Options& opt, std::string_view prefix, FileSystem& outputs, Diag& diag,
                 const ImageBuilder& builder, std::string_view source, const SongDetails& details,
                 std::vector<PreviewFile>& files, const std::vector<BarLength>& bars = {});

}  // namespace sonabrix::preview
