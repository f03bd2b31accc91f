#include "reader/header.h"

#include <strings.h>
#include <climits>
#include <cstring>

namespace sonabrix::reader {

int getHeaderNumber(const Reader& r, int& pos) {
  if (pos >= r.InputBufferNRead || !isDigit(r.at(pos))) return -1;
  long long value = 0;
  while (pos < r.InputBufferNRead && isDigit(r.at(pos))) {
    value = value * 10 + (r.at(pos) - '0');
    if (value > INT_MAX) value = INT_MAX;
    ++pos;
  }
  return static_cast<int>(value);
}

std::optional<std::string> getHeaderName(const Reader& r, int& pos) {
  int start = pos;
  while (pos < r.InputBufferNRead && isNameChar(r.at(pos))) ++pos;
  if (pos == start) return std::nullopt;
  return std::string(r.line() + start, static_cast<std::size_t>(pos - start));
}

bool ParseHeaderLine(const Reader& r, Messages& msg, const char* keyword, HeaderTokens& out) {
  out = HeaderTokens{};
  int pos = skipWS(r.line());
  std::size_t length = std::strlen(keyword);
  if (strncasecmp(r.line() + pos, keyword, length) != 0) {
    msg.errorLine("Token Mismatch! (expecting %s, got %s)\n", keyword, r.line() + pos);
    return false;
  }
  pos += static_cast<int>(length);
  pos += skipWS(r.line() + pos);
  out.number = getHeaderNumber(r, pos);
  if (out.number >= 0) pos += skipWS(r.line() + pos);
  out.name = getHeaderName(r, pos);
  if (out.name) pos += skipWS(r.line() + pos);
  if (out.number < 0) out.number = getHeaderNumber(r, pos);
  return true;
}

}  // namespace sonabrix::reader
