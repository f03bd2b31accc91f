// The first page's name from the source name.
#include "front/file_names.h"

#include <gtest/gtest.h>

namespace sonabrix::front {
namespace {

TEST(OutputFileName, ReplacesTheExtensionOfTheLastComponent) {
  struct Case {
    const char* source;
    const char* page;
  } cases[] = {
      {"song.mml", "song.asm"},
      {"song", "song.asm"},
      {"a.b.mml", "a.b.asm"},
      {"song.", "song.asm"},
      {"music.new/song", "music.new/song.asm"},
      {"music.new/song.mml", "music.new/song.asm"},
      {"./song", "./song.asm"},
      {"../song", "../song.asm"},
      {"../x/.hidden", "../x/.hidden.asm"},
      {".mml", ".mml.asm"},
      {"..", "..asm"},
      {"dir/", "dir/.asm"},
      {"song.asm", "song.asm"},  // refused by the per-file run: it is the source
      {"-vx", "-vx.asm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.page, OutputFileName(c.source));
  }
}

}  // namespace
}  // namespace sonabrix::front
