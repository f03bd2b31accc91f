// Texts as the protocol counts them: lines from 0 and characters in UTF-16
// code units (or in bytes, when the client takes UTF-8), against the bytes
// the compiler counts; and file URIs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonabrix::lsp {

enum class Encoding : unsigned char { Utf16, Utf8 };

// The lines of a text: where each begins. Lines end at a line feed (a
// carriage return before it belongs to the line end).
class Lines {
 public:
  explicit Lines(std::string_view text);
  std::size_t count() const { return starts_.size(); }
  // The text of line k (from 0) without its line end; empty past the last.
  std::string_view line(std::size_t k) const;
  // The byte offset of a position; past the end of a line or of the text, its end.
  std::size_t offset(std::size_t line, std::int64_t character, Encoding e) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Units of the first `bytes` bytes of a line in the encoding (an invalid
// UTF-8 byte counts as one unit).
std::int64_t UnitsOf(std::string_view line, std::size_t bytes, Encoding e);
// Bytes of the first `units` units of a line; the line's length past its end.
std::size_t BytesOf(std::string_view line, std::int64_t units, Encoding e);

// Bytes of a line of a text (the line and the first column from 1, a length
// in bytes) in the protocol's units: the line from 0 and the characters
// where they start and end.
struct UnitRange {
  std::int64_t line = 0, start = 0, end = 0;
};
UnitRange RangeOf(std::string_view text, std::int64_t line, std::int64_t column,
                  std::int64_t length, Encoding e);

// The path of a file: URI; none for another scheme.
std::optional<std::string> PathOfUri(std::string_view uri);
std::string UriOfPath(std::string_view path);

// An absolute path with "." and ".." taken away, from base when relative.
std::string NormalPath(std::string_view path, std::string_view base);

}  // namespace sonabrix::lsp
