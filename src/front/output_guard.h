// Which outputs a file may put in place. No output replaces an input of the
// run (a source named anywhere on the command line, a file the song
// included) or what an earlier file of the run wrote for another source.
// "The same" is the same name or the same file (links included).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix::front {

// Files by name and by identity, each with a tag.
class FileSet {
 public:
  // Adds name; a file already present under another name keeps its tag.
  // Returns the tag the file has.
  int add(const std::string& name, const FileId& id, int tag);
  // Adds name, or gives it and its file the new tag when present.
  void put(const std::string& name, const FileId& id, int tag);
  // The tag of name, or of the file id; -1 when neither is present.
  int find(const std::string& name, const FileId& id) const;

 private:
  std::unordered_map<std::string, int> byName_;
  std::map<std::pair<unsigned long long, unsigned long long>, int> byId_;
};

class OutputGuard {
 public:
  // Identifies the run's sources, once for the whole run.
  OutputGuard(FileSystem& fs, const std::vector<std::string>& sources);

  // The files a song included, identified once for its checks.
  FileSet identify(const std::vector<std::string>& names);

  // True when output, written for source, replaces nothing it must not;
  // otherwise prints why. included is null before the file was read.
  // sngInit.c, which every file writes anew, is checked against the inputs only.
  bool allows(Diag& diag, const std::string& output, const std::string& source,
              const FileSet* included, bool setupFile);
  // Records an output put in place for source.
  void placed(const std::string& output, const std::string& source);

 private:
  FileSystem& fs_;
  FileSet sources_;  // tag: the first index of the same file in names_
  std::vector<std::string> names_;
  FileSet placed_;  // tag: index in placedFor_
  struct For {
    int sourceTag;
    std::string source;
  };
  std::vector<For> placedFor_;
};

}  // namespace sonabrix::front
