// The same input gives the same output, byte for byte: in a fresh process or
// again in the same one, in another directory, under another locale and time
// zone. Nothing of the machine (addresses, times, paths, locale) may show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kExample = fs::path(SONABRIX_CASES_DIR).parent_path().parent_path() / "examples";

struct Output {
  std::string stdoutText;
  std::map<std::string, std::string> files;  // every file the run wrote
  int status = -1;
};

// Runs the program on a copy of the example in a new directory, with only the
// given environment.
Output runBinary(const std::string& env, const std::string& words) {
  char tmpl[] = "/tmp/sonabrix-same-XXXXXX";
  EXPECT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  fs::copy_file(kExample / "demo.mml", dir / "demo.mml");
  const std::string cmd =
      "cd '" + dir.string() + "' && env -i " + env + " '" SONABRIX_BINARY "' " + words;
  Output out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.stdoutText.append(buf, n);
    const int wstatus = pclose(p);
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "demo.mml")
      out.files[e.path().filename().string()] = readFile(e.path());
  fs::remove_all(dir);
  return out;
}

Output runInProcess(const std::vector<std::string>& words) {
  const sonabrix::test::SongRun run =
      sonabrix::test::RunFiles({{"demo.mml", readFile(kExample / "demo.mml")}}, words);
  return {run.out, run.files, run.status};
}

void expectSame(const Output& a, const Output& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.stdoutText, b.stdoutText);
  ASSERT_EQ(a.files.size(), b.files.size());
  for (const auto& [name, text] : a.files) {
    ASSERT_TRUE(b.files.count(name)) << name;
    EXPECT_EQ(text, b.files.at(name)) << name;
  }
}

struct Words {
  const char* name;
  std::vector<std::string> words;
};

void PrintTo(const Words& w, std::ostream* os) { *os << w.name; }

class SameOutput : public ::testing::TestWithParam<Words> {};

TEST_P(SameOutput, EveryRunEverywhere) {
  const std::vector<std::string>& words = GetParam().words;
  std::string line;
  for (const auto& w : words) line += " " + w;

  const Output first = runBinary("LC_ALL=C TZ=UTC", line);
  ASSERT_EQ(first.status, 0) << first.stdoutText;
  ASSERT_TRUE(first.files.count("demo.asm"));
  const Output elsewhere =
      runBinary("LC_ALL=C.UTF-8 LANG=de_DE.UTF-8 TZ=Pacific/Chatham SOURCE_DATE_EPOCH=1", line);
  expectSame(first, elsewhere);

  // In process, twice: a run leaves nothing behind for the next one, and the
  // in-process program is the real one.
  const Output inProcess = runInProcess(words);
  expectSame(first, inProcess);
  expectSame(inProcess, runInProcess(words));
}

INSTANTIATE_TEST_SUITE_P(Example, SameOutput,
                         ::testing::Values(Words{"plain", {"demo.mml"}},
                                           Words{"traced", {"-v", "demo.mml"}},
                                           Words{"header", {"-h=tune", "-b3", "demo.mml"}}),
                         [](const ::testing::TestParamInfo<Words>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
