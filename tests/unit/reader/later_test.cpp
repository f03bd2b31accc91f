// What a later line defines, read as the section pass would read it.
#include "reader/later.h"

#include <gtest/gtest.h>

namespace sonabrix::reader {
namespace {

TEST(DefinitionOf, MacroLinesAndNamedHeaders) {
  struct Row {
    const char* line;
    bool defines;
    Defines kind = Defines::Macro;
    const char* name = "";
  };
  const Row rows[] = {
      {"riff=c d e", true, Defines::Macro, "riff"},
      {"  riff=c", true, Defines::Macro, "riff"},
      {"riff = c", false},       // refused as a macro line
      {"riff=c ; x: y", false},  // a colon makes it a label line
      {"=c", false},
      {".WAVE 3 flute", true, Defines::Wave, "flute"},
      {".wave flute 3", true, Defines::Wave, "flute"},
      {"\t.ADSR 0 pluck", true, Defines::Adsr, "pluck"},
      {".MODULATION vib", true, Defines::Mod, "ULATION"},  // the keyword's first letters
      {".PITCH 1 drop", true, Defines::Pitch, "drop"},
      {".WAVE 3", false},  // a default name is no name written
      {".TRACK 0 riff", false},
      {"c d e", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto found = DefinitionOf(row.line);
    ASSERT_EQ(found.has_value(), row.defines);
    if (!found) continue;
    EXPECT_EQ(found->first, row.kind);
    EXPECT_EQ(found->second, row.name);
  }
}

TEST(LaterDefinitions, TheFirstLineAfterThePlace) {
  MemoryFileSystem fs;
  fs.inputs["a.mml"] = "riff=c\nx\n.WAVE flute\nriff=d\n";
  LaterDefinitions later(fs);
  EXPECT_EQ(later.find(Defines::Macro, "a.mml", 0, "riff"), 1);
  EXPECT_EQ(later.find(Defines::Macro, "a.mml", 1, "riff"), 4);
  EXPECT_EQ(later.find(Defines::Macro, "a.mml", 4, "riff"), std::nullopt);
  EXPECT_EQ(later.find(Defines::Wave, "a.mml", 2, "flute"), 3);
  EXPECT_EQ(later.find(Defines::Adsr, "a.mml", 0, "flute"), std::nullopt);
  EXPECT_EQ(later.find(Defines::Macro, "gone.mml", 0, "riff"), std::nullopt);
}

}  // namespace
}  // namespace sonabrix::reader
