// The compile as a function: messages with their ranges, symbols and their
// references across included files, every command's bytes, and never a file
// written.
#include "front/compile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonabrix::front {
namespace {

// Wave empty has no data line under it and so ends up with number -1, while square, declared as 1,
// gets number 0. Adding or removing a line here shifts the lines the symbol rows expect.
const char* const kInstruments =
    ".WAVE 0 empty\n"
    ".WAVE 1 square\n"
    " 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31\n"
    ".ENVELOPE\n"
    ".ADSR 0 pluck\n"
    " L31 D2,-1\n";

const char* const kSong =
    ".INCLUDE \"inst.mml\"\n"
    ".TRACK 0 Tune\n"
    ".CHANNEL 0\n"
    "riff=o5 c8 e8\n"
    ".CHANNEL 1 Lead\n"
    "top:\n"
    "@0 @E0 v40 (riff) c4 > d\n"
    "/top/\n";

// Compiles the two sources anew for each test. The pointers its lookups return point into result,
// so they hold only while the fixture lives and its vectors stay unchanged.
struct Fixture {
  MemoryFileSystem fs;
  CompileResult result;
  Fixture() {
    fs.inputs["inst.mml"] = kInstruments;
    fs.inputs["song.mml"] = kSong;
    result = Compile("song.mml", fs);
  }
  const Symbol* symbol(SymbolKind kind, const std::string& name) const {
    for (const Symbol& s : result.symbols)
      if (s.kind == kind && s.name == name) return &s;
    return nullptr;
  }
  // Turns a pointer from symbol() into the position that parent and Reference::symbol hold. It
  // must not be null, since the subtraction only means something inside result.symbols.
  int index(const Symbol* s) const { return static_cast<int>(s - result.symbols.data()); }
  // The text a span covers.
  std::string text(const Span& at) const {
    const std::string& all = result.texts[static_cast<std::size_t>(at.file)];
    std::size_t begin = 0;
    for (std::int64_t line = 1; line < at.line; ++line) begin = all.find('\n', begin) + 1;
    return all.substr(begin + static_cast<std::size_t>(at.column - 1),
                      static_cast<std::size_t>(at.length));
  }
  // Looks only at file 0, the song itself; a command at the same position in the include is passed
  // over.
  const Command* commandAt(std::int64_t line, std::int64_t column) const {
    for (const Command& c : result.commands)
      if (c.at.file == 0 && c.at.line == line && c.at.column == column) return &c;
    return nullptr;
  }
};

TEST(Compile, WritesNothingAndKeepsTheTexts) {
  Fixture f;
  // An out-of-range volume is an error message, yet the song still counts as compiled.
  EXPECT_TRUE(f.result.compiled);
  EXPECT_TRUE(f.fs.outputs.empty());
  EXPECT_EQ(f.fs.pending, 0);
  ASSERT_EQ(f.result.files, (std::vector<std::string>{"song.mml", "inst.mml"}));
  EXPECT_EQ(f.result.texts[1], kInstruments);
}

TEST(Compile, MessagesWithTheirRanges) {
  Fixture f;
  ASSERT_EQ(f.result.diagnostics.size(), 1u);
  const Diagnostic& d = f.result.diagnostics[0];
  EXPECT_EQ(d.level, Level::Error);
  EXPECT_EQ(d.text, "Error: Volume 40: Out Of Range [0-31]");
  EXPECT_EQ(d.at.line, 7);
  EXPECT_EQ(f.text(d.at), "v40");
}

TEST(Compile, SymbolsAcrossIncludes) {
  Fixture f;
  struct Row {
    SymbolKind kind;
    const char* name;
    int file;
    std::int64_t line;
    // The number is -1 for the macro, the label and the wave without data. For the include it is
    // 1, the place of inst.mml in files.
    int number;
  } rows[] = {
      {SymbolKind::Track, "Tune", 0, 2, 0},     {SymbolKind::Channel, "Lead", 0, 5, 1},
      {SymbolKind::Macro, "riff", 0, 4, -1},    {SymbolKind::Label, "top", 0, 6, -1},
      {SymbolKind::Wave, "empty", 1, 1, -1},    {SymbolKind::Wave, "square", 1, 2, 0},
      {SymbolKind::Envelope, "pluck", 1, 5, 0}, {SymbolKind::Include, "inst.mml", 0, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Symbol* s = f.symbol(row.kind, row.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->at.file, row.file);
    EXPECT_EQ(s->at.line, row.line);
    EXPECT_EQ(f.text(s->at), row.name);
    EXPECT_EQ(s->number, row.number);
  }
  // The loop above has already asserted that these symbols exist, so they are used without a
  // check. Parents form a chain of indices: top lies in Lead, and Lead in Tune.
  EXPECT_EQ(f.symbol(SymbolKind::Channel, "Lead")->parent,
            f.index(f.symbol(SymbolKind::Track, "Tune")));
  EXPECT_EQ(f.symbol(SymbolKind::Label, "top")->parent,
            f.index(f.symbol(SymbolKind::Channel, "Lead")));
}

TEST(Compile, ReferencesToTheirDefinitions) {
  Fixture f;
  struct Row {
    SymbolKind kind;
    const char* name;
    std::int64_t line;
    const char* written;  // the text of the reference
  } rows[] = {
      {SymbolKind::Macro, "riff", 7, "riff"},
      {SymbolKind::Label, "top", 8, "top"},
      {SymbolKind::Wave, "square", 7, "@0"},
      {SymbolKind::Envelope, "pluck", 7, "@E0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The wave written @0 must lead to square, which was declared as .WAVE 1, because references
    // go by the assigned number.
    const int target = f.index(f.symbol(row.kind, row.name));
    int found = 0;
    for (const Reference& r : f.result.references) {
      if (r.symbol != target) continue;
      ++found;
      EXPECT_EQ(r.at.line, row.line);
      EXPECT_EQ(f.text(r.at), row.written);
    }
    EXPECT_EQ(found, 1);
  }
}

TEST(Compile, CommandsWithTheirBytesAndNotes) {
  Fixture f;
  const Command* call = f.commandAt(7, 12);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(f.text(call->at), "(riff)");
  // The call's bytes start at call->first in the shared bytes vector. The called name is not read
  // from them but from targets, through call->target.
  ASSERT_EQ(call->count, 3u);
  EXPECT_EQ(f.result.bytes[call->first], 0xF0);
  EXPECT_EQ(f.result.bytes[call->first + 1], kLowOf);
  EXPECT_EQ(f.result.targets[static_cast<std::size_t>(call->target)], "riff");
  // The macro leaves octave 5 behind: c4 plays in it, d after the > in 6.
  struct Row {
    std::int64_t column;
    const char* written;
    int code, ticks, octave;
  } notes[] = {{19, "c4", 1, 48, 5}, {24, "d", 3, 48, 6}};
  for (const Row& row : notes) {
    const Command* c = f.commandAt(7, row.column);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(f.text(c->at), row.written);
    // A negative index would become a huge one in the cast below, so the test stops here first.
    ASSERT_GE(c->note, 0);
    const Note& n = f.result.notes[static_cast<std::size_t>(c->note)];
    EXPECT_EQ(n.code, row.code);
    EXPECT_EQ(n.ticks, row.ticks);
    EXPECT_EQ(n.octave, row.octave);
    EXPECT_TRUE(n.played);
  }
  // Channel 0 holds only the macro's definition, and one length is expected, that of Lead. The
  // macro's two eighths count where it is called: 24 + 24, then 48 each for c4 and d, 144 in all.
  // The jump /top/ makes it loop.
  ASSERT_EQ(f.result.lengths.size(), 1u);
  EXPECT_TRUE(f.result.lengths[0].loops);
  EXPECT_EQ(f.result.lengths[0].ticks, 24 + 24 + 48 + 48);
}

TEST(Compile, SourcesThatDoNotCompile) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* message;  // one of the messages
    bool compiled;
  } cases[] = {
      {"missing source", {}, "Error Opening song.mml", false},
      {"includes itself",
       {{"song.mml", ".TRACK\n.INCLUDE \"song.mml\"\n"}},
       "Include Stack Overflow",
       false},
      {"missing include",
       {{"song.mml", ".TRACK\n.INCLUDE \"none.mml\"\n"}},
       "Error Opening [none.mml]",
       false},
      {"empty", {{"song.mml", "; nothing\n"}}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.inputs = c.files;
    const CompileResult r = Compile("song.mml", fs);
    EXPECT_EQ(r.compiled, c.compiled);
    EXPECT_TRUE(fs.outputs.empty());
    // A case without a message passes this part from the start; it does not require that there are
    // no diagnostics.
    bool found = c.message == nullptr;
    for (const Diagnostic& d : r.diagnostics) found = found || d.text == c.message;
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace sonabrix::front
