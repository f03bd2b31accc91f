#include "instruments/freq.h"

#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

constexpr KindInfo kFreq{".ADSR",
                         "Processing ADSR Section: ",
                         true,
                         true,
                         "Error Parsing Frequency Line\n",
                         "Error Processing Frequency Data\n",
                         "Error: No Frequency To Add Data To!\n",
                         "Freq Line Says: [%s], %d\n",
                         "Freq",
                         &Counters::nextGeneratedFreq,
                         &Counters::maxFreq};

// Takes the next character after blanks; false when the line or input ends.
bool nextNonBlank(reader::Reader& r, int& c) {
  c = r.NextInputChar();
  return skipBlanks(r, c);
}

// A value begins with c (a digit or, when signed, a sign); otherwise the
// missing-value message, and c is given back.
bool readValue(FileContext& ctx, int c, bool signAllowed, int& value) {
  bool starts = reader::isDigit(c) || (signAllowed && (c == '+' || c == '-'));
  if (!starts) {
    ctx.msg.warning("Missing Frequency Release Value (%c)\n", c);
    ctx.reader.ReplaceInputChar(c);
    return false;
  }
  ctx.reader.ReplaceInputChar(c);
  value = ctx.reader.GetIntValue();
  return true;
}

// The bytes that open a release and a level step and end an entry.
constexpr int kReleaseMarker = 0xFB, kLevelMarker = 0xFC, kEndByte = 0xFF;

void lowHigh(Emitter& out, int value) {
  out.TableByte(TableForm::OneTab, value & 0xFF);
  out.TableByte(TableForm::OneTab, (value >> 8) & 0xFF);
}

}  // namespace

int AddFreq(FileContext& ctx, const std::optional<std::string>& name, int number) {
  Freq freq = NewRecord<Freq>(ctx, kFreq, name, number);
  ctx.msg.trace("Adding Frequency %d [%s]\n", freq.number, freq.name.c_str());
  ctx.inst.freqs.push_back(std::move(freq));
  return 1;
}

int ProcessFreq(FileContext& ctx) { return ProcessBlock(ctx, kFreq, AddFreq, ProcessFreqData); }

int addFreqLevel(FileContext& ctx, int level) {
  if (ctx.inst.freqs.empty()) {
    ctx.msg.error("Error: No Frequency To Add Data To!\n");
    return 0;
  }
  auto& levels = ctx.inst.freqs.back().levels;
  if (levels.empty() || levels.back().hasLevel || levels.back().decayCount > 0)
    levels.emplace_back();
  levels.back().hasLevel = true;
  levels.back().level = level;
  return 1;
}

int addFreqDecay(FileContext& ctx, int time, int rate) {
  if (ctx.inst.freqs.empty()) {
    ctx.msg.error("Error: No Frequency To Add Data To!\n");
    return 0;
  }
  auto& levels = ctx.inst.freqs.back().levels;
  if (levels.empty() || levels.back().decayCount >= 32) levels.emplace_back();
  FreqLevel& node = levels.back();
  auto k = static_cast<std::size_t>(node.decayCount++);
  node.decayTime[k] = time;
  node.decayRate[k] = rate;
  return 1;
}

int ProcessFreqRel(FileContext& ctx) {
  int c = 0, value = 0;
  if (!nextNonBlank(ctx.reader, c)) return 0;
  if (!readValue(ctx, c, true, value)) return 0;
  Freq& freq = ctx.inst.freqs.back();
  if (freq.hasRelease) {
    ctx.msg.error("Multiple Releases Not Allowed\n");
    return 0;
  }
  CheckWord(ctx, value);
  freq.release = value;
  freq.hasRelease = true;
  ctx.msg.trace("Added release value %d\n", value);
  return 1;
}

int ProcessFreqLevel(FileContext& ctx) {
  ctx.msg.trace("Processing Frequency Level\n");
  int c = 0, value = 0;
  if (!nextNonBlank(ctx.reader, c)) return 0;
  if (!readValue(ctx, c, true, value)) return 0;
  CheckWord(ctx, value);
  addFreqLevel(ctx, value);
  ctx.msg.trace("Added Freq Level %d\n", value);
  return 1;
}

int ProcessFreqDecay(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int c = 0, time = 0, rate = 0;
  if (!nextNonBlank(r, c)) return 0;
  if (!readValue(ctx, c, false, time)) return 0;
  // A decay without its rate at the end of the line is dropped quietly.
  if (!nextNonBlank(r, c)) return 0;
  if (c == ',' && !nextNonBlank(r, c)) return 0;
  if (!readValue(ctx, c, true, rate)) return 0;
  // The time is one byte, read as a step unless it is a marker or the end.
  int written = time & 0xFF;
  if (time > 0xFF || written == kReleaseMarker || written == kLevelMarker || written == kEndByte)
    WarnWrittenAs(ctx, time, written);
  CheckWord(ctx, rate);
  addFreqDecay(ctx, time, rate);
  ctx.msg.trace("Added Freq Decay Time = %d, Rate = %d\n", time, rate);
  return 1;
}

int ProcessFreqData(FileContext& ctx) {
  if (ctx.inst.freqs.empty()) {
    ctx.msg.errorLine("%s", kFreq.noRecord);
    return 0;
  }
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  while (c != 0 && c != -1) {
    if (!skipBlanks(r, c)) break;
    ctx.msg.trace("Pre-Switch: ch = %c\n", c);
    r.markCommand();
    switch (c) {
      case 'R': case 'r': ProcessFreqRel(ctx); break;
      case 'L': case 'l': ProcessFreqLevel(ctx); break;
      case 'D': case 'd': ProcessFreqDecay(ctx); break;
      default: ctx.msg.warning("Unrecognized Frequency Character (%c)\n", c); break;
    }
    c = r.NextInputChar();
  }
  return 1;
}

int DumpFreqInfo(FileContext& ctx) {
  const auto& freqs = ctx.inst.freqs;
  if (freqs.empty()) return 1;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "FREQ_TAB"}, &kNoSourceLine);
  out.OutputLabelCR("FREQ_TAB");
  char comment[32];
  for (const Freq& freq : freqs) {
    const Emitter::Scope entry(out, {Owner::Table, "FREQ_TAB", freq.name}, &freq.where);
    out.OutputLabel(freq.name);
    std::snprintf(comment, sizeof comment, "\t\t\t\t\t;%d\n", freq.number);
    out.Text(comment);
    if (freq.hasRelease) {
      out.TableByte(TableForm::UpperHex, kReleaseMarker);
      lowHigh(out, freq.release);
    }
    for (const FreqLevel& node : freq.levels) {
      if (node.hasLevel) {
        out.TableByte(TableForm::UpperHex, kLevelMarker);
        lowHigh(out, node.level);
      }
      for (int k = 0; k < node.decayCount; ++k) {
        out.TableByte(TableForm::OneTab, node.decayTime[static_cast<std::size_t>(k)] & 0xFF);
        lowHigh(out, node.decayRate[static_cast<std::size_t>(k)]);
      }
    }
    out.TableByte(TableForm::OneTab, kEndByte);
    out.Text(";---- end " + freq.name + " -----\n");
  }
  out.Text(";----END FREQ_TAB----\n\n");
  return 1;
}

int dumpFreqIndex(FileContext& ctx) {
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "FREQ_IX"}, &kNoSourceLine);
  if (ctx.inst.freqs.empty()) {
    out.Equate("FREQ_IX", "\t\t=\t\t$0000\n");
    return 1;
  }
  out.OutputLabelCR("FREQ_IX");
  for (const Freq& freq : ctx.inst.freqs) {
    const Emitter::Scope entry(out, &freq.where);
    out.OutputReference(freq.name);
  }
  out.Text(";----END FREQ_IX----\n\n");
  return 1;
}

}  // namespace sonabrix::instruments
