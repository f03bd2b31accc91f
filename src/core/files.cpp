#include "core/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sonabrix {

namespace {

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

// An existing file is written over from its start and cut to the new length
// when closed, which leaves the same file as truncating it at open. Truncating
// at open costs more: ext4 then writes the file out at close, and the next
// truncation of it waits for that write, a millisecond or more per file.
class DiskOutput final : public OutputFile {
 public:
  DiskOutput(int fd, off_t oldSize) : fd_(fd), oldSize_(oldSize) {}
  ~DiskOutput() override { close(); }
  DiskOutput(const DiskOutput&) = delete;
  DiskOutput& operator=(const DiskOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    while (n > 0) {
      ssize_t put = ::write(fd_, data, n);
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += put;
      written_ += put;
      n -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd < 0) return false;
    bool ok = true;
    if (oldSize_ > written_)
      ok = ::ftruncate(fd, written_) == 0;
    else if (oldSize_ == 0 && written_ == 0)
      ok = ::futimens(fd, nullptr) == 0;  // changed, as truncation would mark it
    return ::close(fd) == 0 && ok;
  }

 private:
  int fd_;
  off_t oldSize_;  // -1 when the file is not a regular one
  off_t written_ = 0;
};

class MemoryInput final : public InputFile {
 public:
  explicit MemoryInput(const std::string& text) : text_(text) {}
  long read(char* buf, std::size_t n) override {
    std::size_t left = text_.size() - pos_;
    if (n > left) n = left;
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

class MemoryOutput final : public OutputFile {
 public:
  MemoryOutput(std::string& target, bool full) : target_(target), full_(full) {}
  bool write(const char* data, std::size_t n) override {
    if (full_) return false;
    target_.append(data, n);
    return true;
  }
  bool close() override { return !full_; }

 private:
  std::string& target_;
  bool full_;
};

}  // namespace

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
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  off_t oldSize = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
  return std::make_unique<DiskOutput>(fd, oldSize);
}

FileId DiskFileSystem::identify(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          true};
}

std::unique_ptr<InputFile> MemoryFileSystem::openRead(const std::string& name) {
  auto it = inputs.find(name);
  if (it == inputs.end()) return nullptr;
  return std::make_unique<MemoryInput>(it->second);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(const std::string& name) {
  if (unwritable.count(name)) return nullptr;
  std::string& target = outputs[name];
  target.clear();
  return std::make_unique<MemoryOutput>(target, full.count(name) > 0);
}

FileId MemoryFileSystem::identify(const std::string& name) {
  // Names are the identity in memory: equal names are the same file.
  auto it = inputs.find(name);
  if (it == inputs.end()) return {};
  return {0, static_cast<unsigned long long>(std::hash<std::string>{}(name)), true};
}

}  // namespace sonabrix
