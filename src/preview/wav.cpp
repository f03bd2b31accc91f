#include "preview/wav.h"

#include "preview/psg.h"

namespace sonabrix::preview {

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
}
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

}  // namespace

std::string WavHeader(std::int64_t frames) {
  constexpr std::uint32_t kChannelsOut = 2, kBits = 16;
  constexpr std::uint32_t kBlock = kChannelsOut * kBits / 8;
  const auto data = static_cast<std::uint32_t>(frames * kBlock);
  std::string h = "RIFF";
  put32(h, 36 + data);
  h += "WAVEfmt ";
  put32(h, 16);  // the size of the format chunk
  put16(h, 1);   // PCM
  put16(h, kChannelsOut);
  put32(h, kSampleRate);
  put32(h, kSampleRate * kBlock);  // bytes per second
  put16(h, kBlock);
  put16(h, kBits);
  h += "data";
  put32(h, data);
  return h;
}

}  // namespace sonabrix::preview
