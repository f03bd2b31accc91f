// What every file system shares: the commit of a set of outputs, the files in
// memory, and the batch of one source file's outputs. The operating system's
// files are in files_posix.cpp.
#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace sonabrix {

std::string ErrorText(int error) { return error ? std::strerror(error) : ""; }

Place FileSystem::locate(const std::string& name) {
  Place p;
  p.known = true;
  p.entry = name;
  p.file = identify(name);
  return p;
}

CommitReport FileSystem::commit(std::span<OutputFile* const> outputs) {
  CommitWindow none;
  return CommitOutputs(outputs, none);
}

CommitReport CommitOutputs(std::span<OutputFile* const> outputs, CommitWindow& window) {
  CommitReport report;
  // Room for every file left, so that nothing is allocated between the
  // first exchange and the last removal.
  report.kept.reserve(outputs.size());
  report.withdrawn.reserve(outputs.size());
  report.leftovers.reserve(outputs.size());
  const auto left = [&](std::vector<CommitReport::Left>& to, std::size_t k, int error) {
    to.push_back({k, outputs[k]->temporary(), error});
  };
  std::size_t in = 0;
  window.hold();
  for (; in < outputs.size(); ++in) {
    if (const int error = outputs[in]->swapIn()) {
      report.failed = in;
      report.error = error;
      break;
    }
  }
  if (in < outputs.size()) {
    while (in-- > 0) {
      bool oldKept = false;
      if (const int error = outputs[in]->swapBack(oldKept)) {
        report.kept.push_back({in, oldKept ? outputs[in]->temporary() : std::string(), error});
      }
    }
    window.release();
    return report;
  }
  window.release();
  // A signal held back during the exchanges has exchanged them back and
  // ended the program by now; from here on the new set stands.
  window.committed();
  report.placed = true;
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    bool withdrawn = false;
    const int error = outputs[k]->removeOld(withdrawn);
    if (withdrawn) {
      left(report.withdrawn, k, error);
    } else if (error) {
      left(report.leftovers, k, error);
    }
  }
  window.finished();
  return report;
}

// ---- files in memory ----

namespace {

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
    if (state_ == State::Written) discard();
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  bool write(const char* data, std::size_t n) override {
    const auto size = static_cast<long long>(n);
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
    if (fs_.stepFails() || fs_.unplaceable.count(target_)) return EIO;
    auto it = fs_.outputs.find(target_);
    hadOld_ = it != fs_.outputs.end();
    if (hadOld_) old_ = std::move(it->second);
    fs_.outputs[target_] = std::move(text_);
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
    text_ = std::move(fs_.outputs[target_]);
    if (hadOld_) {
      fs_.outputs[target_] = std::move(old_);
    } else {
      fs_.outputs.erase(target_);
    }
    state_ = State::Written;
    return 0;
  }
  int removeOld(bool& withdrawn) override {
    withdrawn = false;
    fs_.placed.push_back(target_);
    state_ = State::Done;
    --fs_.pending;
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
  p.known = follow(name, p.entry);
  if (p.known) p.file = identify(p.entry);
  return p;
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
  int error() const override { return entry_.file->error(); }
  const Place& place() const override { return entry_.file->place(); }
  const std::string& temporary() const override { return entry_.file->temporary(); }
  int swapIn() override { return entry_.file->swapIn(); }
  int swapBack(bool& oldKept) override { return entry_.file->swapBack(oldKept); }
  int removeOld(bool& withdrawn) override { return entry_.file->removeOld(withdrawn); }
  int discard() override { return entry_.file->discard(); }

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

OutputBatch::Entry* OutputBatch::find(const std::string& name) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if ((*it)->name == name) return (*it)->placed ? nullptr : it->get();
  return nullptr;
}

std::vector<OutputBatch::Opened> OutputBatch::opened() const {
  std::vector<Opened> out;
  for (const auto& e : entries_) {
    if (e->placed) continue;
    std::erase_if(out, [&](const Opened& o) { return o.name == e->name; });
    out.push_back({e->name, e->file->place()});
  }
  return out;
}

CommitReport OutputBatch::commit(const std::vector<std::string>& names) {
  std::vector<Entry*> entries;
  std::vector<OutputFile*> files;
  std::vector<std::size_t> at;  // the index in names of each file
  for (std::size_t k = 0; k < names.size(); ++k) {
    Entry* e = find(names[k]);
    if (!e) continue;
    if (!e->closed) {
      CommitReport report;
      report.failed = k;
      return report;
    }
    entries.push_back(e);
    files.push_back(e->file.get());
    at.push_back(k);
  }
  CommitReport report = fs_.commit(files);
  if (report.placed)
    for (Entry* e : entries) e->placed = true;
  // A kept output is new, its old file under the temporary name: nothing to drop.
  for (const auto& kept : report.kept) entries[kept.output]->placed = true;
  report.failed = at.empty() ? 0 : at[report.failed];
  for (auto* list : {&report.kept, &report.withdrawn, &report.leftovers})
    for (auto& l : *list) l.output = at[l.output];
  return report;
}

std::vector<CommitReport::Left> OutputBatch::discard() {
  std::vector<CommitReport::Left> left;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    Entry& e = *entries_[k];
    if (e.placed) continue;
    e.placed = true;
    if (const int error = e.file->discard()) left.push_back({k, e.file->temporary(), error});
  }
  return left;
}

}  // namespace sonabrix
