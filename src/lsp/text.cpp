/*
 * Converts between the compiler's byte offsets and the protocol's characters, and between file
 * URIs and paths. One walk over UTF-8 sequences serves both directions of the unit conversion, so
 * they agree on what a character is, and positions past a line's end are clamped to it. Nothing
 * here keeps state between calls or reads the disk.
 */
#include "lsp/text.h"

#include <algorithm>
#include <filesystem>

namespace sonabrix::lsp {

namespace {

// The length of the UTF-8 sequence at s[at], and whether it is valid; an
// invalid byte is a sequence of one.
std::size_t sequence(std::string_view s, std::size_t at, bool& wide) {
  const auto b = static_cast<unsigned char>(s[at]);
  wide = false;
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A stray or cut-off sequence advances by one byte, so the callers' loops always move on and
  // stay inside the text.
  if (n <= 1 || at + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 1;
  // Only a four-byte sequence lies beyond U+FFFF and takes two UTF-16 units, a surrogate pair.
  wide = n == 4;
  return n;
}

}  // namespace

// Only a view is kept, so the text must outlive this object. Empty text still has one line, and a
// final line feed opens an empty last one.
Lines::Lines(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (std::size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n') starts_.push_back(k + 1);
}

std::string_view Lines::line(std::size_t k) const {
  if (k >= starts_.size()) return {};
  const std::size_t begin = starts_[k];
  std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - 1 : text_.size();
  if (end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

std::size_t Lines::offset(std::size_t line, std::int64_t character, Encoding e) const {
  if (line >= starts_.size()) return text_.size();
  return starts_[line] + BytesOf(this->line(line), character, e);
}

std::int64_t UnitsOf(std::string_view line, std::size_t bytes, Encoding e) {
  if (bytes > line.size()) bytes = line.size();
  if (e == Encoding::Utf8) return static_cast<std::int64_t>(bytes);
  std::int64_t units = 0;
  // A byte count that ends inside a character counts that character whole.
  for (std::size_t at = 0; at < bytes;) {
    bool wide = false;
    at += sequence(line, at, wide);
    units += wide ? 2 : 1;
  }
  return units;
}

std::size_t BytesOf(std::string_view line, std::int64_t units, Encoding e) {
  if (units <= 0) return 0;
  if (e == Encoding::Utf8) return std::min(line.size(), static_cast<std::size_t>(units));
  std::size_t at = 0;
  std::int64_t counted = 0;
  // A position between the halves of a surrogate pair lands after the character: unit 1 of a
  // four-byte one gives 4.
  while (at < line.size() && counted < units) {
    bool wide = false;
    at += sequence(line, at, wide);
    counted += wide ? 2 : 1;
  }
  return at;
}

UnitRange RangeOf(std::string_view text, std::int64_t line, std::int64_t column,
                  std::int64_t length, Encoding e) {
  const std::int64_t at = std::max<std::int64_t>(line - 1, 0);
  // The line views the text itself, so it outlives the temporary Lines.
  const std::string_view l = Lines(text).line(static_cast<std::size_t>(at));
  auto units = [&](std::int64_t c) {
    return UnitsOf(l, static_cast<std::size_t>(std::max<std::int64_t>(c - 1, 0)), e);
  };
  // Both ends are measured in this one line, so a longer span stops at its end.
  return {at, units(column), units(column + std::max<std::int64_t>(length, 0))};
}

std::optional<std::string> PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  // file://host/path: only the local host.
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  uri.remove_prefix(slash);
  std::string path;
  for (std::size_t k = 0; k < uri.size(); ++k) {
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    if (uri[k] == '%' && k + 2 < uri.size() && hex(uri[k + 1]) >= 0 && hex(uri[k + 2]) >= 0) {
      path += static_cast<char>(hex(uri[k + 1]) * 16 + hex(uri[k + 2]));
      k += 2;
    } else if (uri[k] == '?' || uri[k] == '#') {
      // An escaped %3F or %23 was decoded above and stays in the path.
      break;
    } else {
      path += uri[k];
    }
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string UriOfPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    // Unsigned, so that the shift below gives 0 to 15 for bytes from 0x80 up: 0xC3 becomes %C3.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
        std::string_view("/-._~").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    }
  }
  return uri;
}

std::string NormalPath(std::string_view path, std::string_view base) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(base) / p;
  // Purely lexical: the file need not exist and symbolic links are not followed.
  return p.lexically_normal().string();
}

}  // namespace sonabrix::lsp
