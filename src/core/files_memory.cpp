// The files in memory, for the tests and the fuzzer: inputs and outputs as
// strings, and faults at chosen names and steps. (A unit of its own, so that
// the program, which never uses it, does not carry it.)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "core/files.h"

namespace sonabrix {

namespace {

// Files here are strings in the maps of a MemoryFileSystem: opening follows links to a final name,
// then gives a reader over the stored string or a writer with a buffer of its own. Written text
// enters the outputs map at swapIn, which needs a successful close first; swapBack returns it to
// the buffer, while removeOld or discard ends the output's part in the commit. Readers and writers
// share the file system's fault counters by reference, so it must outlive them.
class MemoryInput final : public InputFile {
 public:
  MemoryInput(const std::string& text, MemoryFileSystem& fs, std::string name)
      : text_(text), fs_(fs), name_(std::move(name)) {}
  long read(char* buf, std::size_t n) override {
    if (++fs_.reads == fs_.failRead) return -1;
    std::size_t left = text_.size() - pos_;
    if (n > left) n = left;
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  int error() const override { return EIO; }
  FileId id() const override { return fs_.identify(name_); }
  bool changed() override { return fs_.changing.count(name_) > 0; }

 private:
  // Refers to the string in the map without copying it, so that entry must stay while the input is
  // read.
  const std::string& text_;
  MemoryFileSystem& fs_;
  std::string name_;
  std::size_t pos_ = 0;
};

class MemoryOutput final : public OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& fs, std::string target, Place place)
      : fs_(fs), target_(std::move(target)), place_(std::move(place)) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++fs_.temporaries);
    temp_ = target_ + ".sonabrix-" + number + ".tmp";
    ++fs_.pending;
  }
  ~MemoryOutput() override {
    try {
      if (state_ == State::Written) discard();
    } catch (const std::bad_alloc&) {
      // What was dropped is not kept for the tests to look at.
    }
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    const auto size = static_cast<long long>(n);
    // A refused write appends nothing, and failed_ refuses the later ones too. With failWriteAfter
    // 10 and 8 bytes written, 2 more bytes pass but 3 fail.
    if (failed_ || closed_ || fs_.full.count(target_) ||
        (fs_.failWriteAfter >= 0 && fs_.bytesWritten + size > fs_.failWriteAfter)) {
      failed_ = true;
      return false;
    }
    fs_.bytesWritten += size;
    text_.append(data, n);
    return true;
  }
  bool close() override {
    if (!closed_) ok_ = !failed_ && !fs_.full.count(target_);
    closed_ = true;
    return ok_;
  }
  int error() const override { return ENOSPC; }
  const Place& place() const override { return place_; }
  const std::string& temporary() const override { return temp_; }

  int swapIn() override {
    if (state_ != State::Written || !ok_) return EINVAL;
    // stepFails comes first so that an unplaceable name still uses up a step number. Nothing has
    // changed yet, so the output stays Written and can be discarded.
    if (fs_.stepFails() || fs_.unplaceable.count(target_)) return EIO;
    auto it = fs_.outputs.find(target_);
    hadOld_ = it != fs_.outputs.end();
    if (!hadOld_) {
      // A new name takes memory, as it takes room in a folder on disk.
      try {
        it = fs_.outputs.try_emplace(target_).first;
      } catch (const std::bad_alloc&) {
        return ENOMEM;
      }
    }
    // Swapping strings takes no memory, so nothing can fail from here on. With "old" in place and
    // "new" written, old_ ends as "old", the entry as "new" and text_ empty.
    old_.swap(it->second);
    it->second.swap(text_);
    state_ = State::In;
    return 0;
  }
  int swapBack(bool& oldKept) override {
    oldKept = false;
    if (fs_.stepFails()) {
      // The old file stays under the temporary name.
      oldKept = hadOld_;
      if (hadOld_) fs_.outputs[temp_] = std::move(old_);
      state_ = State::Kept;
      --fs_.pending;
      return EIO;
    }
    auto it = fs_.outputs.find(target_);
    text_.swap(it->second);
    if (hadOld_) {
      it->second.swap(old_);
    } else {
      fs_.outputs.erase(it);
    }
    state_ = State::Written;
    return 0;
  }
  int removeOld(bool& withdrawn) override {
    withdrawn = false;
    try {
      fs_.placed.push_back(target_);
    } catch (const std::bad_alloc&) {
      // The log for the tests misses it.
    }
    // Set before the fault below: even when the old file cannot be removed the output is in place,
    // and the destructor must not discard it.
    state_ = State::Done;
    --fs_.pending;
    // Without an old file no step is counted here, which shifts the numbers failSteps must name.
    if (hadOld_ && fs_.stepFails()) {
      fs_.outputs[temp_] = std::move(old_);
      return EIO;
    }
    return 0;
  }
  int discard() override {
    if (state_ != State::Written) return 0;
    state_ = State::Gone;
    --fs_.pending;
    if (fs_.stepFails()) {
      fs_.outputs[temp_] = text_;
      return EIO;
    }
    fs_.dropped[target_] = std::move(text_);
    return 0;
  }

 private:
  enum class State : unsigned char { Written, In, Kept, Done, Gone };
  MemoryFileSystem& fs_;
  std::string target_, temp_;
  Place place_;
  std::string text_, old_;
  bool hadOld_ = false;
  bool failed_ = false, closed_ = false, ok_ = false;
  State state_ = State::Written;
};

}  // namespace

bool MemoryFileSystem::follow(const std::string& name, std::string& to) const {
  to = name;
  // The limit also stops long chains that do not loop: 39 links resolve, 40 fail.
  for (int hops = 0; hops < 40; ++hops) {
    auto it = links.find(to);
    if (it == links.end()) return true;
    to = it->second;
  }
  return false;  // a loop of links
}

std::unique_ptr<InputFile> MemoryFileSystem::openRead(const std::string& name) {
  std::string at;
  if (!follow(name, at)) {
    error_ = ELOOP;
    return nullptr;
  }
  auto it = outputs.find(at);
  if (it == outputs.end()) it = inputs.find(at);
  if (it == inputs.end()) {
    error_ = ENOENT;
    return nullptr;
  }
  return std::make_unique<MemoryInput>(it->second, *this, at);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(const std::string& name) {
  Place place = locate(name);
  if (!place.known) {
    error_ = ELOOP;
    return nullptr;
  }
  if (unwritable.count(place.entry)) {
    error_ = EACCES;
    return nullptr;
  }
  // A copy, because place is moved into the output as well and must keep its entry.
  std::string target = place.entry;
  return std::make_unique<MemoryOutput>(*this, std::move(target), std::move(place));
}

FileId MemoryFileSystem::identify(const std::string& name) {
  // Names are the identity in memory: equal names are the same file.
  std::string at;
  if (!follow(name, at) || (!outputs.count(at) && !inputs.count(at))) return {};
  return {0, static_cast<unsigned long long>(std::hash<std::string>{}(at)), true, true};
}

Place MemoryFileSystem::locate(const std::string& name) {
  Place p;
  // The entry is the whole followed name and the folder numbers stay 0, so sameEntry compares
  // names alone: a link and its target are one place.
  p.known = follow(name, p.entry);
  if (p.known) p.file = identify(p.entry);
  return p;
}

}  // namespace sonabrix
