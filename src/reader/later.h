// What a source file defines further on than where the reader stands: the
// macros and the named instrument blocks of its later lines, found by
// reading the file again (once, when a name first turns out unknown), for
// the notes that say a name is used before its definition. Only regular
// files are read again; the lines of an included file count for that file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files.h"

namespace sonabrix::reader {

// What a later line may define.
enum class Defines : unsigned char { Macro, Wave, Adsr, Mod, Pitch };

class LaterDefinitions {
 public:
  explicit LaterDefinitions(FileSystem& fs) : fs_(fs) {}
  // The first line past `after` of file that defines name as kind.
  std::optional<std::int64_t> find(Defines kind, const std::string& file, std::int64_t after,
                                   std::string_view name);

 private:
  // Every definition of a file: by kind, the lines of each name in order.
  using Lines = std::unordered_map<std::string, std::vector<std::int64_t>>;
  using Index = std::array<Lines, 5>;
  Index read(const std::string& file);

  FileSystem& fs_;
  std::map<std::string, Index> files_;
};

// What the line defines, if anything: a macro line's name (no colon on the
// line, a name directly followed by '=') or an instrument header's name.
std::optional<std::pair<Defines, std::string>> DefinitionOf(std::string_view line);

}  // namespace sonabrix::reader
