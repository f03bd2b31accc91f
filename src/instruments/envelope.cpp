#include "instruments/envelope.h"

#include <cstdio>

#include "instruments/freq.h"
#include "instruments/modu.h"
#include "reader/directive.h"
#include "reader/header.h"

namespace sonabrix::instruments {

bool skipBlanks(reader::Reader& r, int& c) {
  while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
  return c != 0 && c != -1;
}

void WarnWrittenAs(FileContext& ctx, int value, int written) {
  ctx.msg.warning("Warning: Value %d Is Written As $%02X\n", value, written & 0xFF);
}

void WarnWrittenAsWord(FileContext& ctx, int value, int written) {
  ctx.msg.warning("Warning: Value %d Is Written As $%04X\n", value, written & 0xFFFF);
}

void CheckWord(FileContext& ctx, int value) {
  if (value < -32768 || value > 65535) WarnWrittenAsWord(ctx, value, value);
}

std::string GenerateName(FileContext& ctx, const KindInfo& kind) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%.3d", kind.prefix, (ctx.counters.*kind.nameCounter)++);
  return text;
}

int GenerateNumber(FileContext& ctx, const KindInfo& kind) {
  return (ctx.counters.*kind.numberCounter)++;
}

int ParseInstrumentLine(FileContext& ctx, const KindInfo& kind, AddRecord add) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(ctx.reader, ctx.msg, kind.keyword, tokens)) return 0;
  add(ctx, tokens.name, tokens.number);
  if (kind.lineSays)
    ctx.msg.trace(kind.lineSays, tokens.name ? tokens.name->c_str() : "(null)", tokens.number);
  return 1;
}

int ProcessBlock(FileContext& ctx, const KindInfo& kind, AddRecord add, DataLine data) {
  reader::Reader& r = ctx.reader;
  if (kind.progressAlways || !ctx.msg.silent()) {
    ctx.msg.print("%s", kind.progress);
    r.dumpLine();
  }
  if (!ParseInstrumentLine(ctx, kind, add)) {
    ctx.msg.errorLine("%s", kind.headerFailure);
    return 0;
  }
  for (;;) {
    r.ReadNextLine();
    if (reader::isDirective(r) != reader::kDataLine) return 1;
    if (kind.echoData && ctx.msg.verbose()) r.dumpLine();
    if (!data(ctx)) {
      ctx.msg.errorLine("%s", kind.dataFailure);
      return 0;
    }
  }
}

int ProcessEnvelope(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  if (!ctx.msg.silent()) {
    ctx.msg.print("Processing Envelope Section:");
    r.dumpLine();
  }
  r.ReadNextLine();
  if (r.AtEOF()) {
    if (!ctx.msg.silent()) ctx.msg.trace("Envelope: Hit EOF\n");
    return 1;
  }
  while (!r.AtEOF()) {
    if (reader::isFrequency(r)) {
      if (ctx.msg.verbose()) {
        ctx.msg.print("Frequency Line\n");
        r.dumpLine();
      }
      if (!ProcessFreq(ctx)) {
        ctx.msg.errorLine("Error Processing Frequency Data\n");
        return 0;
      }
    } else if (reader::isModu(r)) {
      if (ctx.msg.verbose()) {
        ctx.msg.print("Modulation Line\n");
        r.dumpLine();
      }
      if (!ProcessModu(ctx)) {
        ctx.msg.errorLine("Error Processing Modulation Data\n");
        return 0;
      }
    } else if (reader::isPitch(r)) {
      if (ctx.msg.verbose()) {
        ctx.msg.print("Pitch Line\n");
        r.dumpLine();
      }
      if (!ProcessPitchBlock(ctx)) {
        ctx.msg.errorLine("Error Processing Pitch Data\n");
        return 0;
      }
    } else {
      ctx.msg.warningLine("Unrecognized Envelope Section:");
      r.dumpLine();
    }
    int code = reader::isDirective(r);
    if (code != reader::kAdsr && code != reader::kMod && code != reader::kPitch) return 1;
  }
  return 1;
}

}  // namespace sonabrix::instruments
