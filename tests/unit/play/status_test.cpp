// The keys of the live player, its status line and the --follow lines.
#include "play/status.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "play/terminal.h"

namespace sonabrix::play {
namespace {

// Each string goes in one byte at a time, as a terminal delivers it, and the key returned for the
// last byte is the one compared.
TEST(PlayKeys, BytesAsTyped) {
  struct Case {
    const char* typed;
    Key::Kind kind;
    int channel = 0;
  } cases[] = {
      {" ", Key::Pause},
      {"3", Key::Mute, 3},
      {"6", Key::Mute, 6},
      {"7", Key::None},
      {"!", Key::Solo, 1},
      {"^", Key::Solo, 6},
      {"s4", Key::Solo, 4},
      {"S1", Key::Solo, 1},
      {"\x1b[C", Key::Forward},
      {"\x1b[D", Key::Back},
      {"\x1bOC", Key::Forward},  // the arrows in application mode
      {"\x1b[1;5D", Key::Back},  // with a modifier
      {"\x1b[A", Key::None},
      {"q", Key::Quit},
      {"Q", Key::Quit},
      {"\x03", Key::Interrupt},
      {"sq", Key::Quit},  // s and no digit: the next byte is a key of its
                          // own
      {"s7", Key::None},
      {"x", Key::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh reader for each case, so an unfinished escape sequence or a waiting s cannot leak
    // into the next.
    KeyReader reader;
    Key last;
    for (const char* p = c.typed; *p; ++p) {
      last = reader.feed(static_cast<unsigned char>(*p));
      // While more bytes follow, a sequence must report no key yet: in "s4" the s gives None and
      // only the 4 gives Solo.
      if (p[1] != 0 && c.kind != Key::None) {
        EXPECT_EQ(Key::None, last.kind) << "too early";
      }
    }
    EXPECT_EQ(c.kind, last.kind);
    // The channel counts for these two kinds only; the other rows leave it at 0.
    if (c.kind == Key::Mute || c.kind == Key::Solo) {
      EXPECT_EQ(c.channel, last.channel);
    }
  }
}

TEST(PlayStatus, PitchAndNoteNames) {
  // Semitone 0 is C1, so 45 = 3 * 12 + 9 is A in octave 4. Below zero the octave must round down:
  // -1 is B0, not B1.
  struct Case {
    int semitone;
    const char* name;
  } cases[] = {{0, "C1"}, {1, "C#1"}, {45, "A4"}, {47, "B4"}, {48, "C5"}, {-1, "B0"}, {-12, "C0"}};
  for (const Case& c : cases) EXPECT_EQ(c.name, PitchName(c.semitone)) << c.semitone;
  preview::PlayedNote drum;
  // A drum is named by its semitone within the octave, without an octave number.
  drum.drum = 3;
  EXPECT_EQ("*D#", NoteName(drum));
  preview::PlayedNote noise;
  noise.semitone = 39;
  noise.noise = true;
  EXPECT_EQ("~D#4", NoteName(noise));
}

TEST(PlayStatus, OneLineOfTimeBarTempoAndChannels) {
  Status s;
  s.tick = 2 * BarLength::kWholeNote + 96 + 5;
  s.bar = {3, 3};
  // 75.25 seconds, shown as 1:15.2.
  s.sample = 75 * preview::kSampleRate + preview::kSampleRate / 4;
  s.tempo = 132;
  s.channels[0].present = true;
  s.channels[0].note.emplace();
  s.channels[0].note->semitone = 45;
  s.channels[0].level = 1;
  s.channels[1].present = true;
  s.channels[1].level = 0.02f;  // -34 dB: two marks of six
  s.channels[4].present = true;
  // The masks hold channel 1 in bit 0: 0b10 marks channel 2 with m, 0b10000 marks channel 5 with
  // s. A present channel without a note shows a dash.
  EXPECT_EQ(">  1:15.2  bar 3:3  t132  1 A4   ######  2m-    ##      5s-          ",
            StatusLine(s, 0b10, 0b10000));
  s.paused = true;
  EXPECT_EQ(0u, StatusLine(s, 0, 0).find("|| 1:15.2"));
  // Paused is still set here, so the mark for ended must win over it.
  s.ended = true;
  EXPECT_EQ(0u, StatusLine(s, 0, 0).find(".  1:15.2"));
}

TEST(PlayFollow, AJsonObjectOfEachNote) {
  StartedNote n;
  n.note.channel = 2;
  // Counted in samples: one and a half seconds.
  n.note.start = 3 * preview::kSampleRate / 2;
  n.note.semitone = 39;  // D#4
  n.note.volume = 20;
  n.tick = 144;
  const auto j = nlohmann::json::parse(FollowLine(n));
  EXPECT_EQ(2, j["channel"]);
  EXPECT_EQ(144, j["tick"]);
  EXPECT_DOUBLE_EQ(1.5, j["seconds"].get<double>());
  EXPECT_EQ("D#4", j["pitch"]);
  // MIDI numbers lie 24 above these semitones: 39 + 24 = 63.
  EXPECT_EQ(63, j["midi"]);
  EXPECT_FALSE(j.contains("drum"));
  // Drum 0 is a real drum, C, so it must not be taken for no drum; its name replaces the pitch.
  n.note.drum = 0;
  n.note.noise = true;
  const auto d = nlohmann::json::parse(FollowLine(n));
  EXPECT_EQ("C", d["drum"]);
  EXPECT_TRUE(d["noise"].get<bool>());
  EXPECT_FALSE(d.contains("pitch"));
  EXPECT_EQ(std::string::npos, FollowLine(n).find('\n'));
}

}  // namespace
}  // namespace sonabrix::play
