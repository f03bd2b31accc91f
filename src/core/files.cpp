#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace sonabrix {

namespace {

// The temporary files of outputs not yet in place, for the signal handler.
// A handler can reach nothing but globals, and may only read them without
// locks: each slot holds a name or null, set and cleared atomically.
constexpr int kSlots = 64;
std::atomic<char*> gTemporaries[kSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls: unlink and raise.
void removeTemporariesAndEnd(int sig) {
  for (auto& slot : gTemporaries)
    if (const char* name = slot.load()) ::unlink(name);
  // The action was reset to the default on entry (SA_RESETHAND) and the
  // signal is not blocked in here (SA_NODEFER): raising it ends the program.
  ::raise(sig);
}

// Holds the cleanup signals back while a temporary file is made or renamed,
// so that the slots name exactly the temporary files that exist.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// The slot now holding name, or -1 when none is free (a file has at most five
// outputs at a time, so that never happens; a signal would leave it behind).
int remember(const std::string& name) {
  char* copy = ::strdup(name.c_str());
  if (!copy) return -1;
  for (int k = 0; k < kSlots; ++k) {
    char* empty = nullptr;
    if (gTemporaries[k].compare_exchange_strong(empty, copy)) return k;
  }
  std::free(copy);
  return -1;
}

void forget(int slot) {
  if (slot >= 0) std::free(gTemporaries[slot].exchange(nullptr));
}

bool writeAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

class DiskInput final : public InputFile {
 public:
  explicit DiskInput(int fd) : fd_(fd) {}
  ~DiskInput() override { ::close(fd_); }
  DiskInput(const DiskInput&) = delete;
  DiskInput& operator=(const DiskInput&) = delete;

  long read(char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
};

// Writes to a file descriptor; close() tells whether every write and the
// close itself went through.
class FdOutput : public OutputFile {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  ~FdOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    if (fd_ < 0 || failed_) return false;
    failed_ = !writeAll(fd_, data, n);
    return !failed_;
  }
  bool close() override {
    if (fd_ < 0) return closed_;
    int fd = fd_;
    fd_ = -1;
    closed_ = ::close(fd) == 0 && !failed_;
    return closed_;
  }

 protected:
  bool closed_ = false;

 private:
  int fd_;
  bool failed_ = false;
};

// Writes a temporary file beside the output and renames it over the output
// at commit; removes it when dropped.
class ReplacingOutput final : public FdOutput {
 public:
  ReplacingOutput(int fd, std::string temp, std::string target, int slot)
      : FdOutput(fd), temp_(std::move(temp)), target_(std::move(target)), slot_(slot) {}
  ~ReplacingOutput() override {
    if (committed_) return;
    ::unlink(temp_.c_str());
    forget(slot_);
  }

  bool commit() override {
    if (!closed_ || committed_) return false;
    SignalsHeld held;
    if (!exchange() && ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    forget(slot_);
    return true;
  }

 private:
  // Where the output exists, exchanges the two names and removes the old file,
  // now under the temporary name: for every reader of the folder the same as
  // a rename, but ext4 writes a file renamed over another out at once (a
  // millisecond for a large page), and not one exchanged. False when the
  // output does not exist, or is not a file (the exchange is then undone).
  bool exchange() {
    const char* temp = temp_.c_str();
    const char* target = target_.c_str();
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_EXCHANGE) != 0) return false;
    if (::unlink(temp) == 0) return true;
    ::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_EXCHANGE);
    return false;
  }

  std::string temp_, target_;
  int slot_;
  bool committed_ = false;
};

// An output that is not a regular file (a device, a FIFO): nothing can be
// renamed over it and it holds no old text to keep, so it is written directly.
class DeviceOutput final : public FdOutput {
 public:
  using FdOutput::FdOutput;
  bool commit() override { return closed_; }
};

// Follows symbolic links from name to the file they lead to; sets st and
// exists for it. False for a loop of links or a name that cannot be looked up.
bool followLinks(const std::string& name, std::string& target, struct stat& st, bool& exists) {
  target = name;
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(target.c_str(), &st) != 0) {
      exists = false;
      return errno == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = ::readlink(target.c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return false;
    std::string to(link, static_cast<std::size_t>(n));
    std::size_t slash = target.rfind('/');
    // A relative link leads from the folder the link is in.
    target =
        to[0] == '/' || slash == std::string::npos ? to : target.substr(0, slash + 1).append(to);
  }
  return false;
}

constexpr char kTemporaryMark[] = ".sonabrix-XXXXXX.tmp";
constexpr int kTemporarySuffix = 4;  // ".tmp", after the random part

// "DIR/NAME.sonabrix-XXXXXX.tmp" beside DIR/NAME, with NAME cut so that the
// whole fits in a file name.
std::string temporaryTemplate(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string base = target.substr(start);
  constexpr std::size_t kMark = sizeof kTemporaryMark - 1;
  if (base.size() + kMark > NAME_MAX) base.resize(NAME_MAX - kMark);
  return target.substr(0, start) + base + kTemporaryMark;
}

}  // namespace

DiskFileSystem::DiskFileSystem() : user_(::geteuid()), group_(::getegid()) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  newFileMode_ = 0666u & ~static_cast<unsigned>(mask);
}

std::unique_ptr<InputFile> DiskFileSystem::openRead(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DiskInput>(fd);
}

std::unique_ptr<OutputFile> DiskFileSystem::openWrite(const std::string& name) {
  std::string target;
  struct stat st {};
  bool exists = false;
  if (!followLinks(name, target, st, exists)) return nullptr;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<DeviceOutput>(fd);
  }
  // A file made read-only is not replaced, just as it could not be written over.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
  std::string temp = temporaryTemplate(target);
  int fd = -1, slot = -1;
  {
    SignalsHeld held;
    fd = ::mkostemps(temp.data(), kTemporarySuffix, O_CLOEXEC);
    if (fd < 0) return nullptr;
    slot = remember(temp);
  }
  auto out = std::make_unique<ReplacingOutput>(fd, temp, target, slot);
  // The new file takes the old one's owner where that is allowed, and its permissions.
  if (exists && (st.st_uid != user_ || st.st_gid != group_) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Not allowed: the file belongs to whoever compiled it, as a new file would.
  }
  ::fchmod(fd, exists ? (st.st_mode & 0777) : static_cast<mode_t>(newFileMode_));
  return out;
}

FileId DiskFileSystem::identify(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          true, S_ISREG(st.st_mode)};
}

void RemoveTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCleanupSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      ::sigaction(sig, &action, nullptr);
  }
  // A write past the file size limit then fails with EFBIG and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
}

// ---- files in memory ----

namespace {

class MemoryInput final : public InputFile {
 public:
  MemoryInput(const std::string& text, MemoryFileSystem& fs) : text_(text), fs_(fs) {}
  long read(char* buf, std::size_t n) override {
    if (++fs_.reads == fs_.failRead) return -1;
    std::size_t left = text_.size() - pos_;
    if (n > left) n = left;
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& text_;
  MemoryFileSystem& fs_;
  std::size_t pos_ = 0;
};

class MemoryOutput final : public OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {
    ++fs_.pending;
  }
  ~MemoryOutput() override {
    if (committed_) return;
    --fs_.pending;
    fs_.dropped[name_] = std::move(text_);
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    const auto size = static_cast<long long>(n);
    if (failed_ || closed_ || fs_.full.count(name_) ||
        (fs_.failWriteAfter >= 0 && fs_.bytesWritten + size > fs_.failWriteAfter)) {
      failed_ = true;
      return false;
    }
    fs_.bytesWritten += size;
    text_.append(data, n);
    return true;
  }
  bool close() override {
    if (!closed_) ok_ = !failed_ && !fs_.full.count(name_);
    closed_ = true;
    return ok_;
  }
  bool commit() override {
    if (!ok_ || committed_ || fs_.unplaceable.count(name_)) return false;
    fs_.outputs[name_] = std::move(text_);
    committed_ = true;
    --fs_.pending;
    return true;
  }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  std::string text_;
  bool failed_ = false, closed_ = false, ok_ = false, committed_ = false;
};

}  // namespace

std::unique_ptr<InputFile> MemoryFileSystem::openRead(const std::string& name) {
  auto it = outputs.find(name);
  if (it == outputs.end()) it = inputs.find(name);
  if (it == inputs.end()) return nullptr;
  return std::make_unique<MemoryInput>(it->second, *this);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(const std::string& name) {
  if (unwritable.count(name)) return nullptr;
  return std::make_unique<MemoryOutput>(*this, name);
}

FileId MemoryFileSystem::identify(const std::string& name) {
  // Names are the identity in memory: equal names are the same file.
  if (!outputs.count(name) && !inputs.count(name)) return {};
  return {0, static_cast<unsigned long long>(std::hash<std::string>{}(name)), true, true};
}

// ---- the outputs of one source file ----

class OutputBatch::Handle final : public OutputFile {
 public:
  explicit Handle(Entry& entry) : entry_(entry) {}
  bool write(const char* data, std::size_t n) override { return entry_.file->write(data, n); }
  bool close() override {
    entry_.closed = entry_.file->close();
    return entry_.closed;
  }
  bool commit() override { return false; }  // only the batch puts its outputs in place

 private:
  Entry& entry_;
};

std::unique_ptr<OutputFile> OutputBatch::openWrite(const std::string& name) {
  auto file = fs_.openWrite(name);
  if (!file) return nullptr;
  entries_.push_back(std::make_unique<Entry>());
  Entry& entry = *entries_.back();
  entry.name = name;
  entry.file = std::move(file);
  return std::make_unique<Handle>(entry);
}

std::vector<std::string> OutputBatch::names() const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (!e->placed) out.push_back(e->name);
  return out;
}

bool OutputBatch::commit(const std::string& name) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Entry& e = **it;
    if (e.name != name || e.placed) continue;
    e.placed = e.closed && e.file->commit();
    return e.placed;
  }
  return true;
}

}  // namespace sonabrix
