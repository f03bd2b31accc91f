// The audio preview (--wav): renders one track of the compiled song through
// the chip model into FILE.wav beside the first page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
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
// sink, sounding only the channels in channelMask (bit n - 1 for channel n);
// false when the sink failed.
bool RenderTrack(const Image& image, const TrackEntry& track, std::string_view prefix,
                 std::int64_t frames, unsigned channelMask, const FrameSink& sink);

// Writes the preview of the track that opt.wavTrack chooses to wavName
// through files (the file's outputs), as opt says; prefix: the labels' prefix.
// 1 when written.
int WritePreview(const Options& opt, std::string_view prefix, FileSystem& files, Diag& diag,
                 const ImageBuilder& builder, const std::string& wavName);

}  // namespace sonabrix::preview
