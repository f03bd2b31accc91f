// Output files on disk: whatever a file held before, once closed it holds
// exactly what was written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Rewrite {
  const char* what;
  bool existed;
  std::string before;
  std::string written;
  bool closeExplicitly;  // else the file is released without close()
};

TEST(DiskOutput, HoldsExactlyWhatWasWritten) {
  char pattern[] = "/tmp/sonabrix-files-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const Rewrite cases[] = {
      {"shorter over longer", true, std::string(100000, 'x'), "short\n", true},
      {"longer over shorter", true, "old\n", std::string(70000, 'y'), true},
      {"equal length", true, "abcdef", "ghijkl", true},
      {"nothing over something", true, "old content\n", "", true},
      {"new file", false, "", "fresh\n", true},
      {"released without close", true, std::string(5000, 'z'), "cut\n", false},
  };
  sonabrix::DiskFileSystem disk;
  int k = 0;
  for (const Rewrite& c : cases) {
    const fs::path file = dir / ("out" + std::to_string(k++) + ".asm");
    if (c.existed) std::ofstream(file, std::ios::binary) << c.before;
    auto out = disk.openWrite(file.string());
    ASSERT_TRUE(out) << c.what;
    // Written in two parts, as the page buffer is flushed.
    std::size_t half = c.written.size() / 2;
    EXPECT_TRUE(out->write(c.written.data(), half)) << c.what;
    EXPECT_TRUE(out->write(c.written.data() + half, c.written.size() - half)) << c.what;
    if (c.closeExplicitly) {
      EXPECT_TRUE(out->close()) << c.what;
    }
    out.reset();
    EXPECT_EQ(slurp(file), c.written) << c.what;
  }
  // The same name written twice in a run, like sngInit.c for two songs.
  const fs::path twice = dir / "sngInit.c";
  for (const std::string& text : {std::string(3000, 'a'), std::string("b\n")}) {
    auto out = disk.openWrite(twice.string());
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write(text.data(), text.size()));
    EXPECT_TRUE(out->close());
    EXPECT_EQ(slurp(twice), text);
  }
  // Rewritten with nothing, an empty file is still marked as changed.
  const fs::path empty = dir / "empty.asm";
  std::ofstream(empty).close();
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(empty, old);
  auto out = disk.openWrite(empty.string());
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->close());
  EXPECT_GT(fs::last_write_time(empty), old + std::chrono::hours(23));
  fs::remove_all(dir);
}

}  // namespace
