// The reader streams its source: compiling a 100 MiB source takes no more
// memory than compiling a one-line one.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Peak resident memory of the program compiling dir/song.mml, in KiB; -1 on failure.
long peakKiB(const fs::path& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(SONABRIX_BINARY, SONABRIX_BINARY, "-s", "song.mml", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without flushing stdio buffers or
    // running exit handlers copied from the test process.
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, so the second measurement is not mixed with the
  // first.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

TEST(Memory, FlatForAHundredMebibyteSource) {
  char tmpl[] = "/tmp/sonabrix-memory-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path small = fs::path(tmpl) / "small", huge = fs::path(tmpl) / "huge";
  fs::create_directories(small);
  fs::create_directories(huge);
  const std::string song = ".TRACK 0 t\n.CHANNEL 1 c\nc4 d4 e4\n";
  std::ofstream(small / "song.mml") << song;
  {
    // The stream's scope ends before the measurement, so the file is flushed and closed when the
    // child opens it.
    std::ofstream out(huge / "song.mml", std::ios::binary);
    const std::string comment = "; " + std::string(77, 'x') + "\n";  // 80 bytes
    std::string block;
    for (int k = 0; k < 1024; ++k) block += comment;
    // One block is 80 * 1024 = 81920 bytes; 1280 of them make 104857600.
    for (int k = 0; k < 1280; ++k) out << block;  // 100 MiB
    out << song;
  }
  const long base = peakKiB(small), big = peakKiB(huge);
  // Removed before the assertions, since a failing ASSERT returns from the test at once.
  fs::remove_all(tmpl);
  ASSERT_GT(base, 0);
  ASSERT_GT(big, 0);
  // The 4096 KiB (4 MiB) margin absorbs noise, yet holding the whole source would add about 102400
  // KiB.
  EXPECT_LT(big, base + 4096) << "peak " << big << " KiB for 100 MiB, " << base
                              << " KiB for one line";
}

}  // namespace
