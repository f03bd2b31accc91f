// The seam through which the compiler opens files. The real program uses the
// operating system; unit tests and the fuzzer give files as strings.
//
// An output replaces nothing while it is written: its text goes to a temporary
// file beside it, and only a commit puts it in place of the old file. The
// outputs of one source file are committed together, all or none: each is
// exchanged with its old file, the old files are removed only once every one
// of them is in place, and a failure before that exchanges back the ones
// already made (see CommitOutputs). An output dropped before its commit leaves
// the old file as it was.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

struct stat;

namespace sonabrix {

// Thrown when a file cannot go on (its source cannot be read, its second page
// cannot be opened): the file fails and the run goes on with the next one.
struct FileFailed {};

// The system's words for why it refused a file (an errno value; "" for 0).
const char* ErrorText(int error);

// Identity of an existing file, to tell whether two names are the same file.
struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool exists = false;
  bool regular = false;  // a regular file (not a device, a FIFO or a directory)
  bool operator==(const FileId& o) const {
    return exists && o.exists && device == o.device && inode == o.inode;
  }
};

// The folder entry a name leads to, links followed: what an output replaces.
// The folder is known by its identity, which the file system holds for the
// run (no other folder can take it while the run lives), and the entry by its
// name in that folder; unlike a file's inode, another process deleting and
// making files cannot give this identity to another place.
struct Place {
  bool known = false;  // false when the name cannot be followed (a loop of links, no folder)
  unsigned long long folderDevice = 0, folderInode = 0;
  std::string entry;
  FileId file;  // the file there now; exists is false when there is none
  bool sameEntry(const Place& o) const {
    return known && o.known && folderDevice == o.folderDevice && folderInode == o.folderInode &&
           entry == o.entry;
  }
};

// A source being read in blocks.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to n bytes; returns the count, 0 at the end, -1 on a read error.
  virtual long read(char* buf, std::size_t n) = 0;
  // Why the last read failed (an errno value), 0 when not known.
  virtual int error() const { return 0; }
  // The file as it was opened.
  virtual FileId id() const { return {}; }
  // True when a regular file's size or modification time is no longer what
  // it was when it was opened: it changed while it was read.
  virtual bool changed() { return false; }
};

// An output being written. Destroying it before it is committed removes what
// was written and leaves the old file as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(const char* data, std::size_t n) = 0;
  // Ends the writing; false on a write error. Nothing is in place yet.
  virtual bool close() = 0;
  // Why the last write or close failed (an errno value), 0 when not known.
  virtual int error() const = 0;
  // What the output replaces, as found when it was opened.
  virtual const Place& place() const = 0;
  // The temporary file it is written to ("" for a device written directly).
  virtual const std::string& temporary() const = 0;

  // The steps of a commit, for CommitOutputs only; each returns 0 or an errno
  // value. swapIn puts the new file under the output's name, the old one (if
  // any) going to the temporary name; swapBack undoes it (oldKept: it could
  // not, and the old file stays under the temporary name); removeOld removes
  // the old file once the whole set is in place (withdrawn: the old entry was
  // a folder, put back, so this output is not in place); discard removes the
  // temporary file of an output not put in place.
  virtual int swapIn() = 0;
  virtual int swapBack(bool& oldKept) = 0;
  virtual int removeOld(bool& withdrawn) = 0;
  virtual int discard() = 0;
};

// What a commit did.
struct CommitReport {
  struct Left {
    std::size_t output;  // its index among the outputs committed
    std::string file;    // the file left
    int error;           // why
  };
  // Every output is in place (the withdrawn ones excepted), or none is:
  // failed then names the one that could not go in place and why.
  bool placed = false;
  std::size_t failed = 0;
  int error = 0;
  // Not placed: outputs whose old file could not be exchanged back; each is
  // new, and its old file is kept under the temporary name.
  std::vector<Left> kept;
  // Placed: outputs that went back because their name had become a folder.
  std::vector<Left> withdrawn;
  // Temporary files that could not be removed (old files after a commit, new
  // ones after a failed one).
  std::vector<Left> leftovers;
};

// A file system's part in a commit: holds back what must not come between the
// exchanges (on disk, the signals that end the program) and marks the moment
// the new set counts.
class CommitWindow {
 public:
  virtual ~CommitWindow() = default;
  virtual void hold() {}
  virtual void release() {}
  // The exchanges are all made; from here a signal removes the old files.
  virtual void committed() {}
  // The old files are removed.
  virtual void finished() {}
};

// Puts the outputs in place together, in their order: every one is swapped in;
// if one cannot be, those before it are swapped back (in reverse order) and
// the temporary files stay for the caller to commit again or discard. Only
// when all are in, the old files are removed. The outputs were closed without
// error.
CommitReport CommitOutputs(std::span<OutputFile* const> outputs, CommitWindow& window);

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the name cannot be opened for reading (also for a directory).
  virtual std::unique_ptr<InputFile> openRead(const std::string& name) = 0;
  // An output that replaces the file of that name when committed. Null when
  // it cannot be written (a directory, a read-only file, a folder where no
  // file can be made).
  virtual std::unique_ptr<OutputFile> openWrite(const std::string& name) = 0;
  virtual FileId identify(const std::string& name) = 0;
  // Where an output of that name would go. By default a name is its own place.
  virtual Place locate(const std::string& name);
  // Puts outputs opened here in place, all or none (CommitOutputs).
  virtual CommitReport commit(std::span<OutputFile* const> outputs);
  // Why the last openRead or openWrite that failed was refused (an errno
  // value), 0 when not known.
  virtual int lastError() const { return 0; }
};

// The operating system's files.
//
// An output is written to "NAME.sonabrix-XXXXXX.tmp" beside the file it
// replaces; at commit the two names are exchanged and, once the whole set is
// exchanged, the old file (now under the temporary name) is removed; where
// there is no old file the temporary file is renamed. A symbolic link is
// followed, so the link stays and the file it leads to is replaced; a replaced
// file keeps its permissions. An output that is not a regular file (a device
// such as /dev/null, a FIFO) cannot be renamed over and is written directly.
//
// Each folder the run writes into is opened once and locked, shared, for the
// run's life. The first run to find a folder's lock free (no other run lives
// there) lists it, and removes each temporary file of its own left there by a
// killed run, beside the outputs it writes, when it writes them.
class DiskFileSystem final : public FileSystem {
 public:
  DiskFileSystem();
  ~DiskFileSystem() override;
  DiskFileSystem(const DiskFileSystem&) = delete;
  DiskFileSystem& operator=(const DiskFileSystem&) = delete;

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;
  Place locate(const std::string& name) override;
  CommitReport commit(std::span<OutputFile* const> outputs) override;
  int lastError() const override { return error_; }

 private:
  // A folder the run writes into (or would): open for the run, so that its
  // identity stays its own, and locked shared from its first temporary file.
  struct Folder {
    int fd = -1;  // -1 when it cannot be opened
    int error = 0;
    unsigned long long device = 0, inode = 0;
    bool lockTried = false;
    std::vector<std::string> stale;  // temporary files a killed run left
  };
  Folder* folder(const std::string& path);
  void lockFolder(Folder& f);
  void removeStale(Folder& f, const std::string& prefix);
  Place locateTarget(const std::string& target, const struct stat& st, bool exists, Folder*& f);
  bool mayReplace(const std::string& target, const struct stat& st);
  std::string temporaryName(const std::string& folder, const std::string& prefix);

  unsigned mask_;          // the umask
  unsigned user_, group_;  // who the program runs as
  int error_ = 0;
  unsigned long long random_ = 0;          // the temporary names' random sequence
  std::map<std::string, Folder> folders_;  // by path, "" for the current directory
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files of
// outputs not yet in place before the program ends as the signal asks (and,
// in the middle of a commit, exchange back what it exchanged), and makes a
// write past the file size limit fail (instead of ending the program).
// Signals the program was started with ignored stay ignored.
void RemoveTemporaryFilesOnSignals();

// Files held in memory: inputs given by the caller, outputs put in place. A
// name in outputs hides the same name in inputs, as a replaced file would.
// Temporary files are named as on disk, "NAME.sonabrix-000001.tmp" counting
// up; one that a commit leaves behind appears in outputs.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> inputs;
  std::map<std::string, std::string> outputs;
  // Symbolic links: a name here leads to its value (followed for every use).
  std::map<std::string, std::string> links;
  // Names for which openWrite fails, whose writes fail, that cannot be put in
  // place, or that change while they are read.
  std::map<std::string, bool> unwritable, full, unplaceable, changing;
  // Faults at chosen points: the read with this number fails (counting every
  // read from 1; 0 for none), and so does every write that would take the
  // bytes written to outputs past failWriteAfter (-1 for none); the commit
  // steps (swap in, swap back, remove, discard, counted together from 1)
  // with these numbers fail.
  long failRead = 0;
  long long failWriteAfter = -1;
  std::set<long> failSteps;
  long reads = 0;
  long steps = 0;
  long long bytesWritten = 0;
  // Outputs opened and neither put in place nor dropped: the temporary files.
  int pending = 0;
  // What was written to outputs dropped without being put in place (the
  // pages of a failed file), for tests to look at.
  std::map<std::string, std::string> dropped;
  // Every output put in place, in order (the name it reached).
  std::vector<std::string> placed;

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;
  Place locate(const std::string& name) override;
  int lastError() const override { return error_; }

  // Sets to the name links lead to from name (name itself when it is no
  // link); false for a loop of links.
  bool follow(const std::string& name, std::string& to) const;
  // True when the commit step now taken fails.
  bool stepFails() { return failSteps.count(++steps) > 0; }
  int temporaries = 0;  // temporary names given so far

 private:
  int error_ = 0;
};

// The outputs of one source file, put in place together at its end. Every
// output opened through the batch stays a temporary file until commit(names);
// the batch drops those not committed when it goes, so the old files stay.
// Reading and identifying go straight to the file system.
class OutputBatch final : public FileSystem {
 public:
  explicit OutputBatch(FileSystem& fs) : fs_(fs) {}
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    return fs_.openRead(name);
  }
  // The returned file writes and closes the batch's output; only the batch commits it.
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override { return fs_.identify(name); }
  Place locate(const std::string& name) override { return fs_.locate(name); }
  CommitReport commit(std::span<OutputFile* const> outputs) override { return fs_.commit(outputs); }
  int lastError() const override { return fs_.lastError(); }

  struct Opened {
    std::string name;
    Place place;
  };
  // The outputs opened so far and not committed, in the order opened (the
  // last of each name).
  std::vector<Opened> opened() const;
  // Puts the outputs of these names in place together, in this order, all or
  // none. An output not closed without error fails the commit (placed false,
  // error 0) before anything is exchanged.
  CommitReport commit(const std::vector<std::string>& names);
  // Removes the temporary files of the outputs not committed; the ones that
  // stay, with why.
  std::vector<CommitReport::Left> discard();

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<OutputFile> file;
    bool closed = false;  // close() succeeded
    bool placed = false;  // committed
  };
  class Handle;
  Entry* find(const std::string& name);
  FileSystem& fs_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace sonabrix
