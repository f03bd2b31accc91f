#include "front/output_guard.h"

namespace sonabrix::front {

int FileSet::add(const std::string& name, const FileId& id, int tag) {
  if (id.exists) {
    auto [it, fresh] = byId_.try_emplace({id.device, id.inode}, tag);
    tag = it->second;
  }
  byName_.try_emplace(name, tag);
  return tag;
}

void FileSet::put(const std::string& name, const FileId& id, int tag) {
  if (id.exists) byId_[{id.device, id.inode}] = tag;
  byName_[name] = tag;
}

int FileSet::find(const std::string& name, const FileId& id) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  if (id.exists)
    if (auto it = byId_.find({id.device, id.inode}); it != byId_.end()) return it->second;
  return -1;
}

OutputGuard::OutputGuard(FileSystem& fs, const std::vector<std::string>& sources)
    : fs_(fs), names_(sources) {
  for (std::size_t k = 0; k < names_.size(); ++k)
    sources_.add(names_[k], fs_.identify(names_[k]), static_cast<int>(k));
}

FileSet OutputGuard::identify(const std::vector<std::string>& names) {
  FileSet set;
  for (const std::string& name : names)
    if (set.find(name, {}) < 0) set.add(name, fs_.identify(name), 0);
  return set;
}

bool OutputGuard::allows(Diag& diag, const std::string& output, const std::string& source,
                         const FileSet* included, bool setupFile) {
  const FileId id = fs_.identify(output);
  if (sources_.find(output, id) >= 0 || (included && included->find(output, id) >= 0)) {
    diag.print("Error: Output [%s] Would Overwrite The Source\n", output.c_str());
    return false;
  }
  if (setupFile) return true;
  // A device (a link to /dev/null) holds nothing that could be lost.
  const int k = placed_.find(output, id.regular ? id : FileId{});
  if (k >= 0 && placedFor_[k].sourceTag != sources_.find(source, {})) {
    diag.print("Error: Output [%s] Would Overwrite The Output Of [%s]\n", output.c_str(),
               placedFor_[k].source.c_str());
    return false;
  }
  return true;
}

void OutputGuard::placed(const std::string& output, const std::string& source) {
  const FileId id = fs_.identify(output);
  placedFor_.push_back({sources_.find(source, {}), source});
  // The file is now the output of this source, whoever wrote it before.
  placed_.put(output, id.regular ? id : FileId{}, static_cast<int>(placedFor_.size() - 1));
}

}  // namespace sonabrix::front
