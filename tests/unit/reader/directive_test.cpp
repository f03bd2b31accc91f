// Recognition of section directive lines and their codes.
#include "reader/directive.h"

#include <gtest/gtest.h>

#include <string>

namespace sonabrix::reader {
namespace {

// Each row becomes a one-line source in memory, read by a fresh Reader and then classified. A
// keyword matches as a prefix in either case: ".MODE" gives kMod because ".MOD" is enough, while
// ".MO" is one letter short and gives kDataLine.
TEST(Directive, CodesOfLines) {
  struct Case {
    // A std::string, not a char pointer, so that the row with a NUL keeps all 7 of its bytes.
    std::string line;
    int code;
  } cases[] = {
      {".TRACK 1 Intro", kTrack},
      {".tracks", kTrack},
      {".TRACKING", kTrack},
      {"  \t.Track", kTrack},
      {"\x80\xff.track", kTrack},  // high bytes are blank in a scan of the line
      {".SUBTRACK 2", kSubTrack},
      {".subTrack", kSubTrack},
      {".CHANNEL 1 lead", kChannel},
      {".channel", kChannel},
      {".ENVELOPE", kEnvelope},
      {".envelopes", kEnvelope},
      {".WAVE 0 soft", kWave},
      {".WAVEFORM", kWave},
      {".ADSR 1", kAdsr},
      {".adsr", kAdsr},
      {".MOD", kMod},
      {".MODULATION", kMod},
      {".MODE", kMod},
      {".PITCH 0", kPitch},
      {".pitches", kPitch},
      {".PERC", kPerc},
      {".PERCUSSION", kPerc},
      {".TITLE \"Harbour Lights\"", kTitle},
      {" .title", kTitle},
      {".COMPOSER \"A. N. Other\"", kComposer},
      {".NOTES", kNotes},
      {".TITL", kDataLine},
      {".COMPOSE", kDataLine},
      {"c4 d4 e4", kDataLine},
      {"loop: c4", kDataLine},
      {".TRAC", kDataLine},
      {".SUB", kDataLine},
      {"TRACK", kDataLine},
      {". TRACK", kDataLine},
      {"x.TRACK", kDataLine},
      {".ENVELOP", kDataLine},
      {".MO", kDataLine},
      {std::string(".TRA\0CK", 7), kDataLine},  // the line ends at a NUL byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryFileSystem fs;
    fs.inputs["song.mml"] = c.line + "\n";
    Options opt;
    StringSink sink;
    Diag diag(opt, sink);
    Reader r(fs, diag);
    ASSERT_TRUE(r.open("song.mml"));
    r.ReadNextLine();
    // A row must hold a line the reader delivers, not a blank or comment line; this assertion ends
    // the whole test, so later rows would not run.
    ASSERT_EQ(0, r.AtEOF());
    EXPECT_EQ(c.code, isDirective(r));
    // At most one recogniser matches any line.
    int matches = isTrack(r) + isSubTrack(r) + isChannel(r) + isEnvelope(r) + isWave(r) +
                  isFrequency(r) + isModu(r) + isPitch(r) + isPercussion(r) + isTitle(r) +
                  isComposer(r) + isNotes(r);
    // A directive needs exactly 1, so a recogniser that misses its own line fails here just as two
    // that overlap do.
    EXPECT_EQ(c.code == kDataLine ? 0 : 1, matches);
    // Recognising consumes nothing.
    EXPECT_EQ(static_cast<signed char>(c.line[0]), r.NextInputChar());
  }
}

// ReadNextLine passes over the comment line, so one call already reaches the end of the input.
TEST(Directive, EndOfInputIsMinusOne) {
  MemoryFileSystem fs;
  fs.inputs["song.mml"] = "; nothing but a comment\n";
  Options opt;
  StringSink sink;
  Diag diag(opt, sink);
  Reader r(fs, diag);
  ASSERT_TRUE(r.open("song.mml"));
  r.ReadNextLine();
  EXPECT_EQ(kEndOfInput, isDirective(r));
}

}  // namespace
}  // namespace sonabrix::reader
