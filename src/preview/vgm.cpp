/*
 * Turns a time-ordered list of register writes into a complete VGM file in one string. VgmFile
 * reserves a zeroed header, appends the writes with the waits between them, the end command and
 * the tag, and then goes back to fill in the offsets it has learned. Numbers are stored byte by
 * byte, low byte first, whatever the host's order.
 */
#include "preview/vgm.h"

#include <algorithm>

#include "preview/psg.h"

namespace sonabrix::preview {

namespace {

constexpr std::uint32_t kVersion = 0x161;  // the first version with the HuC6280
constexpr std::size_t kHeaderSize = 0x100;
// Header fields, by their offset.
constexpr std::size_t kEofOffset = 0x04, kVersionField = 0x08, kGd3Offset = 0x14,
                      kTotalSamples = 0x18, kLoopOffset = 0x1C, kLoopSamples = 0x20,
                      kDataOffset = 0x34, kHuC6280Clock = 0xA4;
// Commands.
constexpr char kWrite = '\xB9', kWait = '\x61', kWaitNtsc = '\x62', kWaitPal = '\x63',
               kEndOfData = '\x66';
constexpr int kShortWait = 0x70;  // $70 + n - 1 waits n samples, n from 1 to 16

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

// Overwrites four bytes that must already exist; the string is not grown here.
void put32At(std::string& out, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> (8 * k) & 0xFF);
}

// Takes a one-byte command for up to 16 samples or for exactly 735 or 882. Otherwise three bytes
// cover up to 65,535 samples and the loop goes on with the rest: 65,551 becomes 61 FF FF, then 7F.
// Zero or less writes nothing.
void wait(std::string& out, std::int64_t samples) {
  while (samples > 0) {
    if (samples <= 16) {
      out.push_back(static_cast<char>(kShortWait + samples - 1));
      return;
    }
    if (samples == 735 || samples == 882) {
      out.push_back(samples == 735 ? kWaitNtsc : kWaitPal);
      return;
    }
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(samples, 0xFFFF));
    out.push_back(kWait);
    put16(out, n);
    samples -= n;
  }
}

// The code point of the UTF-8 character at s[at], and its length; 0 when none starts there.
int decode(std::string_view s, std::size_t at, std::uint32_t& cp) {
  const auto b = static_cast<unsigned char>(s[at]);
  int length;
  std::uint32_t least;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC0 && b < 0xE0) {
    length = 2, least = 0x80, cp = b & 0x1F;
  } else if (b >= 0xE0 && b < 0xF0) {
    length = 3, least = 0x800, cp = b & 0x0F;
  } else if (b >= 0xF0 && b < 0xF5) {
    length = 4, least = 0x10000, cp = b & 0x07;
  } else {
    return 0;
  }
  if (at + static_cast<std::size_t>(length) > s.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  // Refuses overlong forms (C0 80 would give 0, below the least 0x80), surrogate halves and values
  // past Unicode's range.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return length;
}

}  // namespace

std::string Utf16(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    std::uint32_t cp = 0;
    int length = decode(utf8, at, cp);
    if (length == 0) {
      // A failed decode may leave a half-built value in cp, so it is set anew; one byte is
      // consumed and decoding resumes at the next.
      cp = static_cast<unsigned char>(utf8[at]);
      length = 1;
    }
    at += static_cast<std::size_t>(length);
    if (cp >= 0x10000) {
      // For U+1F600 the remainder is 0xF600: its upper ten bits give D83D, its lower ten DE00.
      put16(out, 0xD800 + ((cp - 0x10000) >> 10));
      put16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put16(out, cp);
    }
  }
  return out;
}

std::string VgmFile(const std::vector<TimedWrite>& writes, const VgmLength& length,
                    const VgmTag& tag) {
  std::string out(kHeaderSize, '\0');
  out.replace(0, 4, "Vgm ");
  put32At(out, kVersionField, kVersion);
  // Header offsets count from the field that holds them: here 0x100 - 0x34 = 0xCC.
  put32At(out, kDataOffset, static_cast<std::uint32_t>(kHeaderSize - kDataOffset));
  put32At(out, kHuC6280Clock, kPsgClock);
  const std::int64_t end = length.samples;
  // -1: no loop.
  const std::int64_t loop = length.loopStart && *length.loopStart < end ? *length.loopStart : -1;
  std::int64_t now = 0;
  // The loop starts at the first command of its first sample, which may fall within a wait.
  std::size_t loopAt = 0;
  bool looped = false;
  // Splits the wait that crosses the loop start: from 100 to 500 with the loop at 300, two waits
  // of 200 with loopAt between them. Samples must not go backwards, or now would too and later
  // waits would grow.
  auto reach = [&](std::int64_t sample) {
    if (loop >= 0 && !looped && sample >= loop) {
      wait(out, loop - now);
      now = loop;
      loopAt = out.size();
      looped = true;
    }
    wait(out, sample - now);
    now = sample;
  };
  for (const TimedWrite& w : writes) {
    // In a looping song the end is the same moment as the loop start of the next pass, so writes
    // there are left out. Stopping at the first late write relies on the list's order.
    if (w.sample > end || (loop >= 0 && w.sample == end)) break;
    reach(w.sample);
    out.push_back(kWrite);
    out.push_back(static_cast<char>(w.reg));
    out.push_back(static_cast<char>(w.value));
  }
  // Also marks the loop if no write reached its start; as loop is below end, loopAt is valid from
  // here on.
  reach(end);
  out.push_back(kEndOfData);

  const std::size_t gd3 = out.size();
  // The names of the track, the game, the system and the author in English
  // and in Japanese (left empty), the date, the converter and notes.
  std::string strings;
  const std::string* fields[] = {&tag.track,  nullptr,        &tag.game,   nullptr,
                                 &tag.system, nullptr,        &tag.author, nullptr,
                                 &tag.date,   &tag.converter, &tag.notes};
  // An absent or empty field still gets its two-byte terminator, since fields are told apart by
  // position alone.
  for (const std::string* s : fields) {
    if (s) strings += Utf16(*s);
    put16(strings, 0);
  }
  out += "Gd3 ";
  out.resize(out.size() + 8);
  put32At(out, gd3 + 4, 0x100);  // the tag's version, 1.00
  put32At(out, gd3 + 8, static_cast<std::uint32_t>(strings.size()));
  out += strings;

  put32At(out, kEofOffset, static_cast<std::uint32_t>(out.size() - kEofOffset));
  put32At(out, kGd3Offset, static_cast<std::uint32_t>(gd3 - kGd3Offset));
  put32At(out, kTotalSamples, static_cast<std::uint32_t>(end));
  if (loop >= 0) {
    put32At(out, kLoopOffset, static_cast<std::uint32_t>(loopAt - kLoopOffset));
    put32At(out, kLoopSamples, static_cast<std::uint32_t>(end - loop));
  }
  return out;
}

}  // namespace sonabrix::preview
