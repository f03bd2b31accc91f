// The real program over existing outputs, interrupted, run twice at once in
// one folder, fed a source that never ends, and stopped by a file size limit:
// every output is always its old file or its new one, whole, and no
// temporary file stays behind (except after SIGKILL, which nothing can catch).
#include <gtest/gtest.h>

#include <fcntl.h>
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

// Starts the compiler in dir with standard output thrown away; the signals the
// tests send get their default actions, whatever the test runner ignores.
pid_t start(const fs::path& dir, const std::vector<std::string>& words,
            rlim_t fileSizeLimit = RLIM_INFINITY) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
  if (fileSizeLimit != RLIM_INFINITY) {
    struct rlimit limit {
      fileSizeLimit, fileSizeLimit
    };
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  int null = open("/dev/null", O_WRONLY);
  if (chdir(dir.c_str()) != 0 || null < 0) _exit(127);
  dup2(null, 1);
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

}  // namespace
