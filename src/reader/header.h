// The header line shared by tracks, channels and instruments: a keyword, then
// an optional number and an optional name in either order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/diag.h"
#include "reader/lines.h"

namespace sonabrix::reader {

struct HeaderTokens {
  int number = -1;                  // -1 when none was given
  std::optional<std::string> name;  // none when none was given
};

// The tokens after the keyword of a header line: text begins just past the
// keyword (blanks may follow).
HeaderTokens ReadHeaderTokens(std::string_view text);

// Reads the current line as a header with the given keyword. False, after
// "Token Mismatch! ...", when the keyword does not stand at the start.
bool ParseHeaderLine(const Reader& r, Messages& msg, const char* keyword, HeaderTokens& out);

}  // namespace sonabrix::reader
