/*
 * Reads instrument blocks for the kinds described by a KindInfo. ProcessBlock passes the header
 * line's name and number to the kind's add function, which makes the record, then gives the
 * following lines to its data function until a line is not data. ProcessEnvelope reads the line
 * after its own directive and runs blocks one after another from there. The line that ends a block
 * stays the current one, so callers examine it before reading further.
 */
#include "instruments/envelope.h"

#include <cstdio>

#include "instruments/freq.h"
#include "instruments/modu.h"
#include "reader/directive.h"
#include "reader/header.h"

namespace sonabrix::instruments {

// On true, c holds a character already taken from the reader; a caller that goes on to GetIntValue
// has to give it back with ReplaceInputChar first.
bool skipBlanks(reader::Reader& r, int& c) {
  while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
  return c != 0 && c != -1;
}

void WarnWrittenAs(Messages& msg, int value, int written) {
  msg.error("Warning: Value %d Is Written As $%02X\n", value, written & 0xFF);
}

void WarnWrittenAsWord(Messages& msg, int value, int written) {
  msg.error("Warning: Value %d Is Written As $%04X\n", value, written & 0xFFFF);
}

// The range joins signed and unsigned words: -1 and 65535 both pass and both write $FFFF, while
// 65536 is reported as $0000.
void CheckWord(Messages& msg, int value) {
  if (value < -32768 || value > 65535) WarnWrittenAsWord(msg, value, value);
}

std::string GenerateName(Builder& b, const KindInfo& kind) {
  char text[48];
  // The precision pads to at least three digits, so counter 7 gives Freq007 and counter 1000 gives
  // Freq1000.
  std::snprintf(text, sizeof text, "%s%.3d", kind.prefix, (b.counters.*kind.nameCounter)++);
  return text;
}

int GenerateNumber(Builder& b, const KindInfo& kind) { return (b.counters.*kind.numberCounter)++; }

namespace {

// Reads the header line and adds the record; false on a keyword mismatch.
bool ParseInstrumentLine(Builder& b, const KindInfo& kind, AddRecord add) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(b.reader, b.msg, kind.keyword, tokens)) return false;
  add(b, tokens.name, tokens.number);
  if (kind.lineSays)
    b.msg.trace(kind.lineSays, tokens.name ? tokens.name->c_str() : "(null)", tokens.number);
  return true;
}

// The blocks of an .ENVELOPE section, by their directive.
using Block = reader::Section<Builder>;
constexpr Block kAdsr{"Frequency Line", ProcessFreq, "Error Processing Frequency Data\n"};
constexpr Block kMod{"Modulation Line", ProcessModu, "Error Processing Modulation Data\n"};
constexpr Block kPitch{"Pitch Line", ProcessPitchBlock, "Error Processing Pitch Data\n"};

const Block* blockOf(int directive) {
  switch (directive) {
    case reader::kAdsr: return &kAdsr;
    case reader::kMod: return &kMod;
    case reader::kPitch: return &kPitch;
    default: return nullptr;
  }
}

}  // namespace

bool ProcessBlock(Builder& b, const KindInfo& kind, AddRecord add, DataLine data) {
  reader::Reader& r = b.reader;
  if (!b.msg.silent()) {
    b.msg.print("%s", kind.progress);
    r.dumpLine();
  }
  if (!ParseInstrumentLine(b, kind, add)) {
    b.msg.errorLine("%s", kind.headerFailure);
    return false;
  }
  for (;;) {
    r.ReadNextLine();
    if (reader::isDirective(r) != reader::kDataLine) return true;
    if (kind.echoData && b.msg.verbose()) r.dumpLine();
    if (!data(b)) {
      b.msg.errorLine("%s", kind.dataFailure);
      return false;
    }
  }
}

bool ProcessEnvelope(Builder& b) {
  reader::Reader& r = b.reader;
  if (!b.msg.silent()) {
    b.msg.print("Processing Envelope Section:");
    r.dumpLine();
  }
  r.ReadNextLine();
  if (r.AtEOF()) {
    if (!b.msg.silent()) b.msg.trace("Envelope: Hit EOF\n");
    return true;
  }
  const Block* block = blockOf(reader::isDirective(r));
  if (!block) {
    // Only a warning: true is returned, so the caller does not take the unknown line as a failure.
    b.msg.warningLine("Unrecognized Envelope Section:[%s]\n", r.line());
    return true;
  }
  // The section ends at the first line after a block that opens no other block.
  for (; block; block = blockOf(reader::isDirective(r)))
    if (!reader::RunSection(*block, b, r, b.msg)) return false;
  return true;
}

}  // namespace sonabrix::instruments
