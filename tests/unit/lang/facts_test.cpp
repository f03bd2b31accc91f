// What the editor shows of a small song whose instruments and a macro stand
// in an included file: hovers, definitions, references, symbols,
// completions and hints.
#include "lang/facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonabrix::lang {
namespace {

const char* const kParts =
    ".WAVE 0 square\n"                                    // 1
    " 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31\n"  // 2
    ".ENVELOPE\n"                                         // 3
    ".ADSR 0 pluck\n"                                     // 4
    " L31 D2,-1\n"                                        // 5
    ".PERC 0 kit\n"                                       // 6
    "C: T300 E0 W0\n";                                    // 7

const char* const kSong =
    ".INCLUDE \"parts.mml\"\n"  // 1
    ".TRACK 0 Tune\n"           // 2
    ".CHANNEL 0\n"              // 3
    "riff=o5 c8 e8\n"           // 4
    ".CHANNEL 1 Lead\n"         // 5
    "top:\n"                    // 6
    "@0 @E0 (riff) c4 > d2\n"   // 7
    "/top/\n"                   // 8
    ".CHANNEL 5 Beat\n"         // 9
    "@M2 c4 c4\n";              // 10

struct Song {
  MemoryFileSystem fs;
  CompileResult r;
  Song() {
    fs.inputs["parts.mml"] = kParts;
    fs.inputs["song.mml"] = kSong;
    r = front::Compile("song.mml", fs);
  }
  std::string hover(std::int64_t line, std::int64_t column, HoverOptions o = {}) const {
    return HoverAt(r, {0, line, column}, o).text;
  }
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Facts, Hovers) {
  const Song s;
  struct Row {
    std::int64_t line, column;
    std::vector<std::string> shows;
  } rows[] = {
      // A note: its pitch, octave, divider, length and bytes; after the macro's o5.
      {7, 15, {"note C", "octave 5", "Frequency divider 214", "48 ticks", "quarter", "`$10 $30`"}},
      {7, 20, {"note D", "octave 6", "96 ticks", "`$30 $60`"}},
      // A command: its name, sentence, bytes, and the instrument it chooses.
      {7, 2, {"**waveform**", "Selects waveform", "`$E5 $00`", "waveform square", "31 31"}},
      {7, 5, {"**envelope**", "`$E6 $00`", "volume envelope pluck", "L31 D2,-1"}},
      // A call: the macro's line; a jump: the label's.
      {7, 9, {"**call**", "LOW(riff) HIGH(riff)", "riff=o5 c8 e8"}},
      {8, 1, {"**jump**", "label top", "top:"}},
      // A drum, through the drum mode of its channel.
      {10, 5, {"drum C", "T300 E0 W0"}},
      // A channel header: its length.
      {5, 12, {"channel Lead", "192 ticks, 1 bar; loops over the last 192 ticks"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.line) + ":" + std::to_string(row.column));
    const std::string text = s.hover(row.line, row.column);
    for (const std::string& part : row.shows)
      EXPECT_TRUE(has(text, part)) << part << " in\n" << text;
  }
  EXPECT_EQ(s.hover(6, 5), "");  // past the label's name
  // A waveform drawn where the client shows images, never in plain text.
  EXPECT_TRUE(has(s.hover(7, 1, {true, true}), "](data:image/svg+xml;base64,"));
  const std::string plain = s.hover(7, 1, {false, false});
  EXPECT_FALSE(has(plain, "**"));
  EXPECT_FALSE(has(plain, "```"));
}

TEST(Facts, DefinitionsAndReferencesAcrossFiles) {
  const Song s;
  struct Row {
    std::int64_t line, column;
    int file;
    std::int64_t toLine, toColumn;
  } rows[] = {
      {7, 10, 0, 4, 1},  // (riff)
      {8, 2, 0, 6, 1},   // /top/
      {7, 1, 1, 1, 9},   // @0: square in the included file
      {7, 5, 1, 4, 9},   // @E0: pluck
      {10, 5, 1, 7, 1},  // a drum note: its drum line
      {1, 12, 1, 1, 1},  // the include: the file
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.line) + ":" + std::to_string(row.column));
    const std::vector<Span> found = DefinitionOf(s.r, {0, row.line, row.column});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, row.file);
    EXPECT_EQ(found[0].line, row.toLine);
    EXPECT_EQ(found[0].column, row.toColumn);
  }
  // From the definition in the included file: the two uses of pluck (@E0 and the drum's E0).
  const std::vector<Span> uses = ReferencesTo(s.r, {1, 4, 10}, false);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].file, 1);
  EXPECT_EQ(uses[0].line, 7);
  EXPECT_EQ(uses[1].file, 0);
  EXPECT_EQ(uses[1].line, 7);
  EXPECT_EQ(ReferencesTo(s.r, {0, 4, 2}, true).size(), 2u);  // riff and its call
  EXPECT_TRUE(DefinitionOf(s.r, {0, 7, 14}).empty());        // a blank
}

TEST(Facts, SymbolsOfEachFile) {
  const Song s;
  const SymbolTree song = SymbolsOf(s.r, 0);
  std::vector<std::string> roots;
  for (int n : song.roots) roots.push_back(s.r.symbols[song.nodes[n].symbol].name);
  EXPECT_EQ(roots, (std::vector<std::string>{"parts.mml", "Tune"}));
  const SymbolNode& tune = song.nodes[song.roots[1]];
  std::vector<std::string> children;
  for (int n : tune.children) children.push_back(s.r.symbols[song.nodes[n].symbol].name);
  EXPECT_EQ(children, (std::vector<std::string>{"Channel000", "riff", "Lead", "Beat"}));
  const SymbolTree parts = SymbolsOf(s.r, 1);
  EXPECT_EQ(parts.roots.size(), 3u);  // square, pluck, kit (with its drum)
  const std::vector<FoundSymbol> found = FindSymbols({&s.r, &s.r}, "LE");
  ASSERT_EQ(found.size(), 1u);  // Lead, once
  EXPECT_EQ(s.r.symbols[found[0].symbol].name, "Lead");
}

TEST(Facts, Completions) {
  Song s;
  // Each line typed so far, with the end of the line as the place.
  struct Row {
    const char* typed;
    std::vector<std::string> inserts;  // the first items offered
    std::int64_t replaced;             // characters the item replaces
  } rows[] = {
      {"@", {"0"}, 0},
      {"@E", {"0"}, 0},
      {"c4 (r", {"riff)"}, 1},
      {"/t", {"top/"}, 1},
      {"^M", {"^ME", "^MD", "^MC"}, 2},
      {"c4 ", {"^D", "o"}, 0},
      {"c4 ; (", {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    s.r.texts[0] = std::string(kSong) + row.typed + "\n";
    const auto line = static_cast<std::int64_t>(11);
    const Completions c =
        CompletionsAt(s.r, {0, line, static_cast<std::int64_t>(std::string(row.typed).size()) + 1});
    ASSERT_GE(c.items.size(), row.inserts.size());
    for (std::size_t k = 0; k < row.inserts.size(); ++k)
      EXPECT_EQ(c.items[k].insert, row.inserts[k]);
    if (row.inserts.empty()) {
      EXPECT_TRUE(c.items.empty());
    }
    if (!c.items.empty()) {
      EXPECT_EQ(c.items[0].replace.length, row.replaced);
    }
  }
  // After @ the instruments show their number and name.
  s.r.texts[0] = std::string(kSong) + "@\n";
  EXPECT_EQ(CompletionsAt(s.r, {0, 11, 2}).items[0].label, "0 square");
}

TEST(Facts, HintsAtChannelHeaders) {
  const Song s;
  const std::vector<InlayHint> hints = HintsOf(s.r, 0);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0].at.line, 5);
  EXPECT_EQ(hints[0].at.column, 16);  // after ".CHANNEL 1 Lead"
  EXPECT_TRUE(has(hints[0].text, "192 ticks, 1 bar")) << hints[0].text;
  EXPECT_TRUE(has(hints[0].text, "loops")) << hints[0].text;
  EXPECT_TRUE(has(hints[1].text, "96 ticks")) << hints[1].text;
}

}  // namespace
}  // namespace sonabrix::lang
