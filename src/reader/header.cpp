/*
 * Helpers that each advance a shared position split the text after a keyword into a number and a
 * name. ParseHeaderLine matches the keyword without regard to case, then hands the remainder to
 * ReadHeaderTokens. The reader's own position does not move.
 */
#include "reader/header.h"

#include <strings.h>
#include <climits>
#include <cstring>

namespace sonabrix::reader {

namespace {

int numberAt(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || !isDigit(text[pos])) return -1;
  long long value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    // Clamping at each digit keeps the next product within long long, while the remaining digits
    // are still consumed.
    if (value > INT_MAX) value = INT_MAX;
    ++pos;
  }
  return static_cast<int>(value);
}

std::optional<std::string> nameAt(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && isNameChar(text[pos])) ++pos;
  if (pos == start) return std::nullopt;
  return std::string(text.substr(start, pos - start));
}

void skipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isWS(static_cast<signed char>(text[pos]))) ++pos;
}

std::string_view lineOf(const Reader& r) {
  return {r.line(), static_cast<std::size_t>(r.InputBufferNRead)};
}

}  // namespace

HeaderTokens ReadHeaderTokens(std::string_view text) {
  HeaderTokens out;
  std::size_t pos = 0;
  skipBlanks(text, pos);
  out.number = numberAt(text, pos);
  if (out.number >= 0) skipBlanks(text, pos);
  out.name = nameAt(text, pos);
  if (out.name) skipBlanks(text, pos);
  // Reached without a leading number: "lead 3" gives lead and 3. In "3 4" the 4 becomes the name,
  // since digits are name characters.
  if (out.number < 0) out.number = numberAt(text, pos);
  return out;
}

bool ParseHeaderLine(const Reader& r, Messages& msg, const char* keyword, HeaderTokens& out) {
  const int pos = skipWS(r.line());
  std::size_t length = std::strlen(keyword);
  if (strncasecmp(r.line() + pos, keyword, length) != 0) {
    out = HeaderTokens{};
    msg.errorLine("Token Mismatch! (expecting %s, got %s)\n", keyword, r.line() + pos);
    return false;
  }
  // The matched keyword lies before the terminating 0, so this offset cannot pass the view's end.
  out = ReadHeaderTokens(lineOf(r).substr(static_cast<std::size_t>(pos) + length));
  return true;
}

}  // namespace sonabrix::reader
