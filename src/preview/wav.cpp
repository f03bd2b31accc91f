#include "preview/wav.h"

#include "core/version.h"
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

std::string WavInfo(const SongDetails& details) {
  if (details.empty()) return {};
  std::string list = "INFO";
  auto field = [&](const char* id, const std::string& text) {
    if (text.empty()) return;
    list += id;
    // The text ends with a NUL byte, and a chunk of odd size is padded to an even one.
    put32(list, static_cast<std::uint32_t>(text.size() + 1));
    list += text;
    list.push_back('\0');
    if (list.size() % 2 != 0) list.push_back('\0');
  };
  field("INAM", details.title);
  field("IART", details.composer);
  field("ICMT", details.notes);
  field("ISFT", kProgramVersion);
  std::string chunk = "LIST";
  put32(chunk, static_cast<std::uint32_t>(list.size()));
  return chunk + list;
}

std::string WavHeader(std::int64_t frames, std::string_view info) {
  constexpr std::uint32_t kChannelsOut = 2, kBits = 16;
  constexpr std::uint32_t kBlock = kChannelsOut * kBits / 8;
  const auto data = static_cast<std::uint32_t>(frames * kBlock);
  std::string h = "RIFF";
  put32(h, static_cast<std::uint32_t>(36 + info.size()) + data);
  h += "WAVEfmt ";
  put32(h, 16);  // the size of the format chunk
  put16(h, 1);   // PCM
  put16(h, kChannelsOut);
  put32(h, kSampleRate);
  put32(h, kSampleRate * kBlock);  // bytes per second
  put16(h, kBlock);
  put16(h, kBits);
  h += info;
  h += "data";
  put32(h, data);
  return h;
}

}  // namespace sonabrix::preview
