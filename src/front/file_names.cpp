/*
 * Builds output names by string work alone; no file is looked at.
 */
#include "front/file_names.h"

namespace sonabrix::front {

std::string OutputFileName(const std::string& source) {
  std::size_t start = source.rfind('/');
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t dot = source.rfind('.');
  // A dot in a directory cuts nothing: "a.b/song" has dot 1 and start 4, giving "a.b/song.asm".
  std::size_t cut = (dot != std::string::npos && dot > start) ? dot : source.size();
  return source.substr(0, cut) + ".asm";
}

std::string BesideFirstPage(const std::string& firstPage, const char* ext) {
  std::string name = firstPage;
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".asm") == 0)
    name.resize(name.size() - 4);
  return name + ext;
}

}  // namespace sonabrix::front
