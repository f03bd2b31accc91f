/*
 * Takes the quoted text out of one details line and stores it by the line's directive code. A
 * second title or composer replaces the first with a warning, while notes add up. Faults in the
 * line draw warnings only, and the reader moves on in each case.
 */
#include "song/details.h"

#include <cstring>
#include <string>

#include "reader/directive.h"

namespace sonabrix::song {

namespace {

// The text between the double quotes after the keyword; false (after the
// message) when there is none.
bool quotedText(const reader::Reader& r, Messages& msg, std::string& text) {
  const char* line = r.line();
  int k = reader::skipWS(line);
  // The keyword is known by its first letters: the rest of its word goes with it.
  while (line[k] != 0 && line[k] != '"' && !reader::isWS(static_cast<signed char>(line[k]))) ++k;
  // Blanks are optional here: the loop above also stops at a quote, so .TITLE"Dawn" reads like
  // .TITLE "Dawn".
  k += reader::skipWS(line + k);
  if (line[k] != '"') {
    msg.warningLine("Warning: Missing \" Before The Text: Ignoring Line\n");
    return false;
  }
  const char* start = line + k + 1;
  const char* close = std::strchr(start, '"');
  if (!close) {
    msg.warningLine("Warning: Missing Closing Quote: The Text Runs To The End Of The Line\n");
    // No semicolon is looked for, so a comment on such a line becomes part of the text.
    text.assign(start);
    while (!text.empty() && reader::isWS(static_cast<signed char>(text.back()))) text.pop_back();
    return true;
  }
  text.assign(start, static_cast<std::size_t>(close - start));
  const char* rest = close + 1;
  rest += reader::skipWS(rest);
  // A semicolon may open a comment here: "Dawn" ; draft gives Dawn without a warning.
  if (*rest != 0 && *rest != ';')
    msg.warningLine("Warning: Text After The Closing Quote Is Ignored\n");
  return true;
}

void setOnce(Messages& msg, std::string& field, std::string text, const char* what) {
  // An empty field counts as not given, so a title after "" draws no warning.
  if (!field.empty()) msg.warningLine("Warning: %s Given Twice: The Last One Counts\n", what);
  field = std::move(text);
}

}  // namespace

bool ProcessDetails(reader::Reader& r, Messages& msg, SongDetails& details) {
  const int code = reader::isDirective(r);
  std::string text;
  if (quotedText(r, msg, text)) {
    if (code == reader::kTitle) {
      setOnce(msg, details.title, std::move(text), "Title");
    } else if (code == reader::kComposer) {
      setOnce(msg, details.composer, std::move(text), "Composer");
    } else {
      // Lines "a" and "b" give a, a line break, then b.
      if (!details.notes.empty()) details.notes += '\n';
      details.notes += text;
    }
  }
  r.ReadNextLine();
  return true;
}

}  // namespace sonabrix::song
