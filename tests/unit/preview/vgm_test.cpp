#include "preview/vgm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace sonabrix::preview {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Header, commands and tag worked out by hand for a file of 30 samples.
TEST(Vgm, HeaderCommandsAndTagByteForByte) {
  const std::vector<TimedWrite> writes{{0, 1, 0xFF}, {0, 0, 2}, {20, 4, 0x9F}};
  VgmTag tag;
  tag.track = "Tune";
  tag.game = "a.mml";
  tag.system = "PC Engine";
  tag.converter = "sonabrix 2";
  const std::string file = VgmFile(writes, {30, std::nullopt}, tag);

  // B9 01 FF, B9 00 02, wait 20 (61 14 00), B9 04 9F, wait 10 (79), end (66): 14 bytes at $100.
  const std::string data =
      bytes({0xB9, 0x01, 0xFF, 0xB9, 0x00, 0x02, 0x61, 0x14, 0x00, 0xB9, 0x04, 0x9F, 0x79, 0x66});
  // Eleven strings of UTF-16LE, each ending in 0000:
  // 10 + 2 + 12 + 2 + 20 + 2 + 2 + 2 + 2 + 22 + 2 = 78 bytes.
  const std::string strings =
      bytes({'T', 0, 'u', 0, 'n', 0, 'e', 0, 0, 0}) + bytes({0, 0}) +
      bytes({'a', 0, '.', 0, 'm', 0, 'm', 0, 'l', 0, 0, 0}) + bytes({0, 0}) +
      bytes({'P', 0, 'C', 0, ' ', 0, 'E', 0, 'n', 0, 'g', 0, 'i', 0, 'n', 0, 'e', 0, 0, 0}) +
      bytes({0, 0}) + bytes({0, 0}) + bytes({0, 0}) + bytes({0, 0}) +
      bytes(
          {'s', 0, 'o', 0, 'n', 0, 'a', 0, 'b', 0, 'r', 0, 'i', 0, 'x', 0, ' ', 0, '2', 0, 0, 0}) +
      bytes({0, 0});
  ASSERT_EQ(strings.size(), 78u);
  const std::string gd3 = "Gd3 " + bytes({0x00, 0x01, 0x00, 0x00, 78, 0, 0, 0}) + strings;

  std::string header(0x100, '\0');
  header.replace(0x00, 4, "Vgm ");
  // End of file: 0x100 + 14 + 12 + 78 = 0x168 bytes, less 4.
  header.replace(0x04, 4, bytes({0x64, 0x01, 0, 0}));
  header.replace(0x08, 4, bytes({0x61, 0x01, 0, 0}));        // version 1.61
  header.replace(0x14, 4, bytes({0xFA, 0, 0, 0}));           // GD3 at 0x10E, from 0x14
  header.replace(0x18, 4, bytes({30, 0, 0, 0}));             // samples
  header.replace(0x34, 4, bytes({0xCC, 0, 0, 0}));           // data at 0x100, from 0x34
  header.replace(0xA4, 4, bytes({0x99, 0x9E, 0x36, 0x00}));  // 3,579,545 Hz
  EXPECT_EQ(file, header + data + gd3);
}

// The data of a file without writes: its waits and the end command.
std::string waitsOf(std::int64_t samples) {
  const std::string file = VgmFile({}, {samples, std::nullopt}, {});
  return file.substr(0x100, file.size() - 0x100 - (12 + 11 * 2));
}

TEST(Vgm, WaitsUseTheirShortForms) {
  struct Case {
    std::int64_t samples;
    std::string data;
  };
  const Case cases[] = {
      {0, bytes({0x66})},
      {1, bytes({0x70, 0x66})},
      {16, bytes({0x7F, 0x66})},
      {17, bytes({0x61, 0x11, 0x00, 0x66})},
      {735, bytes({0x62, 0x66})},  // a 60th of a second
      {882, bytes({0x63, 0x66})},  // a 50th
      {44100, bytes({0x61, 0x44, 0xAC, 0x66})},
      {65535, bytes({0x61, 0xFF, 0xFF, 0x66})},
      {65536, bytes({0x61, 0xFF, 0xFF, 0x70, 0x66})},
      {65535 + 735, bytes({0x61, 0xFF, 0xFF, 0x62, 0x66})},
      {3 * 65535 + 17,
       bytes({0x61, 0xFF, 0xFF, 0x61, 0xFF, 0xFF, 0x61, 0xFF, 0xFF, 0x61, 0x11, 0x00, 0x66})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    EXPECT_EQ(waitsOf(c.samples), c.data);
  }
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 4; k-- > 0;) v = v << 8 | static_cast<unsigned char>(s[at + k]);
  return v;
}

TEST(Vgm, LoopStartsAtItsFirstSampleWithinAWaitOrBeforeItsWrites) {
  const std::vector<TimedWrite> writes{{0, 4, 0x9F}, {100, 4, 0x80}, {200, 4, 0x9F}};
  // The loop from 50 to 200: the wait to 100 is cut at 50; the write at the
  // end itself belongs to the next time round, which the loop's start makes.
  std::string file = VgmFile(writes, {200, 50}, {});
  EXPECT_EQ(file.substr(0x100, 17), bytes({0xB9, 0x04, 0x9F, 0x61, 0x32, 0x00, 0x61, 0x32, 0x00,
                                           0xB9, 0x04, 0x80, 0x61, 0x64, 0x00, 0x66, 'G'}));
  EXPECT_EQ(le32(file, 0x18), 200u);
  EXPECT_EQ(le32(file, 0x1C) + 0x1C, 0x106u);  // the second wait
  EXPECT_EQ(le32(file, 0x20), 150u);
  // A loop from 100 starts before the write at 100.
  file = VgmFile(writes, {200, 100}, {});
  EXPECT_EQ(le32(file, 0x1C) + 0x1C, 0x106u);
  EXPECT_EQ(static_cast<unsigned char>(file[0x106]), 0xB9);
  EXPECT_EQ(le32(file, 0x20), 100u);
  // A loop from the start.
  file = VgmFile(writes, {200, 0}, {});
  EXPECT_EQ(le32(file, 0x1C) + 0x1C, 0x100u);
  EXPECT_EQ(le32(file, 0x20), 200u);
  // Without a loop a song that ends keeps its last writes, those of its end.
  file = VgmFile(writes, {200, std::nullopt}, {});
  EXPECT_EQ(file.substr(0x100, 17), bytes({0xB9, 0x04, 0x9F, 0x61, 0x64, 0x00, 0xB9, 0x04, 0x80,
                                           0x61, 0x64, 0x00, 0xB9, 0x04, 0x9F, 0x66, 'G'}));
  EXPECT_EQ(le32(file, 0x1C), 0u);
  EXPECT_EQ(le32(file, 0x20), 0u);
  // Writes after the end are left out.
  file = VgmFile(writes, {150, std::nullopt}, {});
  EXPECT_EQ(file.substr(0x100, 14), bytes({0xB9, 0x04, 0x9F, 0x61, 0x64, 0x00, 0xB9, 0x04, 0x80,
                                           0x61, 0x32, 0x00, 0x66, 'G'}));
}

TEST(Vgm, NamesAreUtf16) {
  struct Case {
    const char* utf8;
    std::string utf16;
  };
  const Case cases[] = {
      {"Az", bytes({'A', 0, 'z', 0})},
      {"\xC3\xA9", bytes({0xE9, 0x00})},                      // é
      {"\xE9\x9F\xB3", bytes({0xF3, 0x97})},                  // U+97F3
      {"\xF0\x9D\x84\x9E", bytes({0x34, 0xD8, 0x1E, 0xDD})},  // U+1D11E, a surrogate pair
      // Bytes that are no UTF-8 character are Latin-1: a lone é, an overlong
      // form, a cut-off character, an encoded surrogate.
      {"\xE9t\xE9", bytes({0xE9, 0, 't', 0, 0xE9, 0})},
      {"\xC0\x80", bytes({0xC0, 0, 0x80, 0})},
      {"\xE9\x9F", bytes({0xE9, 0, 0x9F, 0})},
      {"\xED\xA0\x80", bytes({0xED, 0, 0xA0, 0, 0x80, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16(c.utf8), c.utf16);
  }
}

}  // namespace
}  // namespace sonabrix::preview
