// Output files on disk: a file is replaced only when its output is committed,
// then holds exactly what was written; until then, and when the output is
// dropped, the old file stays as it was, and no temporary file is left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class DiskOutput : public ::testing::Test {
 protected:
  fs::path dir;
  sonabrix::DiskFileSystem disk;

  void SetUp() override {
    char pattern[] = "/tmp/sonabrix-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }

  // Commits the outputs together; true when every one is in place.
  bool commit(std::initializer_list<sonabrix::OutputFile*> outputs) {
    const std::vector<sonabrix::OutputFile*> all(outputs);
    const sonabrix::CommitReport report = disk.commit(all);
    return report.placed && report.withdrawn.empty();
  }

  // Writes text in two parts, as the page buffer is flushed, and closes.
  std::unique_ptr<sonabrix::OutputFile> written(const fs::path& file, const std::string& text) {
    auto out = disk.openWrite(file.string());
    EXPECT_TRUE(out);
    if (!out) return out;
    std::size_t half = text.size() / 2;
    EXPECT_TRUE(out->write(text.data(), half));
    EXPECT_TRUE(out->write(text.data() + half, text.size() - half));
    EXPECT_TRUE(out->close());
    return out;
  }
};

TEST_F(DiskOutput, ReplacesTheOldFileOnlyWhenCommitted) {
  struct Case {
    const char* what;
    bool existed;
    std::string before;
    std::string text;
    bool commit;
  } cases[] = {
      {"shorter over longer", true, std::string(100000, 'x'), "short\n", true},
      {"longer over shorter", true, "old\n", std::string(70000, 'y'), true},
      {"nothing over something", true, "old content\n", "", true},
      {"new file", false, "", "fresh\n", true},
      {"dropped: the old file stays", true, std::string(5000, 'z'), "cut\n", false},
      {"dropped new file: nothing stays", false, "", "never\n", false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / ("out" + std::to_string(k++) + ".asm");
    if (c.existed) std::ofstream(file, std::ios::binary) << c.before;
    auto out = written(file, c.text);
    ASSERT_TRUE(out);
    // Written and closed, nothing is in place yet.
    EXPECT_EQ(c.existed ? c.before : "<none>", fs::exists(file) ? slurp(file) : "<none>");
    if (c.commit) {
      EXPECT_TRUE(commit({out.get()}));
    }
    out.reset();
    const std::string now = fs::exists(file) ? slurp(file) : "<none>";
    EXPECT_EQ(c.commit ? c.text : c.existed ? c.before : "<none>", now);
  }
  // Only the outputs are left: no temporary file.
  std::set<std::string> want;
  for (int n = 0; n < k; ++n)
    if (cases[n].existed || cases[n].commit) want.insert("out" + std::to_string(n) + ".asm");
  EXPECT_EQ(want, namesIn(dir));
}

TEST_F(DiskOutput, TheTemporaryFileIsBesideTheOutputAndNamedForIt) {
  const fs::path file = dir / "song.asm";
  auto out = written(file, "text\n");
  ASSERT_TRUE(out);
  auto names = namesIn(dir);
  ASSERT_EQ(1u, names.size());
  const std::string temp = *names.begin();
  EXPECT_EQ(0u, temp.rfind("song.asm.sonabrix-", 0)) << temp;
  EXPECT_TRUE(temp.ends_with(".tmp")) << temp;
  // Two outputs of one name at once (two runs in one folder) never share one.
  auto again = written(file, "other\n");
  ASSERT_TRUE(again);
  EXPECT_EQ(2u, namesIn(dir).size());
  EXPECT_TRUE(commit({again.get()}));
  EXPECT_TRUE(commit({out.get()}));
  EXPECT_EQ("text\n", slurp(file));
  out.reset();
  again.reset();
  EXPECT_EQ(std::set<std::string>{"song.asm"}, namesIn(dir));

  // A name as long as a file name can be still gets a temporary file.
  const fs::path longest = dir / (std::string(251, 'n') + ".asm");
  auto big = written(longest, "long\n");
  ASSERT_TRUE(big);
  EXPECT_TRUE(commit({big.get()}));
  EXPECT_EQ("long\n", slurp(longest));
}

TEST_F(DiskOutput, KeepsPermissionsAndFollowsLinks) {
  // A replaced file keeps its mode.
  const fs::path script = dir / "kept.asm";
  std::ofstream(script) << "old\n";
  fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto out = written(script, "new\n");
  ASSERT_TRUE(out && commit({out.get()}));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(script).permissions());

  // A new file gets 0666 less the umask.
  const mode_t mask = umask(022);
  sonabrix::DiskFileSystem withMask;
  umask(mask);
  auto fresh = withMask.openWrite((dir / "fresh.asm").string());
  ASSERT_TRUE(fresh && fresh->close() &&
              withMask.commit(std::vector<sonabrix::OutputFile*>{fresh.get()}).placed);
  EXPECT_EQ(fs::perms(0644), fs::status(dir / "fresh.asm").permissions());

  // A link stays a link; the file it leads to (relative to the link's folder,
  // through a chain of links) is replaced. A dangling link makes its target.
  fs::create_directory(dir / "game");
  std::ofstream(dir / "game" / "song.asm") << "old page\n";
  fs::create_symlink("game/song.asm", dir / "hop.asm");
  fs::create_symlink("hop.asm", dir / "song.asm");
  fs::create_symlink("game/made.asm", dir / "made.asm");
  for (const char* name : {"song.asm", "made.asm"}) {
    SCOPED_TRACE(name);
    auto linked = written(dir / name, "through the link\n");
    ASSERT_TRUE(linked && commit({linked.get()}));
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_EQ("through the link\n", slurp(dir / "game" / name));
  }
  EXPECT_EQ("game/song.asm", fs::read_symlink(dir / "hop.asm").string());
  EXPECT_EQ((std::set<std::string>{"made.asm", "song.asm"}), namesIn(dir / "game"));

  // A loop of links cannot be written.
  fs::create_symlink("loop2.asm", dir / "loop1.asm");
  fs::create_symlink("loop1.asm", dir / "loop2.asm");
  EXPECT_FALSE(disk.openWrite((dir / "loop1.asm").string()));
}

TEST_F(DiskOutput, DevicesAreWrittenDirectly) {
  // Nothing can be renamed over /dev/null: it is written, and stays a device.
  auto null = disk.openWrite("/dev/null");
  ASSERT_TRUE(null);
  EXPECT_TRUE(null->write("x", 1));
  EXPECT_TRUE(null->close());
  EXPECT_TRUE(commit({null.get()}));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A write that the device refuses is an error before anything is put in place.
  auto full = disk.openWrite("/dev/full");
  ASSERT_TRUE(full);
  EXPECT_FALSE(full->write("x", 1));
  EXPECT_FALSE(full->close());
  EXPECT_FALSE(commit({full.get()}));
}

TEST_F(DiskOutput, WhatCannotBeReplaced) {
  fs::create_directory(dir / "folder.asm");
  EXPECT_FALSE(disk.openWrite((dir / "folder.asm").string())) << "a directory";
  EXPECT_FALSE(disk.openWrite((dir / "none" / "x.asm").string())) << "a missing folder";
  if (geteuid() == 0) GTEST_SKIP() << "root writes where permissions forbid it";
  std::ofstream(dir / "locked.asm") << "keep\n";
  fs::permissions(dir / "locked.asm", fs::perms::owner_read);
  EXPECT_FALSE(disk.openWrite((dir / "locked.asm").string())) << "a read-only file";
  EXPECT_EQ("keep\n", slurp(dir / "locked.asm"));
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(disk.openWrite((dir / "new.asm").string())) << "a read-only folder";
}

TEST_F(DiskOutput, CommitFailsWhenTheNameBecameADirectory) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty directory" : "directory with a file");
    const fs::path file = dir / (empty ? "empty.asm" : "full.asm");
    auto out = written(file, "text\n");
    ASSERT_TRUE(out);
    fs::create_directory(file);
    if (!empty) std::ofstream(file / "inside") << "kept\n";
    EXPECT_FALSE(commit({out.get()}));
    out.reset();
    // The directory is where it was, as it was; the temporary file is gone.
    EXPECT_TRUE(fs::is_directory(file));
    if (!empty) {
      EXPECT_EQ("kept\n", slurp(file / "inside"));
    }
    EXPECT_EQ(std::set<std::string>{file.filename().string()}, namesIn(dir));
    fs::remove_all(file);
  }
}

}  // namespace
