// Which outputs a file may put in place. No output replaces an input of the
// run (a source named anywhere on the command line, a file the song
// included), what an earlier file of the run wrote for another source, or
// another output of the same file. For an input "the same" is the same name,
// the same file or the same folder entry (links followed); for outputs it is
// the same folder entry the names lead to, which no other process can give to
// another file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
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

  struct Output {
    std::string name;
    Place place;         // where it goes
    bool setup = false;  // sngInit.c, which every file writes anew
  };
  // The files a song included: their names as opened, and the files they were.
  struct Included {
    const std::vector<std::string>& names;
    const std::vector<FileId>& files;
  };

  // True when the outputs written for source replace nothing they must not;
  // otherwise prints why. included is null before the file was read.
  bool allows(Diag& diag, const std::vector<Output>& outputs, const std::string& source,
              const Included* included);
  // True when no output of others leads where out does (a device aside).
  static bool apart(const Output& out, const std::vector<Output>& others);
  // Records the outputs as put in place for source, before they are: nothing
  // is made after the commit, which may then not fail for want of memory.
  // withdraw() undoes the last claim, when they could not be put in place.
  void claim(const std::vector<Output>& outputs, const std::string& source);
  void withdraw();

 private:
  using Key = std::tuple<unsigned long long, unsigned long long, std::string>;
  static bool comparable(const Place& p) { return p.known && (!p.file.exists || p.file.regular); }
  static Key keyOf(const Place& p) { return {p.folderDevice, p.folderInode, p.entry}; }

  FileSet sources_;  // tag: the first index of the same file in names_
  std::vector<std::string> names_;
  std::set<Key> sourceEntries_;  // where the sources are, also those that do not exist
  std::map<Key, int> placed_;    // the folder entries put in place: index in placedFor_
  struct For {
    int sourceTag;
    std::string source;
    bool setup;
  };
  std::vector<For> placedFor_;
  std::vector<std::pair<Key, int>> undo_;  // the last claim: each entry's index before it
};

}  // namespace sonabrix::front
