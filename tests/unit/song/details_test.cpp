// The song's details (.TITLE, .COMPOSER, .NOTES): where they may stand, what
// is wrong with a line of them, and that they change no byte of the pages.
#include "song/details.h"

#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace sonabrix::test {
namespace {

const std::string kSong = ".TRACK 0 Tune\n.CHANNEL 1 Lead\nt120 o4 l4 c d e f\n";

TEST(SongDetails, ReadFromEveryPlaceAndChangeNoByte) {
  struct Case {
    const char* what;
    std::string song;
    const char* title;
    const char* composer;
    const char* notes;
  } cases[] = {
      {"at the top", ".TITLE \"Harbour Lights\"\n.COMPOSER \"A. N. Other\"\n" + kSong,
       "Harbour Lights", "A. N. Other", ""},
      {"after the track, in any case, with a comment after it",
       kSong + " .title \"Tune\" ; the name\n.Composer\t\"Me\"\n", "Tune", "Me", ""},
      {"notes joined by line feeds, blanks inside the quotes kept",
       ".NOTES \"Loops at bar 9.\"\n.NOTES \"  Second line \"\n" + kSong, "", "",
       "Loops at bar 9.\n  Second line "},
      {"after an instrument block", ".ENVELOPE\n.ADSR 0 a\n L31\n.TITLE \"T\"\n" + kSong, "T", "",
       ""},
  };
  const std::string plain = RunSong(kSong).page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadSong read(c.song);
    EXPECT_TRUE(read.result);
    EXPECT_EQ("", read.out());
    const SongDetails& d = read.ctx->song.details;
    EXPECT_EQ(c.title, d.title);
    EXPECT_EQ(c.composer, d.composer);
    EXPECT_EQ(c.notes, d.notes);
  }
  // The pages hold the same bytes with or without the details (the envelope case aside).
  EXPECT_EQ(plain, RunSong(cases[0].song).page());
  EXPECT_EQ(plain, RunSong(cases[1].song).page());
}

TEST(SongDetails, LinesThatAreWrongAreReportedAndTheSongStillCompiles) {
  const SongRow rows[] = {
      {"no quotes", ".TITLE Harbour\n" + kSong,
       "Warning: Missing \" Before The Text: Ignoring Line\n"},
      {"no closing quote", ".TITLE \"Harbour  \n" + kSong,
       "Warning: Missing Closing Quote: The Text Runs To The End Of The Line\n"},
      {"text after the closing quote", ".COMPOSER \"Me\" \"You\"\n" + kSong,
       "Warning: Text After The Closing Quote Is Ignored\n"},
      {"a title twice", ".TITLE \"A\"\n.TITLE \"B\"\n" + kSong,
       "Warning: Title Given Twice: The Last One Counts\n"},
  };
  CheckSongs(rows, [](const std::string& song) {
    const SongRun run = RunSong(song);
    EXPECT_EQ(0, run.status);
    return run.out;
  });
  ReadSong unclosed(rows[1].song);
  EXPECT_EQ("Harbour", unclosed.ctx->song.details.title);
  ReadSong twice(rows[3].song);
  EXPECT_EQ("B", twice.ctx->song.details.title);
}

// The details in the VGM's tag and in the WAV's INFO list.
TEST(SongDetails, InTheVgmTagAndTheWavInfoList) {
  const std::string song = ".TITLE \"Harbour\"\n.COMPOSER \"Me\"\n.NOTES \"Two\"\n" + kSong;
  const SongRun with = RunSong(song, {"-s", "--vgm", "--wav"});
  const SongRun without = RunSong(kSong, {"-s", "--vgm", "--wav"});
  ASSERT_EQ(0, with.status);
  const std::string vgm = with.file("song.vgm");
  auto utf16 = [](const std::string& s) {
    std::string out;
    for (char c : s) out += std::string{c, '\0'};
    return out + std::string(2, '\0');
  };
  // The tag: the title as the track's name, then the game and the system, the
  // author in English, the date, the converter and the notes.
  const std::size_t tag = vgm.find("Gd3 ");
  ASSERT_NE(std::string::npos, tag);
  const std::string strings = vgm.substr(tag + 12);
  EXPECT_EQ(0u, strings.find(utf16("Harbour") + utf16("") + utf16("song.mml")));
  EXPECT_NE(std::string::npos,
            strings.find(utf16("PC Engine") + utf16("") + utf16("Me") + utf16("") + utf16("")));
  EXPECT_EQ(strings.size() - utf16("Two").size(), strings.rfind(utf16("Two")));
  // The WAV: the INFO list before the samples, which are the same.
  const std::string wav = with.file("song.wav"), plain = without.file("song.wav");
  const std::string info = wav.substr(36, wav.size() - plain.size());
  EXPECT_EQ(0u, info.find("LIST"));
  EXPECT_NE(std::string::npos, info.find(std::string("INAM\x08\0\0\0Harbour\0", 16)));
  EXPECT_NE(std::string::npos, info.find(std::string("IART\x03\0\0\0Me\0\0", 12)));
  EXPECT_NE(std::string::npos, info.find(std::string("ICMT\x04\0\0\0Two\0", 12)));
  EXPECT_EQ(plain.substr(36), wav.substr(36 + info.size()));
  // The RIFF size counts the list.
  EXPECT_EQ(wav.size() - 8, static_cast<unsigned char>(wav[4]) |
                                static_cast<unsigned char>(wav[5]) << 8 |
                                static_cast<unsigned char>(wav[6]) << 16);
}

}  // namespace
}  // namespace sonabrix::test
