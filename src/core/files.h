// The seam through which the compiler opens files. The real program uses the
// operating system; unit tests and the fuzzer give files as strings.
//
// An output replaces nothing while it is written: its text goes to a temporary
// file beside it, and only commit() puts that file in place of the old one (by
// rename, on disk), so an output is always either its old file or its new one,
// whole. An output dropped before commit() leaves the old file as it was.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sonabrix {

// Thrown when a file cannot go on (its source cannot be read, its second page
// cannot be opened): the file fails and the run goes on with the next one.
struct FileFailed {};

// A source being read in blocks.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to n bytes; returns the count, 0 at the end, -1 on a read error.
  virtual long read(char* buf, std::size_t n) = 0;
};

// An output being written. Destroying it before commit() removes what was
// written and leaves the old file as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(const char* data, std::size_t n) = 0;
  // Ends the writing; false on a write error. Nothing is in place yet.
  virtual bool close() = 0;
  // Puts what was written in place of the old file, after close() returned
  // true; false when it cannot be put in place (the old file then stays).
  virtual bool commit() = 0;
};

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
};

// The operating system's files.
//
// An output is written to "NAME.sonabrix-XXXXXX.tmp" beside the file it
// replaces and takes its place at commit (by an exchange of the two names and
// the removal of the old file, or a rename). A symbolic link is followed, so the
// link stays and the file it leads to is replaced; a replaced file keeps its
// permissions. An output that is not a regular file (a device such as
// /dev/null, a FIFO) cannot be renamed over and is written directly.
class DiskFileSystem final : public FileSystem {
 public:
  DiskFileSystem();
  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;

 private:
  unsigned newFileMode_;   // 0666 less the umask
  unsigned user_, group_;  // who the program runs as
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files of
// outputs not yet in place before the program ends as the signal asks, and
// makes a write past the file size limit fail (instead of ending the program).
// Signals the program was started with ignored stay ignored.
void RemoveTemporaryFilesOnSignals();

// Files held in memory: inputs given by the caller, outputs put in place. A
// name in outputs hides the same name in inputs, as a replaced file would.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> inputs;
  std::map<std::string, std::string> outputs;
  // Names for which openWrite fails, whose writes fail, or that cannot be put in place.
  std::map<std::string, bool> unwritable, full, unplaceable;
  // Faults at chosen points: the read with this number fails (counting every
  // read from 1; 0 for none), and so does every write that would take the
  // bytes written to outputs past failWriteAfter (-1 for none).
  long failRead = 0;
  long long failWriteAfter = -1;
  long reads = 0;
  long long bytesWritten = 0;
  // Outputs opened and neither put in place nor dropped: the temporary files.
  int pending = 0;
  // What was written to outputs dropped without being put in place (the
  // pages of a failed file), for tests to look at.
  std::map<std::string, std::string> dropped;

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;
};

// The outputs of one source file, put in place together at its end. Every
// output opened through the batch stays a temporary file until commit(name);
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

  // Names of the outputs opened so far and not committed, in the order opened.
  std::vector<std::string> names() const;
  // Puts the output of that name in place; false when it was not closed
  // without error or cannot be put in place. True when there is none.
  bool commit(const std::string& name);

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<OutputFile> file;
    bool closed = false;  // close() succeeded
    bool placed = false;  // committed
  };
  class Handle;
  FileSystem& fs_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace sonabrix
