/*
 * Builds short item streams by hand and checks the memory image made from them: where bytes land,
 * what names stand for and how many bytes follow each name. The first page starts at 0x8000 and
 * the second at 0xA000. The image is taken only after the last item, since a reference may name
 * something defined later.
 */
#include "preview/image.h"

#include <gtest/gtest.h>

#include "item_stream.h"

namespace sonabrix::preview {
namespace {

using test::ItemStream;

TEST(PreviewImage, PlacesBytesOnBothPagesAndResolvesReferences) {
  ItemStream s;
  s.label("start").bytes({0xF0}).ref("later").bytes({0x12});
  // The first page holds four bytes, 0x8000 to 0x8003, the reference taking two of them; the byte
  // 0x34 then puts "later" at 0xA001.
  s.secondPage().bytes({0x34}).label("later").bytes({0xFF});
  const Image image = s.image();
  EXPECT_EQ(image.value("start"), 0x8000);
  EXPECT_EQ(image.value("later"), 0xA001);
  EXPECT_EQ(image.byte(0x8000), 0xF0);
  // A reference to a label defined further on: low byte first.
  EXPECT_EQ(image.byte(0x8001), 0x01);
  EXPECT_EQ(image.byte(0x8002), 0xA0);
  EXPECT_EQ(image.word(0x8001), 0xA001);
  EXPECT_EQ(image.byte(0x8003), 0x12);
  EXPECT_EQ(image.byte(0xA000), 0x34);
  EXPECT_EQ(image.byte(0xA001), 0xFF);
  // The end of the first page and anything outside the pages hold nothing.
  EXPECT_EQ(image.byte(0x8004), -1);
  EXPECT_EQ(image.byte(0x9FFF), -1);
  EXPECT_EQ(image.byte(0x7FFF), -1);
  EXPECT_EQ(image.byte(0xC000), -1);
  // 0x8003 holds a byte but 0x8004 does not, and half a word counts as none.
  EXPECT_EQ(image.word(0x8003), -1);
}

TEST(PreviewImage, EquatesReadAsTheAssemblerReadsThem) {
  ItemStream s;
  s.label("hdr").word("TEMPO").word("N_WAVES").ref("WAVE_BASE").ref("missing");
  s.label("soft").bytes({1, 2});
  s.equate("TEMPO", "\t\t\t=\t\t$0060\n");
  s.equate("WAVE_BASE", "\t\t=\t\tsoft\n");
  s.equate("N_WAVES", "\t\t\t=\t\t3\n");
  s.equate("FREQ_IX", "\t\t=\t\t$0000\n");
  const Image image = s.image();
  EXPECT_EQ(image.value("TEMPO"), 0x60);
  EXPECT_EQ(image.value("N_WAVES"), 3);
  // The four words of the header take eight bytes, so "soft" lies at 0x8000 + 8.
  EXPECT_EQ(image.value("WAVE_BASE"), 0x8008);
  EXPECT_EQ(image.value("FREQ_IX"), 0);
  // An unknown name gives no value at all, which keeps it apart from FREQ_IX, defined as 0.
  EXPECT_EQ(image.value("missing"), std::nullopt);
  EXPECT_EQ(image.word(0x8000), 0x60);
  EXPECT_EQ(image.word(0x8002), 3);
  EXPECT_EQ(image.word(0x8004), 0x8008);
  // A name the song never defines is assembled as 0 here.
  EXPECT_EQ(image.word(0x8006), 0);
}

TEST(PreviewImage, CountsTheBytesAfterEachMark) {
  ItemStream s;
  s.label("WAVE_TAB").label("one").bytes({1, 2, 3}).label("two").bytes({4});
  s.equate("WAVE_BASE", "\t\t=\t\tone\n").ref("one").ref("two");
  s.equate("N_WAVES", "\t\t\t=\t\t2\n");
  s.label("TRACK_IX").ref("a").secondPage().ref("b").ref("c");
  const Image image = s.image();
  EXPECT_EQ(image.bytesAfter("WAVE_TAB"), 0);
  EXPECT_EQ(image.bytesAfter("one"), 3);
  // An equate marks its place in the stream, not the address it equals: the two references after
  // it make 4 bytes, though "one" has 3.
  EXPECT_EQ(image.bytesAfter("WAVE_BASE"), 4);
  EXPECT_EQ(image.bytesAfter("N_WAVES"), 0);
  // The last mark runs to the end, across the page split.
  EXPECT_EQ(image.bytesAfter("TRACK_IX"), 6);
  EXPECT_EQ(image.bytesAfter("nothing"), 0);
}

TEST(PreviewImage, TheFirstOfTwoEqualLabelsCounts) {
  ItemStream s;
  s.label("x").bytes({1}).label("x").bytes({2, 3});
  const Image image = s.image();
  EXPECT_EQ(image.value("x"), 0x8000);
  EXPECT_EQ(image.bytesAfter("x"), 1);
}

}  // namespace
}  // namespace sonabrix::preview
