/*
 * Classifies single lines as definitions and answers lookups from an index of line numbers per
 * file. The first find for a file reads it whole through DefinitionOf; later ones use the stored
 * index. Instrument headers go through ReadHeaderTokens, so names are split here as
 * ParseHeaderLine splits them.
 */
#include "reader/later.h"

#include <strings.h>

#include "core/source_lines.h"
#include "reader/header.h"
#include "reader/lines.h"

namespace sonabrix::reader {

namespace {
struct Keyword {
  std::string_view text;
  Defines kind;
};
// As the section pass tells them: by the keyword's first letters.
constexpr Keyword kHeaders[] = {{".WAVE", Defines::Wave},
                                {".ADSR", Defines::Adsr},
                                {".MOD", Defines::Mod},
                                {".PITCH", Defines::Pitch}};
}  // namespace

std::optional<std::pair<Defines, std::string>> DefinitionOf(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && line[k] != 0 && isWS(static_cast<signed char>(line[k]))) ++k;
  const std::string_view text = line.substr(k);
  if (!text.empty() && text[0] == '.') {
    for (const Keyword& h : kHeaders) {
      // The length is tested first because a view need not end in a 0 byte that would stop the
      // comparison.
      if (text.size() < h.text.size() ||
          strncasecmp(text.data(), h.text.data(), h.text.size()) != 0)
        continue;
      HeaderTokens tokens = ReadHeaderTokens(text.substr(h.text.size()));
      // A header with only a number, such as ".WAVE 3", defines nothing that can be looked up by
      // name.
      if (!tokens.name) return std::nullopt;
      return std::make_pair(h.kind, std::move(*tokens.name));
    }
    return std::nullopt;
  }
  if (line.find(':') != std::string_view::npos) return std::nullopt;  // a label line
  std::size_t end = 0;
  while (end < text.size() && isNameChar(text[end])) ++end;
  // "abc=1" defines abc; "abc =1" does not, as the blank ends the name before the sign.
  if (end == 0 || end >= text.size() || text[end] != '=') return std::nullopt;
  return std::make_pair(Defines::Macro, std::string(text.substr(0, end)));
}

LaterDefinitions::Index LaterDefinitions::read(const std::string& file) {
  Index index;
  FileLines lines(fs_);
  std::string text;
  // Counting upwards keeps each name's line numbers ascending, which find relies on; repeated
  // definitions are all kept.
  for (std::int64_t n = 1; lines.line(file, n, text); ++n)
    if (auto found = DefinitionOf(text))
      index[static_cast<std::size_t>(found->first)][found->second].push_back(n);
  return index;
}

std::optional<std::int64_t> LaterDefinitions::find(Defines kind, const std::string& file,
                                                   std::int64_t after, std::string_view name) {
  auto it = files_.find(file);
  // An index that came out empty is stored too, so that file is not read again.
  if (it == files_.end()) it = files_.emplace(file, read(file)).first;
  const Lines& lines = it->second[static_cast<std::size_t>(kind)];
  const auto named = lines.find(std::string(name));
  if (named == lines.end()) return std::nullopt;
  for (std::int64_t line : named->second)
    if (line > after) return line;
  return std::nullopt;
}

}  // namespace sonabrix::reader
