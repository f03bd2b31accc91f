// --roll through the whole program, with files in memory: where the picture
// goes, what it shows of the notes, channels and loops, and its size.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/support.h"

namespace sonabrix {
namespace {

struct RollRun : test::ProgramRun {
  using ProgramRun::ProgramRun;
  const std::string& svg() { return file("song.svg"); }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The value of the root element's attribute (width, height).
int rootSize(const std::string& svg, const std::string& attribute) {
  std::smatch m;
  if (!std::regex_search(svg, m, std::regex("<svg [^>]*" + attribute + "=\"([0-9]+)\""))) return -1;
  return std::stoi(m[1]);
}

// The width of the pitch rows of row n of the picture.
int rowWidth(const std::string& svg, int n) {
  std::smatch m;
  const std::regex pitch("id=\"pitch-" + std::to_string(n) +
                         "\" x=\"[0-9]+\" y=\"[0-9]+\" width=\"([0-9]+)\"");
  return std::regex_search(svg, m, pitch) ? std::stoi(m[1]) : -1;
}

const char* kTwoTracks =
    ".TRACK 0 First\n"
    ".CHANNEL 1 Lead\n"
    "t120 o4 a4 r4 b4\n"
    ".CHANNEL 2 Bass\n"
    "o2 c1\n"
    ".TRACK 1 Second\n"
    ".CHANNEL 1 Solo\n"
    "v31 o5 c2\n";

TEST(Roll, IsWrittenBesideTheFirstPageFromThePreviewsRun) {
  RollRun plain(kTwoTracks), alone(kTwoTracks), withWav(kTwoTracks);
  plain.go({"-s", "song.mml"});
  alone.go({"-s", "--roll", "song.mml"});
  withWav.go({"-s", "--wav", "--roll", "song.mml"});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.out, plain.out);
  EXPECT_FALSE(alone.has("song.wav"));
  EXPECT_TRUE(withWav.has("song.wav"));
  const std::string& svg = alone.svg();
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_TRUE(contains(svg, "song.mml \xC2\xB7 track 0 First \xC2\xB7 0:02.00 \xC2\xB7 tempo 120"));
  // The run that renders the WAV draws the same picture as a run without sound.
  EXPECT_EQ(withWav.svg(), svg);
  // Nothing that would load or run anything.
  for (const char* outside : {"<script", "href", "<image", "url(", "<foreignObject", "<style"})
    EXPECT_FALSE(contains(svg, outside)) << outside;
}

TEST(Roll, OptionsApplyToTheFilesAfterThemAndTheTrackIsThePreviews) {
  RollRun r(kTwoTracks);
  r.fs.inputs["other.mml"] = kTwoTracks;
  r.go({"-s", "song.mml", "--roll", "--wav-track=1", "other.mml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.has("song.svg"));
  const std::string& other = r.fs.outputs["other.svg"];
  EXPECT_TRUE(contains(other, "other.mml \xC2\xB7 track 1 Second \xC2\xB7 0:01.00"));
  EXPECT_TRUE(contains(other, "<title>1 Solo: C5, volume 31, q8, at 0:00.00</title>"));
  // With -h=NAME the labels carry the prefix; the names shown do not.
  RollRun prefixed(kTwoTracks);
  prefixed.go({"-s", "-h=tune", "--roll", "song.mml"});
  EXPECT_TRUE(contains(prefixed.svg(), "track 0 First"));
  EXPECT_TRUE(contains(prefixed.svg(), ">1 Lead</text>"));
}

TEST(Roll, Failures) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    const char* fault;  // unwritable or full
    std::string messages;
  };
  const std::string undefined;
  const Case cases[] = {
      {"cannot be made",
       {"-s", "--roll", "song.mml"},
       "unwritable",
       "Error Opening Output [song.svg]\nNote: Permission denied\nError Processing file "
       "song.mml\n"},
      {"cannot be written",
       {"-s", "--roll", "song.mml"},
       "full",
       "Error Writing Output [song.svg]\nNote: No space left on device\n"
       "Error Processing file song.mml\n"},
      {"no such track",
       {"-s", "--roll", "--wav-track=2", "song.mml"},
       "",
       "Preview: No Track 2\nError Processing file song.mml\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RollRun r(kTwoTracks);
    if (std::string(c.fault) == "unwritable") r.fs.unwritable["song.svg"] = true;
    if (std::string(c.fault) == "full") r.fs.full["song.svg"] = true;
    r.go(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.messages);
    EXPECT_FALSE(r.has("song.svg"));
    EXPECT_FALSE(r.has("song.asm"));  // a file that fails puts none of its outputs in place
  }
  // The picture never replaces the source.
  RollRun source(kTwoTracks, "song.svg");
  source.go({"-s", "--roll", "song.svg"});
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(
      source.out,
      "Error: Output [song.svg] Would Overwrite The Source\nError Processing file song.svg\n");
  // A song that failed to compile, or that printed a warning under --werror, gets none.
  RollRun bad("stray line\n.TRACK 0 T\n.CHANNEL 1 A\nc4\n");
  bad.go({"-s", "--roll", "song.mml"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(bad.has("song.svg"));
  RollRun warned(".TRACK 0 T\n.CHANNEL 1 A\n@E3 c4\n");
  warned.go({"-s", "--werror", "--roll", "song.mml"});
  EXPECT_EQ(warned.status, 1);
  EXPECT_FALSE(warned.has("song.svg"));
}

TEST(Roll, NamesAreTextWhateverTheirBytes) {
  const std::string name = "a&b<\xff\x01\xC3\xA9>.mml";
  RollRun r(kTwoTracks, name);
  // With -h: no set-up file, which could not name such a page.
  r.go({"-s", "-h", "--roll", name});
  EXPECT_EQ(r.status, 0);
  const std::string& svg = r.fs.outputs["a&b<\xff\x01\xC3\xA9>.svg"];
  EXPECT_TRUE(contains(svg, "<title>a&amp;b&lt;??\xC3\xA9&gt;.mml \xC2\xB7 track 0"))
      << svg.substr(0, 400);
}

TEST(Roll, ShowsEachSoundedChannelsNotesDrumsAndNoise) {
  const std::string song =
      ".PERC 0 kit\nC: T300\nD: N12\n"
      ".TRACK 0 T\n"
      ".CHANNEL 1 Lead\nt120 v31 o4 a4 v15 q4 b4\n"
      ".CHANNEL 3 Quiet\no5 c1\n"
      ".CHANNEL 5 Hats\n@M1 v31 o5 c8 r8 o6 c8\n"
      ".CHANNEL 6 Kit\n@M2 v31 c4 d4 c4\n";
  RollRun r(song);
  r.go({"-s", "--roll", "--wav-channels=1,5,6", "song.mml"});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string& svg = r.svg();
  EXPECT_TRUE(contains(svg, "<title>1 Lead: A4, volume 31, q8, at 0:00.00</title>"));
  EXPECT_TRUE(contains(svg, "<title>1 Lead: B4, volume 15, q4, at 0:00.50</title>"));
  // Channel 3 is not sounded: it is listed, and its notes are left out.
  EXPECT_TRUE(contains(svg, ">3 Quiet \xC2\xB7 muted \xC2\xB7 ends at 0:02.00</text>"));
  EXPECT_FALSE(contains(svg, "<title>3 Quiet:"));
  // Drums and noise have lanes of their own, one per drum and per noise note.
  for (const char* lane : {">6 drum C</text>", ">6 drum D</text>", ">5 noise C5</text>",
                           ">5 noise C6</text>", "<title>6 Kit: drum D, volume 31, q8, at 0:00.50",
                           "<title>5 Hats: noise C6, volume 31, q8, at 0:00.50"})
    EXPECT_TRUE(contains(svg, lane)) << lane;
  EXPECT_FALSE(contains(svg, ">6 drum E</text>"));
  // A drum hit is a short mark, whatever its length.
  EXPECT_TRUE(contains(svg, "width=\"3.00\" height=\"6\"><title>6 Kit: drum D"));
  // The pitch rows are the octave the sounded notes use, each row named.
  EXPECT_TRUE(contains(svg, "<title>C4</title>"));
  EXPECT_TRUE(contains(svg, "<title>B4</title>"));
  EXPECT_FALSE(contains(svg, "<title>C5</title>"));
  EXPECT_FALSE(contains(svg, "<title>B3</title>"));
}

TEST(Roll, MarksLoopsAndEndsAndCutsNotesWhereThePreviewStops) {
  // Channel 1 loops from its second bar; channel 2 ends after one bar.
  const std::string song =
      ".TRACK 0 T\n.CHANNEL 1 A\nt120 v31 o4 c1\nagain:\nd1 e1 /again/\n.CHANNEL 2 B\no3 c1\n";
  RollRun r(song);
  r.go({"-s", "--roll", "song.mml"});
  const std::string& svg = r.svg();
  EXPECT_TRUE(contains(svg, ">1 A \xC2\xB7 loop 0:02.00 to 0:06.00</text>"));
  EXPECT_TRUE(contains(svg, ">2 B \xC2\xB7 ends at 0:02.00</text>"));
  // The first pass, the loop played again after it, and lines where the loop begins and jumps back.
  EXPECT_TRUE(contains(svg, "id=\"course-1-1\" x=\"88.00\" y=\"99\" width=\"384.00\""));
  EXPECT_TRUE(contains(svg, "id=\"course-1-2\" x=\"88.00\" y=\"107\" width=\"128.00\""));
  EXPECT_TRUE(contains(svg, "<line x1=\"216.50\""));
  EXPECT_TRUE(contains(svg, "<line x1=\"472.50\""));
  // The preview stops in the middle of a whole note: the roll draws it to there.
  RollRun cut(song);
  cut.go({"-s", "--roll", "--wav-seconds=1", "song.mml"});
  EXPECT_TRUE(contains(cut.svg(), " \xC2\xB7 0:01.00 \xC2\xB7 "));
  EXPECT_TRUE(contains(cut.svg(), "width=\"64.00\" height=\"5\"><title>1 A: C4"));
  EXPECT_FALSE(contains(cut.svg(), "ends at"));
}

TEST(Roll, LongSongsAreSplitIntoRowsAtBarLinesAndStayWithinWhatBrowsersShow) {
  // Bars of 4 s: a row holds 254 s, so the first row ends at the bar line at 252 s.
  const std::string song = ".TRACK 0 T\n.CHANNEL 1 A\nt60 o4 [100 c1 d1 ]\n";
  RollRun r(song);
  r.go({"-s", "--roll", "--wav-seconds=600", "song.mml"});
  const std::string& svg = r.svg();
  EXPECT_EQ(rowWidth(svg, 1), 252 * 64);
  EXPECT_EQ(rowWidth(svg, 2), 252 * 64);
  EXPECT_EQ(rowWidth(svg, 3), 96 * 64);
  EXPECT_EQ(rowWidth(svg, 4), -1);
  EXPECT_EQ(rootSize(svg, "width"), 88 + 252 * 64 + 16);
  // A note across the end of a row goes on at the start of the next.
  RollRun across(".TRACK 0 T\n.CHANNEL 1 A\nt60 v31 o4 r2 [100 c1 ]\n");
  across.go({"-s", "--roll", "--wav-seconds=300", "song.mml"});
  EXPECT_TRUE(contains(across.svg(), "x=\"16088.00\" y=\"162\" width=\"128.00\" height=\"5\">"));
  EXPECT_TRUE(contains(across.svg(), "x=\"88.00\" y=\"310\" width=\"128.00\" height=\"5\">"));
  // Hours of music are drawn smaller instead, within 16384 pixels a side
  // (over all seven octaves, so that each row is as tall as it gets).
  RollRun hours(".TRACK 0 T\n.CHANNEL 1 A\nt60 [255 [12 o1 c1 o7 b1 ] ]\n");
  hours.go({"-s", "--roll", "--wav-seconds=7500", "song.mml"});
  EXPECT_EQ(hours.status, 0);
  EXPECT_LE(rootSize(hours.svg(), "width"), 16384);
  EXPECT_LE(rootSize(hours.svg(), "height"), 16384);
  EXPECT_GT(rootSize(hours.svg(), "height"), 16384 - 600);
}

}  // namespace
}  // namespace sonabrix
