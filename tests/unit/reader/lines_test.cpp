// The source reader: physical lines, skipping, the character stream with its
// pushback slot, the integer reader and .INCLUDE nesting.
#include "reader/lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace sonabrix::reader {
namespace {

using Lines = std::vector<std::string>;

// Drives a Reader over files held in memory and collects its diagnostics in a string, so that a
// test can compare both the delivered lines and the exact messages. Tests fill fs.inputs, open a
// source, then alternate ReadNextLine with AtEOF, or read characters from the current line.
// Changes made to fs and opt after construction still take effect, which the tests rely on.
class ReaderTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;
  Options opt;
  StringSink sink;
  Diag diag{opt, sink};
  // Declared last because members are built in declaration order: diag needs opt and sink, and the
  // reader needs fs and diag.
  Reader r{fs, diag};

  // The current line, NUL bytes included.
  std::string current() const {
    // The length comes from InputBufferNRead, not from a terminator, so "ab\0cd" gives all 5 bytes
    // where a C string would stop after 2.
    return std::string(r.InputBuffer, static_cast<std::size_t>(r.InputBufferNRead));
  }

  // Opens name and returns every line delivered until the end of input.
  Lines deliver(const std::string& name = "song.mml") {
    Lines got;
    EXPECT_TRUE(r.open(name));
    // The end is known only after a read has found no further line, so each pass reads first and
    // tests AtEOF before it uses the buffer.
    for (r.ReadNextLine(); !r.AtEOF(); r.ReadNextLine()) got.push_back(current());
    // Depth 0 at the end shows that every include that was entered has also been left.
    EXPECT_EQ(0, r.depth());
    return got;
  }

  // Opens a one-file source and leaves its first line current.
  void firstLine(const std::string& text) {
    fs.inputs["song.mml"] = text;
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // without a current line.
    ASSERT_TRUE(r.open("song.mml"));
    r.ReadNextLine();
  }

  // Flushes before reading, so that text still held by diag is counted. The sink is not emptied: a
  // test that loops over cases must clear sink.text itself, or the messages of earlier cases pile
  // up.
  std::string messages() {
    diag.flush();
    return sink.text;
  }
};

// Each case is a whole source, the lines it must deliver and the messages it must cause. Sources
// with NUL bytes give their length explicitly, since a plain literal would end at the first NUL.
TEST_F(ReaderTest, DeliversMeaningfulLines) {
  const std::string a255(255, 'a');
  const std::string a254(254, 'a');
  // Expected once per physical line, however many pieces it makes: 600 characters give pieces of
  // 255, 255 and 90 but one report. Exactly 255 characters and a line feed leave no rest, so
  // nothing is reported.
  const std::string kLong = "Warning: Line Longer Than 255 Characters Is Read As Several Lines\n";
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
    std::string messages = "";
  } cases[] = {
      {"plain", "abc\ndef\n", {"abc", "def"}},
      {"no final line feed", "abc\ndef", {"abc", "def"}},
      {"CR before LF dropped", "abc\r\ndef\r\n", {"abc", "def"}},
      {"lone CR kept", "a\rb\nc\r", {"a\rb", "c\r"}},
      {"only the CR next to the LF goes", "a\r\r\n", {"a\r"}},
      {"blank and comment lines", "\n  \n\t \n;x\n  ; y\n;\nZ\n\n", {"Z"}},
      {"control and high bytes are blank", "\x01\x1f\n\x80\xfe\xff\n\x7f\n", {"\x7f"}},
      {"white space then ';'", "\x80;x\n \t;\n", {}},
      {"NUL first or after blanks", std::string("\0ab\n \0cd\nX\n", 11), {"X"}},
      {"NUL inside a line", std::string("ab\0cd\n", 6), {std::string("ab\0cd", 5)}},
      {"300 characters",
       std::string(255, 'a') + std::string(45, 'b') + "\n",
       {a255, std::string(45, 'b')},
       kLong},
      {"exactly 255 then LF", a255 + "\nX\n", {a255, "X"}},
      {"254 then CR LF", a254 + "\r\nX\n", {a254, "X"}},
      {"255 then CR LF", a255 + "\r\nX\n", {a255, "X"}},
      {"CR not before LF fills the line", a254 + "\rxy\n", {a254 + "\r", "xy"}, kLong},
      {"long comment keeps its tail", ";" + std::string(254, 'c') + "tail\n", {"tail"}, kLong},
      // Only a rest that is read as a line is reported.
      {"tail of a long line may be a comment", a255 + ";rest\n", {a255}},
      {"tail of blanks", a255 + "   \n", {a255}},
      {"one report per physical line",
       std::string(600, 'x') + "\n",
       {std::string(255, 'x'), std::string(255, 'x'), std::string(90, 'x')},
       kLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.inputs["song.mml"] = c.text;
    EXPECT_EQ(c.lines, deliver());
    EXPECT_EQ(c.messages, messages());
    // messages() leaves the text in place, so without this the next case would see this one's
    // report too.
    sink.text.clear();
  }
}

// The echo follows delivery: the comment, the blank line and the .INCLUDE line itself leave no
// trace, while the line from the included file appears between its neighbours.
TEST_F(ReaderTest, VerboseEchoesEveryDeliveredLine) {
  opt.verbose = true;
  fs.inputs["song.mml"] = "; note\nA b\n.INCLUDE \"inc\"\nC\n";
  fs.inputs["inc"] = "\nI\n";
  EXPECT_EQ((Lines{"A b", "I", "C"}), deliver());
  EXPECT_EQ("[A b]\n[I]\n[C]\n", messages());
}

TEST_F(ReaderTest, EndOfInput) {
  firstLine("x\n");
  EXPECT_EQ('x', r.NextInputChar());
  EXPECT_EQ(0, r.NextInputChar());
  EXPECT_EQ(0, r.NextInputChar());  // the end of a line reads 0 every time
  // Held across the next read, to show that the slot is independent of the line buffer and is
  // still emptied first once the input has ended.
  r.ReplaceInputChar('q');
  r.ReadNextLine();
  ASSERT_EQ(1, r.AtEOF());
  EXPECT_STREQ("", r.line());
  EXPECT_EQ(0, r.InputBufferNRead);
  EXPECT_EQ('q', r.NextInputChar());  // a held character comes out first
  EXPECT_EQ(-1, r.NextInputChar());
  EXPECT_EQ(-1, r.NextInputChar());
  EXPECT_EQ(0, r.GetIntValue());  // stops at the end of input instead of skipping it as blank
  EXPECT_EQ(-1, r.NextInputChar());
}

// When nothing can be delivered, the very first read already reports the end; an empty file, blank
// lines and comments all behave alike.
TEST_F(ReaderTest, EmptySourceEndsAtOnce) {
  for (const char* text : {"", "\n\n", "; only\n  ;a comment\n"}) {
    SCOPED_TRACE(text);
    firstLine(text);
    EXPECT_EQ(1, r.AtEOF());
  }
}

// Bytes from 0x80 up come out negative, so 0x80 reads as -128 and 0xFF as -1. A caller therefore
// can't tell a 0xFF byte from the end of input by the value alone; AtEOF makes the difference. The
// five bytes before the line feed are all counted, NUL included.
TEST_F(ReaderTest, CharactersAreSigned) {
  firstLine(std::string("a\x80\xff\0b\n", 6));
  EXPECT_EQ(5, r.InputBufferNRead);
  EXPECT_EQ('a', r.NextInputChar());
  EXPECT_EQ(-128, r.NextInputChar());
  EXPECT_EQ(-1, r.NextInputChar());  // 0xFF reads like the end of input
  EXPECT_EQ(0, r.NextInputChar());   // a NUL byte reads like the end of the line
  EXPECT_EQ('b', r.NextInputChar());
  EXPECT_EQ(0, r.NextInputChar());
  EXPECT_EQ(1, isWS(-1));
  EXPECT_EQ(1, isWS(-128));
  EXPECT_EQ(0, isWS(0));
}

// ReplaceInputChar returns what the slot holds after the call: -1 while it is empty, otherwise the
// held character, which may differ from the argument.
TEST_F(ReaderTest, PushbackHoldsOneCharacter) {
  firstLine("ab\n");
  EXPECT_EQ(-1, r.ReplaceInputChar(0));  // 0 is never stored
  EXPECT_EQ('a', r.NextInputChar());
  EXPECT_EQ('a', r.ReplaceInputChar('a'));
  EXPECT_EQ('a', r.ReplaceInputChar('z'));  // a held character is not overwritten
  EXPECT_EQ('a', r.NextInputChar());
  EXPECT_EQ('b', r.NextInputChar());
  r.ReplaceInputChar('b');
  r.ClearPushback();
  // The cleared 'b' is lost, not returned to the line, so the next read meets the end of the line.
  EXPECT_EQ(0, r.NextInputChar());
}

// Reading a line replaces the buffer but not the slot: the unread 'b' is gone, while the held 'a'
// comes out ahead of "cd".
TEST_F(ReaderTest, PushbackSurvivesTheNextLine) {
  firstLine("ab\n;skipped\ncd\n");
  EXPECT_EQ('a', r.NextInputChar());
  r.ReplaceInputChar('a');
  r.ReadNextLine();
  EXPECT_EQ("cd", current());
  EXPECT_EQ('a', r.NextInputChar());
  EXPECT_EQ('c', r.NextInputChar());
}

// Values beyond the int range are clamped to INT_MAX or INT_MIN, and the surplus digits are still
// consumed, as the ',' after the long number shows. A sign without a digit directly after it gives
// 0 and is used up: "- 5" leaves the blank as the next character.
TEST_F(ReaderTest, GetIntValue) {
  struct Case {
    std::string text;
    int value;
    int next;  // the character handed out after the number
  } cases[] = {
      {"  -12,", -12, ','},
      {"+7", 7, 0},
      {"x", 0, 'x'},
      {"- 5", 0, ' '},
      {"\t 42x", 42, 'x'},
      {"007", 7, 0},
      {"2147483647", INT_MAX, 0},
      {"2147483648", INT_MAX, 0},
      {"99999999999999999999999,", INT_MAX, ','},
      {"-2147483648", INT_MIN, 0},
      {"-2147483649", INT_MIN, 0},
      {"-99999999999999999999999", INT_MIN, 0},
      {std::string(1, '\xff') + "5", 0, '5'},  // 0xFF stops the blank skip, not given back
      {std::string(1, '\x80') + "5", 5, 0},    // other high bytes are blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    firstLine("#" + c.text + "\n");
    r.NextInputChar();  // '#': keeps leading blanks of the text on the line
    EXPECT_EQ(c.value, r.GetIntValue());
    EXPECT_EQ(c.next, r.NextInputChar());
  }
}

// The held '1' joins the '3' from the line to make 13. The blank ends that number and is skipped
// as leading white space by the second call.
TEST_F(ReaderTest, GetIntValueStartsWithTheHeldCharacter) {
  firstLine("3 4\n");
  r.ReplaceInputChar('1');
  EXPECT_EQ(13, r.GetIntValue());
  EXPECT_EQ(4, r.GetIntValue());
}

// Each directive stands between the lines A and B, so a refused include shows as A directly
// followed by B. A directive with an unknown name is different: it is warned about and still
// delivered as a line.
TEST_F(ReaderTest, IncludeForms) {
  fs.inputs["inc"] = "I\n";
  fs.inputs[" inc"] = "J\n";
  struct Case {
    std::string directive;
    Lines lines;
    std::string messages = "";
  } cases[] = {
      {".INCLUDE \"inc\"", {"A", "I", "B"}, ""},
      {"  .include\"inc\"", {"A", "I", "B"}, ""},
      {"\t.InClUdE \t \"inc\" anything after", {"A", "I", "B"}, ""},
      {".INCLUDE \" inc\"", {"A", "J", "B"}, ""},  // blanks inside the quotes are the name
      {".INCLUDE \"inc", {"A", "I", "B"}, "Missing Closing Quote\n"},
      {".INCLUDES \"inc\"", {"A", "B"}, "Missing \". Ignoring .include directive\n"},
      {".INCLUDE inc", {"A", "B"}, "Missing \". Ignoring .include directive\n"},
      {".INCLUDE", {"A", "B"}, "Missing \". Ignoring .include directive\n"},
      {".INCLUDE \"nope\"", {"A", "B"}, "Error Opening [nope]\nNote: No such file or directory\n"},
      {".INCLUDE \"\"", {"A", "B"}, "Error Opening []\nNote: No such file or directory\n"},
      {". INCLUDE \"inc\"", {"A", ". INCLUDE \"inc\"", "B"}, "Warning: Unknown Directive [.]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive);
    // Cleared before each case because messages() never empties the sink.
    sink.text.clear();
    fs.inputs["song.mml"] = "A\n" + c.directive + "\nB\n";
    EXPECT_EQ(c.lines, deliver());
    EXPECT_EQ(c.messages, messages());
  }
}

// inputName must already name the right file when a line is handed out. The empty file delivers
// nothing and reading goes on in inc; after the end the name is still that of the source.
TEST_F(ReaderTest, IncludeNamesTheFileBeingRead) {
  fs.inputs["song.mml"] = "A\n.INCLUDE \"inc\"\nB";
  fs.inputs["inc"] = "I1\n.INCLUDE \"empty\"\nI2";  // no final line feed
  fs.inputs["empty"] = "";
  ASSERT_TRUE(r.open("song.mml"));
  Lines seen;
  for (r.ReadNextLine(); !r.AtEOF(); r.ReadNextLine())
    seen.push_back(current() + "@" + r.inputName());
  EXPECT_EQ((Lines{"A@song.mml", "I1@inc", "I2@inc", "B@song.mml"}), seen);
  EXPECT_EQ("song.mml", r.inputName());
}

TEST_F(ReaderTest, IncludeAmongSkippedLinesKeepsEachFilesLineNumbers) {
  fs.inputs["song.mml"] = "; a\n\n  .INCLUDE \"inc\"\n;\r\n\t\nA\n";
  fs.inputs["inc"] = "\n; i\nI\n ; j\n";
  ASSERT_TRUE(r.open("song.mml"));
  Lines seen;
  for (r.ReadNextLine(); !r.AtEOF(); r.ReadNextLine())
    seen.push_back(current() + "@" + r.inputName() + ":" + std::to_string(r.point().line));
  EXPECT_EQ((Lines{"I@inc:3", "A@song.mml:6"}), seen);
}

TEST_F(ReaderTest, FifteenNestedIncludesWorkTheSixteenthIsRefused) {
  // f0 (the source) includes f1, which includes f2, ... up to f16.
  for (int k = 0; k <= 16; ++k) {
    std::string name = "f" + std::to_string(k);
    // Every file includes the next one between its L and E lines, so the E lines prove that each
    // suspended file is resumed.
    fs.inputs[name] = "L" + std::to_string(k) + "\n.INCLUDE \"f" + std::to_string(k + 1) + "\"\nE" +
                      std::to_string(k) + "\n";
  }
  Lines want;
  // f16 is refused, so the lines run L0 to L15 on the way in and E15 to E0 on the way out.
  for (int k = 0; k <= 15; ++k) want.push_back("L" + std::to_string(k));
  for (int k = 15; k >= 0; --k) want.push_back("E" + std::to_string(k));
  ASSERT_TRUE(r.open("f0"));
  Lines got;
  int deepest = 0;
  for (r.ReadNextLine(); !r.AtEOF(); r.ReadNextLine()) {
    got.push_back(current());
    deepest = std::max(deepest, r.depth());
  }
  EXPECT_EQ(want, got);
  // The source is at depth 0, so f15 is read with fifteen files suspended.
  EXPECT_EQ(Reader::kMaxSuspended, deepest);
  EXPECT_EQ("Include Stack Overflow\nIgnoring include file [f16]\n", messages());
}

// The source and fifteen nested copies make 16 S and then 16 X. Only the innermost copy is refused
// its include, hence the single report.
TEST_F(ReaderTest, SelfIncludeStopsAtTheDepthLimitAndEveryLevelResumes) {
  fs.inputs["song.mml"] = "S\n.INCLUDE \"song.mml\"\nX\n";
  Lines want(16, "S");
  want.insert(want.end(), 16, "X");
  EXPECT_EQ(want, deliver());
  EXPECT_EQ("Include Stack Overflow\nIgnoring include file [song.mml]\n", messages());
}

// Depth alone doesn't bound the work, so the number of includes per source is limited as well.
TEST_F(ReaderTest, IncludesPerSourceAreBounded) {
  // Three self-includes per level would mean 3^15 opens; the reader stops at its bound.
  fs.inputs["song.mml"] =
      ".INCLUDE \"song.mml\"\n.INCLUDE \"song.mml\"\n.INCLUDE \"song.mml\"\nc\n";
  Lines got = deliver();
  EXPECT_EQ(static_cast<std::size_t>(Reader::kMaxIncludes), r.included().size());
  // Each opened copy delivers one "c", and the source adds its own: 4096 + 1 lines.
  EXPECT_EQ(static_cast<std::size_t>(Reader::kMaxIncludes) + 1, got.size());
  // Searched for, not compared whole, because other messages about refused includes may stand
  // around it.
  EXPECT_NE(std::string::npos, messages().find("Error: Too Many Includes (4096)\n"));
  EXPECT_GT(r.includeFailures(), 0);
}

TEST_F(ReaderTest, ResumesWithTheRestOfACutIncludeLine) {
  std::string directive = ".INCLUDE \"inc\"";
  // The directive has 14 characters, so 241 blanks fill the 255 of one piece and "TAIL" becomes
  // the rest of the same physical line. That rest must survive the reading of inc.
  directive += std::string(255 - directive.size(), ' ');
  fs.inputs["song.mml"] = directive + "TAIL\nB\n";
  fs.inputs["inc"] = "I\n";
  EXPECT_EQ((Lines{"I", "TAIL", "B"}), deliver());
}

// The name is tried as written first, so both.mml comes from the current directory although songs/
// has one too. Only then is it looked for beside the including file, which also serves deeper.mml,
// included from songs/inst.mml.
TEST_F(ReaderTest, IncludeFallsBackBesideTheIncludingFile) {
  fs.inputs["songs/main.mml"] = ".INCLUDE \"inst.mml\"\n.INCLUDE \"both.mml\"\n.INCLUDE \"none\"\n";
  fs.inputs["songs/inst.mml"] = "beside\n.INCLUDE \"deeper.mml\"\n";
  fs.inputs["songs/deeper.mml"] = "deeper\n";
  fs.inputs["songs/both.mml"] = "beside too\n";
  fs.inputs["both.mml"] = "current directory\n";
  EXPECT_EQ((Lines{"beside", "deeper", "current directory"}), deliver("songs/main.mml"));
  // The name as written.
  EXPECT_EQ("Error Opening [none]\nNote: No such file or directory\n", messages());
}

}  // namespace
}  // namespace sonabrix::reader
