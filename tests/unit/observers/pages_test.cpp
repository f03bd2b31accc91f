// Where the listing and the size report place what the second page holds: in
// the bank after the first page's, from address $A000, with the page's own
// offsets; a row of bytes never runs across the split.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// Channel a fills the first page (8 bytes of channel 0, then 8804 of its
// own): 620 of them go to the second page, and channel b follows them.
std::string Split() {
  std::string song = ".TRACK 0 big\n.CHANNEL 1 a\n";
  for (int k = 0; k < 1100; ++k) song += " c4 d4 e4 f4\n";
  return song + ".CHANNEL 2 b\nc4\n";
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SecondPage, ListingAndSizeReportPlaceItInTheNextBank) {
  const std::string song = Split();
  for (int bank : {3, 254}) {
    SCOPED_TRACE("bank " + std::to_string(bank));
    const SongRun run = RunSong(song, {"-s", "--listing", "--stats", "-b" + std::to_string(bank)});
    ASSERT_EQ(run.status, 0) << run.out;
    char b1[16], b2[16];
    std::snprintf(b1, sizeof b1, "%4d", bank);
    std::snprintf(b2, sizeof b2, "%4d", bank + 1);
    const auto listing = Lines(run.file("song.lst"));
    // The note split by the page: its last bytes on page 1, the rest on page 2.
    const auto split = std::find(listing.begin(), listing.end(),
                                 std::string("    2  ") + b2 + "  $A000  30 60 30");
    ASSERT_NE(split, listing.end()) << run.file("song.lst");
    EXPECT_EQ(*(split - 1), std::string("    1  ") + b1 + "  $9FFB  10 30 30 30 50");
    EXPECT_TRUE(Has(listing, std::string("    2  ") + b2 + "  $A26C  b:"));
    EXPECT_TRUE(Has(listing, std::string("    2  ") + b2 + "  $A26C  b"));  // the labels
    EXPECT_TRUE(Has(listing, ";   page 1: song.asm in bank " + std::to_string(bank) +
                                 ", $8000-$9FFF, 8192 bytes"));
    EXPECT_TRUE(Has(listing, ";   page 2: song2.asm in bank " + std::to_string(bank + 1) +
                                 ", $A000-$A278, 633 bytes"));
    const auto report = Lines(run.out);
    char row[80];
    std::snprintf(row, sizeof row, "  2     song2.asm   %3d    633    633  8192    7.7%%",
                  bank + 1);
    EXPECT_TRUE(Has(report, row)) << run.out;
  }
}

}  // namespace
}  // namespace sonabrix::test
