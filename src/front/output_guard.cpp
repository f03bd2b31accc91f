/*
 * Keeps a run's outputs from landing on its sources, on included files, on each other or on
 * another source's outputs. The constructor records the sources, allows checks a set of outputs
 * and changes no record, claim notes them as placed, and withdraw takes back the latest claim.
 * Files are matched by name, by device and inode, and by the place of their entry.
 */
#include "front/output_guard.h"

namespace sonabrix::front {

// Returns the tag the file ends up with: if "a" and "./a" are one file added with tags 0 and 1,
// both get 0. A name added before keeps its first tag.
int FileSet::add(const std::string& name, const FileId& id, int tag) {
  if (id.exists) {
    auto [it, fresh] = byId_.try_emplace({id.device, id.inode}, tag);
    tag = it->second;
  }
  byName_.try_emplace(name, tag);
  return tag;
}

int FileSet::find(const std::string& name, const FileId& id) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  if (id.exists)
    if (auto it = byId_.find({id.device, id.inode}); it != byId_.end()) return it->second;
  return -1;
}

OutputGuard::OutputGuard(FileSystem& fs, const std::vector<std::string>& sources)
    : names_(sources) {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    const Place place = fs.locate(names_[k]);
    sources_.add(names_[k], place.file, static_cast<int>(k));
    if (place.known) sourceEntries_.insert(keyOf(place));
  }
}

bool OutputGuard::allows(Diag& diag, const std::vector<Output>& outputs, const std::string& source,
                         const Included* included) {
  FileSet read;
  if (included)
    for (std::size_t k = 0; k < included->names.size(); ++k)
      read.add(included->names[k], k < included->files.size() ? included->files[k] : FileId{}, 0);
  // Looked up by name alone, so two names of one source share a tag and count as the same owner
  // below.
  const int sourceTag = sources_.find(source, {});
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const Output& out = outputs[k];
    if (sources_.find(out.name, out.place.file) >= 0 ||
        (out.place.known && sourceEntries_.count(keyOf(out.place))) ||
        (included && read.find(out.name, out.place.file) >= 0)) {
      diag.print("Error: Output [%s] Would Overwrite The Source\n", out.name.c_str());
      return false;
    }
    // A device (a link to /dev/null) holds nothing that could be lost.
    if (!comparable(out.place)) continue;
    for (std::size_t j = 0; j < k; ++j) {
      if (comparable(outputs[j].place) && outputs[j].place.sameEntry(out.place)) {
        diag.print("Error: Outputs [%s] And [%s] Are The Same File\n", outputs[j].name.c_str(),
                   out.name.c_str());
        return false;
      }
    }
    auto it = placed_.find(keyOf(out.place));
    if (it == placed_.end()) continue;
    const For& by = placedFor_[static_cast<std::size_t>(it->second)];
    // A source may replace its own earlier output, and two sources may share an entry when both
    // outputs are marked setup; other overlaps are refused.
    if (by.sourceTag != sourceTag && !(by.setup && out.setup)) {
      diag.print("Error: Output [%s] Would Overwrite The Output Of [%s]\n", out.name.c_str(),
                 by.source.c_str());
      return false;
    }
  }
  return true;
}

bool OutputGuard::apart(const Output& out, const std::vector<Output>& others) {
  if (!comparable(out.place)) return true;
  for (const Output& other : others)
    if (comparable(other.place) && other.place.sameEntry(out.place)) return false;
  return true;
}

void OutputGuard::claim(const std::vector<Output>& outputs, const std::string& source) {
  // Only the latest claim can be withdrawn.
  undo_.clear();
  placedFor_.push_back({sources_.find(source, {}), source, false});
  placedFor_.push_back({placedFor_.back().sourceTag, source, true});
  // Points at the plain record of the pair just added, with the setup one right after it: with
  // four records, 2 and 3.
  const int index = static_cast<int>(placedFor_.size()) - 2;
  for (const Output& out : outputs) {
    if (!comparable(out.place)) continue;
    // The entry is now this source's output, whoever wrote it before.
    auto [it, fresh] = placed_.try_emplace(keyOf(out.place), -1);
    // Saves the previous owner before it is replaced; -1 means the entry had none.
    undo_.emplace_back(it->first, it->second);
    it->second = index + (out.setup ? 1 : 0);
  }
}

void OutputGuard::withdraw() {
  // Runs backwards because one claim may hold an entry twice: saved owners -1 then 2 must end with
  // the entry erased, not set to 2.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    if (it->second < 0) {
      placed_.erase(it->first);
    } else {
      placed_[it->first] = it->second;
    }
  }
  undo_.clear();
}

}  // namespace sonabrix::front
