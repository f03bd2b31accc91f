// The WAV container for the preview: RIFF, PCM, 16-bit stereo, 44,100 Hz,
// written byte by byte in little-endian order.
#pragma once

#include <cstdint>
#include <string>

namespace sonabrix::preview {

// Frames that fit in a WAV file: its sizes are 32-bit.
inline constexpr std::int64_t kMaxWavFrames = (0xFFFFFFFFll - 36) / 4;

// The 44-byte header of a file of `frames` stereo frames.
std::string WavHeader(std::int64_t frames);
// Appends one 16-bit sample.
inline void PutSample(std::string& out, std::int16_t sample) {
  auto u = static_cast<std::uint16_t>(sample);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

}  // namespace sonabrix::preview
