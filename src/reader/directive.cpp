#include "reader/directive.h"

#include <strings.h>

namespace sonabrix::reader {

namespace {
// The keyword is a prefix: whatever follows it is not examined. Every keyword
// begins with a point, which settles most lines without a comparison.
int startsWith(const Reader& r, const char* keyword, std::size_t length) {
  const char* text = r.line() + skipWS(r.line());
  return *text == '.' && strncasecmp(text, keyword, length) == 0 ? 1 : 0;
}
}  // namespace

int isTrack(const Reader& r) { return startsWith(r, ".TRACK", 6); }
int isSubTrack(const Reader& r) { return startsWith(r, ".SUBTRACK", 9); }
int isChannel(const Reader& r) { return startsWith(r, ".CHANNEL", 8); }
int isEnvelope(const Reader& r) { return startsWith(r, ".ENVELOPE", 9); }
int isWave(const Reader& r) { return startsWith(r, ".WAVE", 5); }
int isFrequency(const Reader& r) { return startsWith(r, ".ADSR", 5); }
int isModu(const Reader& r) { return startsWith(r, ".MOD", 4); }
int isPitch(const Reader& r) { return startsWith(r, ".PITCH", 6); }
int isPercussion(const Reader& r) { return startsWith(r, ".PERC", 5); }
int isTitle(const Reader& r) { return startsWith(r, ".TITLE", 6); }
int isComposer(const Reader& r) { return startsWith(r, ".COMPOSER", 9); }
int isNotes(const Reader& r) { return startsWith(r, ".NOTES", 6); }

int isDirective(const Reader& r) {
  if (r.AtEOF()) return kEndOfInput;
  // Nearly every line is a data line: without a point first it is one.
  if (r.line()[skipWS(r.line())] != '.') return kDataLine;
  if (isTrack(r)) return kTrack;
  if (isSubTrack(r)) return kSubTrack;
  if (isChannel(r)) return kChannel;
  if (isEnvelope(r)) return kEnvelope;
  if (isWave(r)) return kWave;
  if (isFrequency(r)) return kAdsr;
  if (isModu(r)) return kMod;
  if (isPitch(r)) return kPitch;
  if (isPercussion(r)) return kPerc;
  if (isTitle(r)) return kTitle;
  if (isComposer(r)) return kComposer;
  if (isNotes(r)) return kNotes;
  return kDataLine;
}

}  // namespace sonabrix::reader
