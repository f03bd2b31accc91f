// The WAV container for the preview: RIFF, PCM, 16-bit stereo, 44,100 Hz,
// written byte by byte in little-endian order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/song_details.h"

namespace sonabrix::preview {

// Frames that fit in a WAV file: its sizes are 32-bit.
inline constexpr std::int64_t kMaxWavFrames = (0xFFFFFFFFll - 36) / 4;

// The header of a file of `frames` stereo frames: 44 bytes, and the INFO
// list (WavInfo) before the samples when there is one.
std::string WavHeader(std::int64_t frames, std::string_view info = {});
// The LIST chunk of the song's details (INAM the title, IART the composer,
// ICMT the notes, ISFT this program); empty when the song gives none.
std::string WavInfo(const SongDetails& details);
// Appends one 16-bit sample.
inline void PutSample(std::string& out, std::int16_t sample) {
  auto u = static_cast<std::uint16_t>(sample);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

}  // namespace sonabrix::preview
