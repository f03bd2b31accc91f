// The audio preview (--wav): renders one track of the compiled song through
// the chip model into FILE.wav beside the first page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "preview/image.h"
#include "preview/player.h"

namespace sonabrix::preview {

// Receives rendered stereo frames (left, right interleaved); false stops with a failure.
using FrameSink = std::function<bool(const std::int16_t* samples, std::size_t frames)>;

// The frames the preview of a track lasts: until every channel has ended, or
// through the loop once more and the fade after the first jump backwards; at
// most maxFrames.
std::int64_t PreviewFrames(const Image& image, const TrackEntry& track, std::string_view prefix,
                           std::int64_t maxFrames);

// Renders exactly `frames` frames of the track (see PreviewFrames) into the
// sink, sounding only the channels in channelMask (bit n - 1 for channel n),
// and tells the note listener, when there is one, what the player plays;
// false when the sink failed.
bool RenderTrack(const Image& image, const TrackEntry& track, std::string_view prefix,
                 std::int64_t frames, unsigned channelMask, const FrameSink& sink,
                 NoteListener* notes = nullptr);

// Plays the first `frames` frames of the track to the note listener alone, without sound.
void PlayNotes(const Image& image, const TrackEntry& track, std::string_view prefix,
               std::int64_t frames, NoteListener& notes);

// The files the preview of a source writes: the WAV with --wav, the piano roll with --roll.
struct PreviewFiles {
  std::string source;  // named in the roll's title
  std::string wav;
  std::string roll;
};

// Plays the track chosen by --wav-track once and writes the files the options
// ask for; 1 when they are written.
int WritePreview(FileContext& ctx, const ImageBuilder& builder, const PreviewFiles& files);

}  // namespace sonabrix::preview
