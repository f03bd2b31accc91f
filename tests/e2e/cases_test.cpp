// Runs the real binary on every case folder under tests/cases.
//
// A case folder holds:
//   input/     files copied into a fresh working directory (the song, includes)
//   words      the command-line words, one per line (default: song.mml)
//   setup      optional shell script run in the working directory first; what
//              it makes counts as input (big songs, FIFOs, symbolic links)
//   skip-if    optional shell script run after setup; when it succeeds the
//              case is skipped, with the script's text as the reason
//   expect/    stdout, status, and every file the run must leave behind
//   asm        optional: "fails" when the output is meant not to assemble
//              (one song of the run failing is enough), "skip" when it is not
//              to be assembled at all
// After the run the working directory must hold exactly the input files,
// unchanged, and the expected files, each byte for byte. Output of a run that
// compiled is assembled with asmcheck, one song (a page and its second page) at
// a time, and the page sizes it reports are checked against the counted lines
// of each page.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The first line where two texts differ, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  auto e = lines(expected), a = lines(actual);
  for (std::size_t k = 0; k < std::max(e.size(), a.size()); ++k) {
    std::string el = k < e.size() ? e[k] : "<end>", al = k < a.size() ? a[k] : "<end>";
    if (el != al)
      return "line " + std::to_string(k + 1) + ":\n  expected: " + el + "\n  got:      " + al;
  }
  return "same lines, different line ends or bytes";
}

std::set<std::string> filesUnder(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_symlink() || e.is_regular_file() || e.is_fifo() || e.is_character_file())
      names.insert(e.path().lexically_relative(dir).string());
  }
  return names;
}

// What a file in the working directory was before the run, to tell that the
// run left it alone.
struct Before {
  fs::file_type type = fs::file_type::none;
  std::string target;  // of a symbolic link
  std::uintmax_t size = 0;
  fs::file_time_type written;
  std::optional<std::string> text;  // of a regular file up to 16 MiB
};

std::map<std::string, Before> snapshot(const fs::path& dir) {
  std::map<std::string, Before> files;
  for (const auto& name : filesUnder(dir)) {
    const fs::path p = dir / name;
    Before b;
    b.type = fs::symlink_status(p).type();
    if (b.type == fs::file_type::symlink) b.target = fs::read_symlink(p).string();
    if (b.type == fs::file_type::regular) {
      b.size = fs::file_size(p);
      b.written = fs::last_write_time(p);
      if (b.size <= (std::uintmax_t{16} << 20)) b.text = readFile(p);
    }
    files[name] = b;
  }
  return files;
}

// Why a file differs from what it was, or empty when it is the same.
std::string changed(const fs::path& p, const Before& b) {
  std::error_code ec;
  const auto type = fs::symlink_status(p, ec).type();
  if (type == fs::file_type::not_found) return "was removed";
  if (type != b.type) return "changed its type";
  if (type == fs::file_type::symlink && fs::read_symlink(p).string() != b.target)
    return "points elsewhere";
  if (type == fs::file_type::regular &&
      (fs::file_size(p) != b.size || fs::last_write_time(p) != b.written))
    return "was written";
  return "";
}

struct RunResult {
  std::string out;
  int status = -1;
};

// Runs argv in dir, capturing standard output.
RunResult run(const fs::path& dir, const std::vector<std::string>& argv) {
  RunResult result;
  int pipefd[2];
  if (pipe(pipefd) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

// Counted lines of a page plus one for each .dw line: its size in bytes.
long expectedBytes(const std::string& page) {
  long bytes = 0;
  for (const auto& line : lines(page)) {
    if (line.rfind("\t\t.db\t", 0) == 0 || line.rfind("\t.db\t", 0) == 0) bytes += 1;
    if (line.rfind("\t\t.dw\t", 0) == 0) bytes += 2;
  }
  return bytes;
}

// The case folders and the program; the environment may name copies of them
// (CI runs the permission cases from a copy that an unprivileged user can read).
fs::path casesDir() {
  const char* dir = std::getenv("SONABRIX_CASES_DIR");
  return dir ? fs::path(dir) : fs::path(SONABRIX_CASES_DIR);
}

std::string binary() {
  const char* path = std::getenv("SONABRIX_BINARY");
  return path ? path : SONABRIX_BINARY;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(casesDir()))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path asmcheckTool() { return casesDir().parent_path() / "tools/asmcheck/asmcheck"; }

// The assembler is needed where SONABRIX_REQUIRE_ASM is set (CI); elsewhere
// the check is left out when cc65 is not installed.
bool haveAssembler() {
  static int have = -1;
  if (have < 0) {
    have = std::system("command -v ca65 >/dev/null 2>&1 && command -v ld65 >/dev/null 2>&1") == 0;
    if (!have && std::getenv("SONABRIX_REQUIRE_ASM")) {
      ADD_FAILURE() << "cc65 (ca65, ld65) is not installed";
    }
  }
  return have == 1;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The songs among the expected files: each first page with its second page
// ("x.asm" and "x2.asm") when there is one.
std::vector<std::vector<std::string>> songs(const std::set<std::string>& files) {
  std::vector<std::vector<std::string>> out;
  for (const auto& name : files) {
    if (!endsWith(name, ".asm")) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    if (endsWith(stem, "2") && files.count(stem.substr(0, stem.size() - 1) + ".asm")) continue;
    out.push_back({name});
    if (files.count(stem + "2.asm")) out.back().push_back(stem + "2.asm");
  }
  return out;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, MatchesExpectedOutput) {
  const fs::path source = casesDir() / GetParam();
  char tmpl[] = "/tmp/sonabrix-case-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path work = tmpl;
  if (fs::exists(source / "input")) fs::copy(source / "input", work, fs::copy_options::recursive);
  if (fs::exists(source / "setup")) {
    std::string cmd = "cd '" + work.string() + "' && sh '" + (source / "setup").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "setup failed";
  }
  // The inputs are what the run starts from: the copied files and what setup made.
  const auto inputs = snapshot(work);
  if (fs::exists(source / "skip-if")) {
    std::string cmd = "cd '" + work.string() + "' && sh '" + (source / "skip-if").string() + "'";
    if (std::system(cmd.c_str()) == 0) {
      fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(work);
      GTEST_SKIP() << readFile(source / "skip-if");
    }
  }

  std::vector<std::string> argv{binary()};
  if (fs::exists(source / "words")) {
    for (const auto& w : lines(readFile(source / "words"))) argv.push_back(w);
  } else {
    argv.push_back("song.mml");
  }
  const RunResult result = run(work, argv);

  const fs::path expect = source / "expect";
  EXPECT_EQ(readFile(expect / "stdout"), result.out)
      << firstDifference(readFile(expect / "stdout"), result.out);
  EXPECT_EQ(std::stoi(readFile(expect / "status")), result.status);

  auto expected = filesUnder(expect);
  expected.erase("stdout");
  expected.erase("status");
  for (const auto& name : expected) {
    const fs::path got = work / name;
    ASSERT_TRUE(fs::exists(got)) << name << " was not written";
    const std::string want = readFile(expect / name), have = readFile(got);
    EXPECT_EQ(want, have) << name << ": " << firstDifference(want, have);
  }
  for (const auto& name : filesUnder(work))
    EXPECT_TRUE(inputs.count(name) || expected.count(name)) << "unexpected file " << name;
  for (const auto& [name, before] : inputs) {
    if (expected.count(name)) continue;
    EXPECT_EQ(changed(work / name, before), "") << "input " << name;
    if (before.text && fs::is_regular_file(work / name)) {
      EXPECT_TRUE(*before.text == readFile(work / name)) << "input " << name << " was changed";
    }
  }

  // Output of a run that compiled must assemble.
  std::string mode = fs::exists(source / "asm") ? readFile(source / "asm") : "";
  mode.erase(std::remove(mode.begin(), mode.end(), '\n'), mode.end());
  if (result.status == 0 && mode != "skip" && haveAssembler()) {
    // A run over several sources leaves one song per source; sngInit.c
    // belongs to the song whose page it includes.
    const std::string init = expected.count("sngInit.c") ? readFile(expect / "sngInit.c") : "";
    bool anyFailed = false;
    for (const auto& pages : songs(expected)) {
      std::vector<std::string> check{"/usr/bin/env", "python3", asmcheckTool().string()};
      if (init.find("\"" + pages.front() + "\"") != std::string::npos) {
        check.push_back("--init");
        check.push_back("sngInit.c");
      } else {
        for (const auto& p : pages) check.push_back(p);
      }
      const RunResult assembled = run(work, check);
      if (assembled.status != 0) anyFailed = true;
      if (mode == "fails") continue;
      EXPECT_EQ(assembled.status, 0) << pages.front() << ":\n" << assembled.out;
      std::string sizes = "bytes:";
      for (const auto& p : pages) sizes += " " + std::to_string(expectedBytes(readFile(work / p)));
      auto reported = lines(assembled.out);
      EXPECT_FALSE(reported.empty());
      if (!reported.empty()) {
        EXPECT_EQ(sizes, reported.back()) << pages.front();
      }
    }
    if (mode == "fails") {
      EXPECT_TRUE(anyFailed) << "meant not to assemble, but did";
    }
  }

  fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(work, ec))
    if (e.is_directory())
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(work, ec);
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
