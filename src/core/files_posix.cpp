// The operating system's files, on POSIX with Linux's renameat2: outputs
// written beside their names and exchanged into place, the folder locks and
// the removal of what a killed run left, and the signal handler that ends a
// commit cut short. Everything of the commit that asks the operating system
// is here.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "core/files.h"

namespace sonabrix {

namespace {

// ---- the signal handler's table ----

// What the handler does with an output's temporary file when a signal ends
// the program: remove it (written), exchange it back and remove it
// (exchanged, before the commit point; after it, only remove it), remove the
// new file (placed where there was none, before the commit point), or nothing
// (replaced by a plain rename, nothing to put back).
enum SlotState : int { kWritten, kExchanged, kPlaced, kReplaced };

struct SlotNames {
  const char* temp;
  const char* target;
};

// The temporary files of outputs not yet in place, for the signal handler. A
// handler can reach nothing but globals, and may only read them without
// locks: each slot holds its names or null, set and cleared atomically, and
// the state of its commit.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<SlotNames*> names{nullptr};
  std::atomic<int> state{kWritten};
};
Slot gSlots[kSlots];
// True from the moment every output of a commit is exchanged until the old
// files are removed: a signal then removes the old files instead of putting
// them back.
std::atomic<bool> gCommitted{false};
static_assert(std::atomic<SlotNames*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

int exchange(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

// Only async-signal-safe calls: renameat2, unlink and raise.
void undoAndEnd(int sig) {
  const bool committed = gCommitted.load();
  for (Slot& slot : gSlots) {
    const SlotNames* n = slot.names.load();
    if (!n) continue;
    switch (slot.state.load()) {
      case kWritten: ::unlink(n->temp); break;
      case kExchanged:
        // An old file that cannot be put back stays under the temporary name.
        if (committed || exchange(n->temp, n->target) == 0) ::unlink(n->temp);
        break;
      case kPlaced:
        if (!committed) ::unlink(n->target);
        break;
      default: break;
    }
  }
  // The action was reset to the default on entry (SA_RESETHAND) and the
  // signal is not blocked in here (SA_NODEFER): raising it ends the program.
  ::raise(sig);
}

// Holds the cleanup signals back, so that the slots and the files agree
// whenever the handler may run.
class SignalsHeld {
 public:
  void hold() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  void release() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// The slot now naming temp and target, in state kWritten; -1 when none is
// free. Throws std::bad_alloc when the names cannot be copied.
int remember(const std::string& temp, const std::string& target) {
  const std::size_t size = sizeof(SlotNames) + temp.size() + target.size() + 2;
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  char* text = static_cast<char*>(block) + sizeof(SlotNames);
  std::memcpy(text, temp.c_str(), temp.size() + 1);
  std::memcpy(text + temp.size() + 1, target.c_str(), target.size() + 1);
  auto* names = new (block) SlotNames{text, text + temp.size() + 1};
  // A free slot's state is kWritten (forget leaves it so).
  for (int k = 0; k < kSlots; ++k) {
    SlotNames* empty = nullptr;
    if (gSlots[k].names.compare_exchange_strong(empty, names)) return k;
  }
  std::free(block);
  return -1;
}

// Empties the slot; the handler no longer sees it before its state is reset.
void forget(int slot) {
  if (slot < 0) return;
  SlotNames* names = gSlots[slot].names.exchange(nullptr);
  gSlots[slot].state.store(kWritten);
  std::free(names);
}

// Gives the slot new names (a temporary name that was taken); false when no
// slot is free to make them in.
bool renameSlot(int slot, const std::string& temp, const std::string& target) {
  const int other = remember(temp, target);
  if (other < 0) return false;
  std::free(gSlots[slot].names.exchange(gSlots[other].names.exchange(nullptr)));
  return true;
}

void setState(int slot, SlotState state) {
  if (slot >= 0) gSlots[slot].state.store(state);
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

FileId idOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          true, S_ISREG(st.st_mode)};
}

class DiskInput final : public InputFile {
 public:
  DiskInput(int fd, const struct stat& st) : fd_(fd), st_(st) {}
  ~DiskInput() override { ::close(fd_); }
  DiskInput(const DiskInput&) = delete;
  DiskInput& operator=(const DiskInput&) = delete;

  long read(char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }
  int error() const override { return error_; }
  FileId id() const override { return idOf(st_); }
  bool changed() override {
    // A device or a FIFO has no size to keep, and a FIFO's time moves as it is written.
    if (!S_ISREG(st_.st_mode)) return false;
    struct stat now {};
    if (::fstat(fd_, &now) != 0) return false;
    return now.st_size != st_.st_size || now.st_mtim.tv_sec != st_.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != st_.st_mtim.tv_nsec;
  }

 private:
  int fd_;
  struct stat st_;
  int error_ = 0;
};

// Writes to a file descriptor; close() tells whether every write and the
// close itself went through.
class FdOutput : public OutputFile {
 public:
  explicit FdOutput(int fd, Place place) : fd_(fd), place_(std::move(place)) {}
  ~FdOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    if (fd_ < 0 || failed_) return false;
    failed_ = !writeAll(fd_, data, n);
    if (failed_) error_ = errno;
    return !failed_;
  }
  bool close() override {
    if (fd_ < 0) return closed_;
    int fd = fd_;
    fd_ = -1;
    const bool shut = ::close(fd) == 0;
    if (!shut && !failed_) error_ = errno;
    closed_ = shut && !failed_;
    return closed_;
  }
  int error() const override { return error_; }
  const Place& place() const override { return place_; }

 protected:
  void setFd(int fd) { fd_ = fd; }
  bool closed_ = false;

 private:
  int fd_;
  bool failed_ = false;
  int error_ = 0;
  Place place_;
};

// Writes a temporary file beside the output and exchanges it with the output
// at commit; removes it when dropped.
class ReplacingOutput final : public FdOutput {
 public:
  ReplacingOutput(Place place, std::string target, bool existed)
      : FdOutput(-1, std::move(place)), target_(std::move(target)), mayExist_(existed) {}
  ~ReplacingOutput() override {
    discard();
    forget(slot_);
  }

  // The temporary file, made and named in the slot.
  void made(int fd, std::string temp, int slot) {
    setFd(fd);
    temp_ = std::move(temp);
    slot_ = slot;
  }
  const std::string& temporary() const override { return temp_; }

  int swapIn() override {
    if (state_ != State::Written || !closed_) return EINVAL;
    const char* temp = temp_.c_str();
    const char* target = target_.c_str();
    // The name may come or go between two tries (another run, another user).
    for (int tries = 0; tries < 4; ++tries) {
      if (mayExist_) {
        if (exchange(temp, target) == 0) return now(State::Exchanged, kExchanged);
        if (errno == EINVAL || errno == ENOSYS) {
          // The file system cannot exchange names: the old file is renamed
          // over and cannot be put back.
          if (::rename(temp, target) == 0) return now(State::Replaced, kReplaced);
          return errno;
        }
        if (errno != ENOENT) return errno;
      }
      if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return now(State::Placed, kPlaced);
      if (errno == EINVAL || errno == ENOSYS) {
        if (::rename(temp, target) == 0) return now(State::Placed, kPlaced);
        return errno;
      }
      if (errno != EEXIST) return errno;
      mayExist_ = true;
    }
    return EEXIST;
  }

  int swapBack(bool& oldKept) override {
    const char* temp = temp_.c_str();
    const char* target = target_.c_str();
    oldKept = false;
    int error = 0;
    if (state_ == State::Exchanged) {
      if (exchange(temp, target) == 0) return now(State::Written, kWritten);
      error = errno;
      oldKept = true;
    } else if (state_ == State::Placed) {
      if (::renameat2(AT_FDCWD, target, AT_FDCWD, temp, RENAME_NOREPLACE) == 0)
        return now(State::Written, kWritten);
      error = errno;
    } else if (state_ == State::Replaced) {
      error = ENOTSUP;
    } else {
      return 0;
    }
    // The output stays new; an old file stays under the temporary name.
    state_ = State::Done;
    forget(std::exchange(slot_, -1));
    return error;
  }

  int removeOld(bool& withdrawn) override {
    withdrawn = false;
    int error = 0;
    if (state_ == State::Exchanged && ::unlink(temp_.c_str()) != 0) {
      error = errno;
      // A folder took the output's name after it was opened: it goes back
      // under its name, and this output is not in place.
      if (error == EISDIR && exchange(temp_.c_str(), target_.c_str()) == 0) {
        withdrawn = true;
        now(State::Written, kWritten);
        return error;
      }
    }
    state_ = State::Done;
    forget(std::exchange(slot_, -1));
    return error;
  }

  int discard() override {
    if (state_ != State::Written) return 0;
    state_ = State::Done;
    int error = 0;
    if (slot_ >= 0 && ::unlink(temp_.c_str()) != 0 && errno != ENOENT) error = errno;
    forget(std::exchange(slot_, -1));
    return error;
  }

 private:
  enum class State : unsigned char { Written, Exchanged, Placed, Replaced, Done };
  int now(State state, SlotState slotState) {
    state_ = state;
    setState(slot_, slotState);
    return 0;
  }

  std::string temp_, target_;
  bool mayExist_;
  int slot_ = -1;
  State state_ = State::Written;
};

// An output that is not a regular file (a device, a FIFO): nothing can be
// renamed over it and it holds no old text to keep, so it is written directly.
class DeviceOutput final : public FdOutput {
 public:
  using FdOutput::FdOutput;
  const std::string& temporary() const override { return none_; }
  int swapIn() override { return closed_ ? 0 : EIO; }
  int swapBack(bool& oldKept) override {
    oldKept = false;
    return 0;
  }
  int removeOld(bool& withdrawn) override {
    withdrawn = false;
    return 0;
  }
  int discard() override { return 0; }

 private:
  std::string none_;
};

// Follows symbolic links from name to the file they lead to; sets st and
// exists for it. False (errno set) for a loop of links or a name that cannot
// be looked up.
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
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) {
      if (n >= 0) errno = ENAMETOOLONG;
      return false;
    }
    std::string to(link, static_cast<std::size_t>(n));
    std::size_t slash = target.rfind('/');
    // A relative link leads from the folder the link is in.
    target =
        to[0] == '/' || slash == std::string::npos ? to : target.substr(0, slash + 1).append(to);
  }
  errno = ELOOP;
  return false;
}

constexpr char kMark[] = ".sonabrix-";
constexpr std::size_t kMarkSize = sizeof kMark - 1;
constexpr std::size_t kRandom = 6;
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kTail = kMarkSize + kRandom + sizeof kSuffix - 1;  // after the base name
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// "NAME.sonabrix-" for the temporary files beside the file NAME, with NAME
// cut so that the whole temporary name fits in a file name.
std::string temporaryPrefix(std::string base) {
  if (base.size() + kTail > NAME_MAX) base.resize(NAME_MAX - kTail);
  return base + kMark;
}

// True for a name such as "song.asm.sonabrix-Xa8bQ2.tmp".
bool isTemporaryName(std::string_view name) {
  if (name.size() <= kTail || !name.ends_with(kSuffix)) return false;
  const std::string_view tail = name.substr(name.size() - kTail);
  if (!tail.starts_with(kMark)) return false;
  for (char c : tail.substr(kMarkSize, kRandom))
    if (!std::strchr(kLetters, c) || c == 0) return false;
  return true;
}

// The folder part of a path ("" for the current directory) and its last part.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DiskFileSystem::DiskFileSystem() : user_(::geteuid()), group_(::getegid()) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  mask_ = static_cast<unsigned>(mask);
  if (::getrandom(&random_, sizeof random_, GRND_NONBLOCK) != sizeof random_) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    random_ = static_cast<std::uint64_t>(now.tv_nsec) ^
              (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
              reinterpret_cast<std::uintptr_t>(&now);
  }
}

DiskFileSystem::~DiskFileSystem() {
  for (auto& [path, f] : folders_)
    if (f.fd >= 0) ::close(f.fd);
}

std::string DiskFileSystem::temporaryName(const std::string& folder, const std::string& prefix) {
  std::string name = folder.empty() ? std::string() : folder == "/" ? "/" : folder + "/";
  name += prefix;
  for (std::size_t k = 0; k < kRandom; ++k) {
    // splitmix64: every call a new, evenly spread number.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    name += kLetters[z % (sizeof kLetters - 1)];
  }
  return name + kSuffix;
}

DiskFileSystem::Folder* DiskFileSystem::folder(const std::string& path) {
  auto [it, fresh] = folders_.try_emplace(path);
  Folder& f = it->second;
  if (!fresh) {
    errno = f.error;
    return f.fd >= 0 ? &f : nullptr;
  }
  const char* name = path.empty() ? "." : path.c_str();
  f.fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may not be listed can still be known, but not locked.
  if (f.fd < 0 && errno == EACCES) f.fd = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (f.fd >= 0 && ::fstat(f.fd, &st) != 0) {
    ::close(f.fd);
    f.fd = -1;
  }
  if (f.fd < 0) {
    f.error = errno;
    return nullptr;
  }
  f.device = static_cast<unsigned long long>(st.st_dev);
  f.inode = static_cast<unsigned long long>(st.st_ino);
  return &f;
}

void DiskFileSystem::lockFolder(Folder& f) {
  if (f.lockTried) return;
  f.lockTried = true;
  // Every live run holds its folders' lock shared; only a run alone gets it
  // whole, and then every temporary file in the folder is a dead run's.
  if (::flock(f.fd, LOCK_EX | LOCK_NB) == 0) {
    auto buf = std::make_unique<char[]>(1 << 15);
    for (;;) {
      const ssize_t got = ::getdents64(f.fd, buf.get(), 1 << 15);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(buf.get() + at);
        at += e->d_reclen;
        if ((e->d_type == DT_REG || e->d_type == DT_UNKNOWN) && isTemporaryName(e->d_name))
          f.stale.emplace_back(e->d_name);
      }
    }
  } else if (errno != EWOULDBLOCK) {
    return;  // no lock here (a folder known only by its path, a file system without locks)
  }
  // A run that holds the whole lock waits no longer than its listing takes.
  while (::flock(f.fd, LOCK_SH) != 0)
    if (errno != EINTR) return;
}

void DiskFileSystem::removeStale(Folder& f, const std::string& prefix) {
  std::erase_if(f.stale, [&](const std::string& name) {
    if (name.size() != prefix.size() + kTail - kMarkSize || !name.starts_with(prefix)) return false;
    struct stat st {};
    if (::fstatat(f.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == user_)
      ::unlinkat(f.fd, name.c_str(), 0);
    return true;
  });
}

std::unique_ptr<InputFile> DiskFileSystem::openRead(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DiskInput>(fd, st);
}

Place DiskFileSystem::locateTarget(const std::string& target, const struct stat& st, bool exists,
                                   Folder*& f) {
  Place place;
  place.entry = baseOf(target);
  if (exists) place.file = idOf(st);
  f = folder(folderOf(target));
  if (!f) return place;
  place.known = true;
  place.folderDevice = f->device;
  place.folderInode = f->inode;
  return place;
}

Place DiskFileSystem::locate(const std::string& name) {
  std::string target;
  struct stat st {};
  bool exists = false;
  if (!followLinks(name, target, st, exists)) return {};
  Folder* f = nullptr;
  return locateTarget(target, st, exists, f);
}

// True when the run may replace the file: its write permission is on for the
// run's user. Root may write any file, but a file without any write
// permission is read-only for root too.
bool DiskFileSystem::mayReplace(const std::string& target, const struct stat& st) {
  if (user_ == 0) return (st.st_mode & 0222) != 0;
  if (st.st_uid == user_) return (st.st_mode & S_IWUSR) != 0;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

std::unique_ptr<OutputFile> DiskFileSystem::openWrite(const std::string& name) {
  std::string target;
  struct stat st {};
  bool exists = false;
  if (!followLinks(name, target, st, exists)) {
    error_ = errno;
    return nullptr;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    error_ = EISDIR;
    return nullptr;
  }
  Folder* f = nullptr;
  Place place = locateTarget(target, st, exists, f);
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return nullptr;
    }
    return std::make_unique<DeviceOutput>(fd, std::move(place));
  }
  // A file made read-only is not replaced, just as it could not be written over.
  if (exists && !mayReplace(target, st)) {
    error_ = EACCES;
    return nullptr;
  }
  if (!f) {
    error_ = folders_[folderOf(target)].error;
    return nullptr;
  }
  lockFolder(*f);
  const std::string prefix = temporaryPrefix(place.entry);
  if (!f->stale.empty()) removeStale(*f, prefix);
  const mode_t mode = exists ? (st.st_mode & 0777) : 0666;
  auto out = std::make_unique<ReplacingOutput>(std::move(place), target, exists);
  // The name is in the table before the file exists: a signal at any moment
  // finds every temporary file there is.
  const std::string folderName = folderOf(target);
  std::string temp = temporaryName(folderName, prefix);
  const int slot = remember(temp, target);
  if (slot < 0) {
    error_ = EMFILE;
    return nullptr;
  }
  int fd = -1;
  for (int tries = 0; tries < 100; ++tries) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) break;
    // Another file has that name: the slot names the next one before it is made.
    temp = temporaryName(folderName, prefix);
    if (!renameSlot(slot, temp, target)) {
      errno = EMFILE;
      break;
    }
  }
  if (fd < 0) {
    error_ = errno;
    forget(slot);
    return nullptr;
  }
  out->made(fd, std::move(temp), slot);
  // The new file takes the old one's owner where that is allowed, and its permissions.
  if (exists && (st.st_uid != user_ || st.st_gid != group_) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Not allowed: the file belongs to whoever compiled it, as a new file would.
  }
  if ((mode & mask_) != 0 && exists) ::fchmod(fd, mode);
  return out;
}

FileId DiskFileSystem::identify(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return idOf(st);
}

namespace {

// The commit's window on disk: the signals are held back while the names are
// exchanged, and the moment every output is in is marked for the handler.
class DiskWindow final : public CommitWindow {
 public:
  void hold() override { signals_.hold(); }
  void release() override { signals_.release(); }
  void committed() override { gCommitted.store(true); }
  void finished() override { gCommitted.store(false); }

 private:
  SignalsHeld signals_;
};

}  // namespace

CommitReport DiskFileSystem::commit(std::span<OutputFile* const> outputs) {
  DiskWindow window;
  return CommitOutputs(outputs, window);
}

void RemoveTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = undoAndEnd;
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

}  // namespace sonabrix
