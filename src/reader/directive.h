// Recognition of section directive lines. Every recogniser looks at the
// current line from its first character and consumes nothing.
#pragma once

#include "reader/lines.h"

namespace sonabrix::reader {

// Directive codes of the current line.
enum DirectiveCode : int {
  kEndOfInput = -1,
  kTrack = 1,
  kSubTrack = 2,
  kChannel = 3,
  kDataLine = 4,
  kEnvelope = 10,
  kWave = 11,
  kAdsr = 12,
  kMod = 13,
  kPitch = 14,
  kPerc = 15,
  kTitle = 20,  // the song's details, which the exports carry
  kComposer = 21,
  kNotes = 22,
};

int isTrack(const Reader& r);
int isSubTrack(const Reader& r);
int isChannel(const Reader& r);
int isEnvelope(const Reader& r);
int isWave(const Reader& r);
int isFrequency(const Reader& r);
int isModu(const Reader& r);
int isPitch(const Reader& r);
int isPercussion(const Reader& r);
int isTitle(const Reader& r);
int isComposer(const Reader& r);
int isNotes(const Reader& r);

int isDirective(const Reader& r);

// What a directive opens (a section, or a block of an .ENVELOPE section):
// the -v trace of its line, what reads it, and the message when that fails.
template <typename Stage>
struct Section {
  const char* trace;
  bool (*process)(Stage&);
  const char* failure;
};

// Reads the section at the current line; false, after its failure message,
// when it failed.
template <typename Stage>
bool RunSection(const Section<Stage>& section, Stage& stage, Reader& r, Messages& msg) {
  if (msg.verbose()) {
    msg.print("%s\n", section.trace);
    r.dumpLine();
  }
  if (section.process(stage)) return true;
  msg.errorLine("%s", section.failure);
  return false;
}

}  // namespace sonabrix::reader
