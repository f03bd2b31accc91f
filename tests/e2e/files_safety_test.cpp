// The real program over existing outputs, interrupted, run twice at once in
// one folder, fed a source that never ends or that changes while it is read,
// stopped by a file size limit, short of memory, and writing to a full
// standard output: every output is always its old file or its new one, whole,
// and no temporary file stays behind (except after SIGKILL, which nothing can
// catch: the next run beside them removes them).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/sonabrix-safety-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~Folder() { fs::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

  void put(const Files& files) const {
    for (const auto& [name, text] : files) std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // Every file in the folder with its text (a FIFO's text is empty).
  Files files() const {
    Files out;
    for (const auto& e : fs::directory_iterator(path_))
      out[e.path().filename().string()] = e.is_regular_file() ? slurp(e.path()) : "";
    return out;
  }
  std::vector<std::string> temporaries() const {
    std::vector<std::string> out;
    for (const auto& [name, text] : files())
      if (name.find(".sonabrix-") != std::string::npos) out.push_back(name);
    return out;
  }

 private:
  fs::path path_;
};

// Starts the compiler in dir with standard output thrown away (or sent to
// output); the signals the tests send get their default actions, whatever
// the test runner ignores.
pid_t start(const fs::path& dir, const std::vector<std::string>& words,
            rlim_t fileSizeLimit = RLIM_INFINITY, rlim_t memoryLimit = RLIM_INFINITY,
            const char* output = "/dev/null") {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
  for (auto [resource, value] :
       {std::pair{RLIMIT_FSIZE, fileSizeLimit}, {RLIMIT_AS, memoryLimit}}) {
    if (value == RLIM_INFINITY) continue;
    struct rlimit limit {
      value, value
    };
    setrlimit(resource, &limit);
  }
  int null = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (chdir(dir.c_str()) != 0 || null < 0) _exit(127);
  dup2(null, 1);
  if (std::string(output) != "/dev/null") dup2(null, 2);
  std::vector<char*> argv{const_cast<char*>(SONABRIX_BINARY)};
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// "exit N" or "signal N".
std::string ending(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return "lost";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

// Waits until dir holds a temporary file (the program has begun writing);
// false when the program ended first or after a minute.
bool writingBegun(const Folder& dir, pid_t pid) {
  for (int k = 0; k < 60000; ++k) {
    if (!dir.temporaries().empty()) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

const Files kOld = {
    {"song.asm", "; the page of an earlier run\n"},
    {"song.lst", "; the listing of an earlier run\n"},
    {"song.wav", "RIFF of an earlier run"},
    {"sngInit.c", "/* the set-up file of an earlier run */\n"},
};

// The outputs of song.mml compiled without interruption.
Files compiledAlone(const std::string& song, const std::vector<std::string>& words) {
  Folder dir;
  dir.put({{"song.mml", song}});
  EXPECT_EQ("exit 0", ending(start(dir.path(), words)));
  Files out = dir.files();
  out.erase("song.mml");
  return out;
}

// Each of kOld's names is its old file or its new one, whole.
void expectOldOrNew(const Folder& dir, const Files& fresh) {
  const Files now = dir.files();
  for (const auto& [name, old] : kOld) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, now.count(name));
    EXPECT_TRUE(now.at(name) == old || (fresh.count(name) && now.at(name) == fresh.at(name)))
        << now.at(name).substr(0, 200);
  }
}

TEST(Signals, RemoveTheTemporaryFilesOfABlockedRun) {
  // The include is a FIFO nobody writes: the run waits there with its first
  // page and its listing open.
  const std::string song = ".TRACK 0 t\n.CHANNEL 1 a\n c4 d4\n.INCLUDE \"more.mml\"\n e4\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    Folder dir;
    dir.put(kOld);
    dir.put({{"song.mml", song}});
    ASSERT_EQ(0, mkfifo((dir.path() / "more.mml").c_str(), 0600));
    const pid_t pid = start(dir.path(), {"-s", "--listing", "song.mml"});
    ASSERT_TRUE(writingBegun(dir, pid));
    for (int k = 0; k < 5000 && dir.temporaries().size() < 2; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(2u, dir.temporaries().size());
    kill(pid, sig);
    EXPECT_EQ("signal " + std::to_string(sig), ending(pid));
    Files now = dir.files();
    for (const auto& [name, old] : kOld) EXPECT_EQ(old, now[name]) << name;
    // Nothing catches SIGKILL: only then may the temporary files stay.
    EXPECT_EQ(sig == SIGKILL ? 2u : 0u, dir.temporaries().size());
  }
}

TEST(Signals, AtAnyMomentLeaveEveryOutputOldOrNew) {
  // A long preview keeps the run busy after its pages are written.
  std::string song = ".TRACK 0 long\n.CHANNEL 1 lead\n t60 o4\n";
  for (int k = 0; k < 100; ++k) song += " c1 d1 e1 f1\n";
  const std::vector<std::string> words{"-s", "--listing", "--wav", "--wav-seconds=40", "song.mml"};
  const auto began = std::chrono::steady_clock::now();
  const Files fresh = compiledAlone(song, words);
  const auto run = std::chrono::steady_clock::now() - began;
  ASSERT_EQ(4u, fresh.size());
  std::mt19937 random(14);
  std::map<std::string, int> seen;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(strsignal(sig)) + ", round " + std::to_string(round));
      Folder dir;
      dir.put(kOld);
      dir.put({{"song.mml", song}});
      const pid_t pid = start(dir.path(), words);
      ASSERT_TRUE(writingBegun(dir, pid));
      std::this_thread::sleep_for(run * std::uniform_real_distribution<>(0, 1.2)(random));
      kill(pid, sig);
      const std::string end = ending(pid);
      EXPECT_TRUE(end == "signal " + std::to_string(sig) || end == "exit 0") << end;
      ++seen[end == "exit 0" ? "finished" : "interrupted"];
      expectOldOrNew(dir, fresh);
      if (sig != SIGKILL) {
        EXPECT_TRUE(dir.temporaries().empty());
      }
    }
  }
  EXPECT_GT(seen["interrupted"], 0);
}

TEST(ParallelRuns, NeverTearTheSetUpFile) {
  // Two different songs in one folder, compiled at the same moment, again and again.
  const Files songs = {{"a.mml", ".TRACK 0 a\n.CHANNEL 1 x\n t120 c4 d4 e4\n"},
                       {"b.mml", ".WAVE 0 w\n 1,2,3,4\n.TRACK 0 b\n.CHANNEL 2 y\n t90 g2\n"}};
  Files setupOf;
  for (const auto& [name, text] : songs) {
    Folder alone;
    alone.put({{name, text}});
    ASSERT_EQ("exit 0", ending(start(alone.path(), {"-s", name})));
    setupOf[name] = slurp(alone.path() / "sngInit.c");
  }
  ASSERT_NE(setupOf["a.mml"], setupOf["b.mml"]);
  Folder dir;
  dir.put(songs);
  std::map<std::string, int> last;
  for (int round = 0; round < 300; ++round) {
    const pid_t a = start(dir.path(), {"-s", "a.mml"}), b = start(dir.path(), {"-s", "b.mml"});
    ASSERT_EQ("exit 0", ending(a));
    ASSERT_EQ("exit 0", ending(b));
    const std::string setup = slurp(dir.path() / "sngInit.c");
    const bool isA = setup == setupOf["a.mml"], isB = setup == setupOf["b.mml"];
    ASSERT_TRUE(isA || isB) << "round " << round << ":\n" << setup;
    ++last[isA ? "a" : "b"];
    ASSERT_TRUE(dir.temporaries().empty()) << "round " << round;
  }
  std::cout << "sngInit.c was a.mml's " << last["a"] << " times, b.mml's " << last["b"]
            << " times\n";
}

// Bytes read so far by the process, and its resident memory in KiB.
long long readBytes(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    long long value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return -1;
}
long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(EndlessSource, CountsPastFourGibibytesInFlatMemoryAndCtrlCKeepsTheOutputs) {
  // /dev/zero: one line that never ends, read in pieces of 255 characters, so
  // the column passes 2^31 and 2^32.
  Folder dir;
  dir.put(kOld);
  dir.put({{"song.mml", ".TRACK 0 t\n.CHANNEL 1 a\n c4\n.INCLUDE \"/dev/zero\"\n"}});
  const pid_t pid = start(dir.path(), {"-s", "--locations", "song.mml"});
  ASSERT_TRUE(writingBegun(dir, pid));
  long early = -1;
  const long long goal = 5LL << 30;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  long long got = 0;
  while ((got = readBytes(pid)) < goal && std::chrono::steady_clock::now() < deadline) {
    if (early < 0 && got > (64 << 20)) early = residentKiB(pid);
    if (waitpid(pid, nullptr, WNOHANG) == pid) FAIL() << "ended after " << got << " bytes";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const long late = residentKiB(pid);
  kill(pid, SIGINT);
  EXPECT_EQ("signal " + std::to_string(SIGINT), ending(pid));
  ASSERT_GE(got, goal);
  ASSERT_GT(early, 0);
  EXPECT_LT(late, early + 1024) << "KiB resident after 64 MiB, then after " << got << " bytes";
  Files now = dir.files();
  for (const auto& [name, old] : kOld) EXPECT_EQ(old, now[name]) << name;
  EXPECT_TRUE(dir.temporaries().empty());
}

TEST(FileSizeLimit, IsAWriteErrorThatKeepsTheOutputs) {
  // Writes past RLIMIT_FSIZE fail (EFBIG) instead of ending the program.
  Folder dir;
  dir.put(kOld);
  dir.put({{"song.mml", ".TRACK 0 t\n.CHANNEL 1 a\n c4 d4 e4 f4 g4 a4 b4\n"}});
  EXPECT_EQ("exit 1", ending(start(dir.path(), {"-s", "song.mml"}, 64)));
  Files now = dir.files();
  for (const auto& [name, old] : kOld) EXPECT_EQ(old, now[name]) << name;
  EXPECT_TRUE(dir.temporaries().empty());
}

// Two runs over the same two songs in one folder at once, again and again:
// each replaces the other's outputs, whose files the system deletes and whose
// numbers it gives to new files, and neither takes another file for an output
// of its own run.
TEST(ParallelRuns, TwoFilesEachNeverMistakeTheOthersFiles) {
  Folder dir;
  dir.put({{"a.mml", ".TRACK 0 a\n.CHANNEL 1 x\n t120 c4 d4 e4\n"},
           {"b.mml", ".TRACK 0 b\n.CHANNEL 2 y\n t90 g2 a2\n"}});
  for (int round = 0; round < 300; ++round) {
    const std::vector<std::string> words{"-s", "--listing", "a.mml", "b.mml"};
    const pid_t one = start(dir.path(), words), two = start(dir.path(), words);
    ASSERT_EQ("exit 0", ending(one)) << "round " << round;
    ASSERT_EQ("exit 0", ending(two)) << "round " << round;
    ASSERT_TRUE(dir.temporaries().empty()) << "round " << round;
  }
}

// The run knows the outputs it put in place by the folder entries they took,
// not by their files: a page another process moves under the name of the next
// song's page is no output of the run's, and may be replaced.
TEST(OutputIdentity, IsTheFolderEntryNotTheFile) {
  Folder dir;
  dir.put(
      {{"a.mml", ".TRACK 0 a\n.CHANNEL 1 x\n c4\n"}, {"b.mml", ".TRACK 0 b\n.CHANNEL 1 x\n d4\n"}});
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  sonabrix::DiskFileSystem disk;
  sonabrix::StringSink out;
  std::string pageOfA;
  const int status = sonabrix::front::RunCommandLine({"-s", "a.mml", "b.mml"}, disk, out,
                                                     [&](const std::string& source, bool) {
                                                       if (source != "a.mml") return;
                                                       pageOfA = slurp("a.asm");
                                                       fs::rename("a.asm", "b.asm");
                                                     });
  fs::current_path(was);
  EXPECT_EQ(0, status) << out.text;
  EXPECT_EQ("", out.text);
  const std::string pageOfB = slurp(dir.path() / "b.asm");
  EXPECT_NE(std::string::npos, pageOfB.find("Channel"));
  EXPECT_NE(pageOfA, pageOfB);
}

// A file in the folder: its text, or what it is when it is no regular file.
std::string what(const fs::path& p) {
  if (fs::is_directory(p)) return "<folder>";
  return fs::exists(p) ? slurp(p) : "<none>";
}

// Temporary files a killed run left beside the outputs a run writes are
// removed when no other run lives in their folder; the others stay: a
// temporary file beside a file the run does not write, a name of another
// form, a folder, a file of another user.
TEST(KilledRuns, LeaveTemporaryFilesTheNextRunAloneInTheFolderRemoves) {
  const std::vector<std::string> stale{"song.asm.sonabrix-AbC123.tmp",
                                       "sngInit.c.sonabrix-Zz9Zz9.tmp"};
  const std::vector<std::string> kept{
      "other.asm.sonabrix-AbC123.tmp", "song.asm.sonabrix-AbC12.tmp",
      "song.asm.sonabrix-AbC1234.tmp", "song.asm.sonabrix-AbC12-.tmp",
      "song.asm.sonabrix-folder.tmp"};
  for (bool otherRunLives : {true, false}) {
    SCOPED_TRACE(otherRunLives ? "another run lives in the folder" : "alone in the folder");
    Folder dir;
    dir.put({{"song.mml", ".TRACK 0 t\n.CHANNEL 1 a\n c4\n"}});
    for (const std::string& name : stale) dir.put({{name, "left by a killed run\n"}});
    for (const std::string& name : kept) dir.put({{name, "not ours\n"}});
    fs::remove(dir.path() / "song.asm.sonabrix-folder.tmp");
    fs::create_directory(dir.path() / "song.asm.sonabrix-folder.tmp");
    std::string foreign;
    if (geteuid() == 0) {
      foreign = "song.asm.sonabrix-Other1.tmp";
      dir.put({{foreign, "another user's\n"}});
      ASSERT_EQ(0, chown((dir.path() / foreign).c_str(), 65534, 65534));
    }
    // A live run holds its folder's lock shared.
    const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    if (otherRunLives) {
      ASSERT_EQ(0, flock(held, LOCK_SH));
    }
    EXPECT_EQ("exit 0", ending(start(dir.path(), {"-s", "song.mml"})));
    close(held);
    for (const std::string& name : stale)
      EXPECT_EQ(otherRunLives ? "left by a killed run\n" : "<none>", what(dir.path() / name))
          << name;
    for (const std::string& name : kept) EXPECT_NE("<none>", what(dir.path() / name)) << name;
    if (!foreign.empty()) {
      EXPECT_EQ("another user's\n", what(dir.path() / foreign));
    }
  }
}

// A source cut short or rewritten while the run waits in the middle of it (on
// an include that is a FIFO) fails the file, which leaves its outputs.
TEST(ChangingSource, FailsTheFile) {
  for (bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut short" : "rewritten, as long as it was");
    Folder dir;
    const std::string song = ".TRACK 0 t\n.CHANNEL 1 a\n c4\n.INCLUDE \"more.mml\"\n d4\n";
    dir.put(kOld);
    dir.put({{"song.mml", song}});
    ASSERT_EQ(0, mkfifo((dir.path() / "more.mml").c_str(), 0600));
    const fs::path printed = dir.path() / "printed";
    const pid_t pid =
        start(dir.path(), {"-s", "song.mml"}, RLIM_INFINITY, RLIM_INFINITY, printed.c_str());
    ASSERT_TRUE(writingBegun(dir, pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a new modification time
    {
      std::ofstream rewrite(dir.path() / "song.mml", std::ios::binary | std::ios::trunc);
      if (!cut) rewrite << std::string(song.size(), ';');
    }
    std::ofstream(dir.path() / "more.mml") << " e4\n";
    EXPECT_EQ("exit 1", ending(pid));
    EXPECT_EQ(
        "Error: Source [song.mml] Changed While It Was Read\nError Processing file song.mml\n",
        slurp(printed));
    Files now = dir.files();
    for (const auto& [name, old] : kOld) EXPECT_EQ(old, now[name]) << name;
    EXPECT_TRUE(dir.temporaries().empty());
  }
}

// Whatever the limit of its address space, the program ends as it should: it
// compiles, or it fails with "Error: Out Of Memory" and leaves the old
// outputs and no temporary file. Below some limit it cannot start: the system
// cannot load it or give it a stack, or the C++ runtime has not even the
// memory to tell a failure ("terminate called without an active exception",
// before any file is touched).
TEST(OutOfMemory, FailsTheFileAndKeepsTheOutputs) {
  const std::string song = ".TRACK 0 t\n.CHANNEL 1 a\n t120 o4 c4 d4 e4 f4 g4\n";
  const std::vector<std::string> words{"-s", "--listing", "--wav", "--seconds=1", "song.mml"};
  auto runWith = [&](rlim_t limit, Folder& dir, std::string& printed) {
    dir.put(kOld);
    dir.put({{"song.mml", song}});
    const fs::path out = dir.path() / "printed";
    const std::string end = ending(start(dir.path(), words, RLIM_INFINITY, limit, out.c_str()));
    printed = slurp(out);
    fs::remove(out);
    return end;
  };
  // The least limit the program compiles under, found by halving; none is
  // found when it was built to reserve vast memory (the sanitizers).
  rlim_t low = 1 << 20, high = rlim_t{1} << 28;
  {
    Folder dir;
    std::string printed;
    if (runWith(high, dir, printed) != "exit 0")
      GTEST_SKIP() << "no run under a limit: " << printed;
  }
  while (high - low > (16 << 10)) {
    const rlim_t mid = (low + high) / 2;
    Folder dir;
    std::string printed;
    (runWith(mid, dir, printed) == "exit 0" ? high : low) = mid;
  }
  std::map<std::string, int> seen;
  for (rlim_t limit = high > (4 << 20) ? high - (4 << 20) : 0; limit <= high; limit += 16 << 10) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    Folder dir;
    std::string printed;
    const std::string end = runWith(limit, dir, printed);
    const bool started = end != "exit 127" && end != "signal 11" &&
                         printed != "terminate called without an active exception\n";
    ++seen[started ? end : "did not start"];
    if (started && end != "exit 0") {
      EXPECT_EQ("exit 1", end) << printed;
      EXPECT_NE(std::string::npos, printed.find("Error: Out Of Memory\n")) << printed;
    }
    Files now = dir.files();
    for (const auto& [name, old] : kOld)
      if (end != "exit 0") {
        EXPECT_EQ(old, now[name]) << name;
      }
    EXPECT_TRUE(dir.temporaries().empty());
  }
  EXPECT_GT(seen["exit 1"], 0);
  for (const auto& [end, count] : seen) std::cout << end << ": " << count << " limits\n";
}

TEST(StandardOutput, ThatCannotBeWrittenIsToldOnStandardError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Folder dir;
  dir.put({{"song.mml", ".TRACK 0 t\n.CHANNEL 1 a\n c4\n"}});
  const fs::path errors = dir.path() / "errors";
  const pid_t pid = fork();
  if (pid == 0) {
    int full = open("/dev/full", O_WRONLY), err = open(errors.c_str(), O_WRONLY | O_CREAT, 0644);
    if (chdir(dir.path().c_str()) != 0 || full < 0 || err < 0) _exit(127);
    dup2(full, 1);
    dup2(err, 2);
    execl(SONABRIX_BINARY, SONABRIX_BINARY, "song.mml", static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_EQ("exit 1", ending(pid));
  EXPECT_EQ("Error Writing Standard Output\nNote: No space left on device\n", slurp(errors));
  // The song itself compiled.
  EXPECT_TRUE(fs::exists(dir.path() / "song.asm"));
}

// What may be replaced: a file without any write permission is read-only
// for root too; as root, another user's file is replaced and stays theirs.
// A set-up file that is a link to the song's page is refused.
TEST(DiskOutputs, WhatMayBeReplaced) {
  Folder dir;
  dir.put({{"song.mml", ".TRACK 0 t\n.CHANNEL 1 a\n c4\n"}, {"song.asm", "read-only\n"}});
  fs::permissions(dir.path() / "song.asm", fs::perms::owner_read | fs::perms::group_read);
  const fs::path printed = dir.path() / "printed";
  EXPECT_EQ("exit 1", ending(start(dir.path(), {"-s", "song.mml"}, RLIM_INFINITY, RLIM_INFINITY,
                                   printed.c_str())));
  EXPECT_EQ(
      "Error Opening Output [song.asm]\nNote: Permission denied\nError Processing file song.mml\n",
      slurp(printed));
  EXPECT_EQ("read-only\n", slurp(dir.path() / "song.asm"));
  fs::remove(dir.path() / "song.asm");

  fs::create_symlink("song.asm", dir.path() / "sngInit.c");
  EXPECT_EQ("exit 1", ending(start(dir.path(), {"-s", "song.mml"}, RLIM_INFINITY, RLIM_INFINITY,
                                   printed.c_str())));
  EXPECT_EQ(
      "Error: Outputs [song.asm] And [sngInit.c] Are The Same File\n"
      "Error Processing file song.mml\n",
      slurp(printed));
  EXPECT_FALSE(fs::exists(dir.path() / "song.asm"));
  fs::remove(dir.path() / "sngInit.c");

  if (geteuid() != 0) return;
  dir.put({{"song.asm", "another user's\n"}});
  ASSERT_EQ(0, chown((dir.path() / "song.asm").c_str(), 65534, 65534));
  EXPECT_EQ("exit 0", ending(start(dir.path(), {"-s", "song.mml"})));
  struct stat st {};
  ASSERT_EQ(0, stat((dir.path() / "song.asm").c_str(), &st));
  EXPECT_EQ(65534u, st.st_uid);
  EXPECT_EQ(0u, slurp(dir.path() / "song.asm").find("Channel000:"));
}

}  // namespace
