// The seam through which the compiler opens files. The real program uses the
// operating system; unit tests and the fuzzer give files as strings.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace sonabrix {

// A source being read in blocks.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to n bytes; returns the count, 0 at the end, -1 on a read error.
  virtual long read(char* buf, std::size_t n) = 0;
};

// An output file. Nothing is known to be on disk before close() returned true.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(const char* data, std::size_t n) = 0;
  virtual bool close() = 0;
};

// Identity of an existing file, to tell whether two names are the same file.
struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool exists = false;
  bool operator==(const FileId& o) const {
    return exists && o.exists && device == o.device && inode == o.inode;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the name cannot be opened for reading (also for a directory).
  virtual std::unique_ptr<InputFile> openRead(const std::string& name) = 0;
  // Creates the file or replaces what it held: once closed it holds exactly
  // what was written. Null on failure.
  virtual std::unique_ptr<OutputFile> openWrite(const std::string& name) = 0;
  virtual FileId identify(const std::string& name) = 0;
};

// The operating system's files.
class DiskFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;
};

// Files held in memory: inputs given by the caller, outputs collected.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> inputs;
  std::map<std::string, std::string> outputs;
  // Names for which openWrite fails, and names whose writes fail.
  std::map<std::string, bool> unwritable, full;

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  FileId identify(const std::string& name) override;
};

}  // namespace sonabrix
