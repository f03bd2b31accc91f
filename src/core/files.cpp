// What every file system shares: the commit of a set of outputs and the batch
// of one source file's outputs. The operating system's files are in
// files_posix.cpp, the files in memory in files_memory.cpp.
#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace sonabrix {

const char* ErrorText(int error) {
  // The English words, as every message is, from a fixed table: telling them
  // takes no memory.
  const char* text = error ? ::strerrordesc_np(error) : "";
  return text ? text : "Unknown error";
}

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
  if (outputs.empty()) {
    report.placed = true;
    return report;
  }
  // Nothing is allocated from the first exchange to the last removal (a
  // failure to allocate there would cut the commit short): what is left is
  // noted in room made first, and named at the end.
  struct Note {
    std::size_t output;
    int error;
    bool file;  // a file is left under the temporary name
  };
  std::vector<Note> kept, withdrawn, leftovers;
  for (auto* list : {&kept, &withdrawn, &leftovers}) list->reserve(outputs.size());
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
      if (const int error = outputs[in]->swapBack(oldKept)) kept.push_back({in, error, oldKept});
    }
    window.release();
  } else {
    window.release();
    // A signal held back during the exchanges has exchanged them back and
    // ended the program by now; from here on the new set stands.
    window.committed();
    report.placed = true;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      bool taken = false;
      const int error = outputs[k]->removeOld(taken);
      if (taken || error) (taken ? withdrawn : leftovers).push_back({k, error, true});
    }
    window.finished();
  }
  const auto name = [&](const std::vector<Note>& notes, std::vector<CommitReport::Left>& to) {
    for (const Note& n : notes)
      to.push_back({n.output, n.file ? outputs[n.output]->temporary() : std::string(), n.error});
  };
  name(kept, report.kept);
  name(withdrawn, report.withdrawn);
  name(leftovers, report.leftovers);
  return report;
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
  // A withdrawn output is a temporary file again, to be discarded.
  for (const auto& back : report.withdrawn) entries[back.output]->placed = false;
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
