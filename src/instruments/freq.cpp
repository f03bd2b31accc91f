/*
 * Turns the R, L and D commands of ADSR data lines into a Freq record and writes the records out
 * as a byte table and an index of references to it. ProcessFreq supplies AddFreq and
 * ProcessFreqData to ProcessBlock, and the data lines fill the record added last. Numbers are
 * stored as written, with a warning where they will not fit, and are cut to bytes only when
 * dumped. Levels and decays keep their written order through the list of FreqLevel nodes.
 */
#include "instruments/freq.h"

#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

constexpr KindInfo kFreq{".ADSR",
                         "Processing ADSR Section: ",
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
bool readValue(Builder& b, int c, bool signAllowed, int& value) {
  // GetIntValue has to see the number from its first character, so c is given back on success too.
  // After a failure the command loop meets c again: RL5 reports the missing release value, then
  // reads L5 as a level.
  bool starts = reader::isDigit(c) || (signAllowed && (c == '+' || c == '-'));
  if (!starts) {
    b.msg.error("Missing Frequency Release Value (%c)\n", c);
    b.reader.ReplaceInputChar(c);
    return false;
  }
  b.reader.ReplaceInputChar(c);
  value = b.reader.GetIntValue();
  return true;
}

// The bytes that open a release and a level step and end an entry.
constexpr int kReleaseMarker = 0xFB, kLevelMarker = 0xFC, kEndByte = 0xFF;

// Writes a word low byte first: 256 becomes $00 $01, and -2 becomes $FE $FF.
void lowHigh(Emitter& out, int value) {
  out.TableByte(TableForm::OneTab, value & 0xFF);
  out.TableByte(TableForm::OneTab, (value >> 8) & 0xFF);
}

void AddFreq(Builder& b, const std::optional<std::string>& name, int number) {
  Freq freq = NewRecord<Freq>(b, kFreq, name, number);
  b.msg.trace("Adding Frequency %d [%s]\n", freq.number, freq.name.c_str());
  // The header's own name is passed on, possibly none, rather than the generated one in the
  // record.
  b.names.add(Choice::Envelope, name);
  b.inst.freqs.push_back(std::move(freq));
}

// A node is written level first, so a level that follows another level or a decay needs a new node
// to keep its place. L1 D2,3 L4 makes two nodes.
void addFreqLevel(Freq& freq, int level) {
  auto& levels = freq.levels;
  if (levels.empty() || levels.back().hasLevel || levels.back().decayCount > 0)
    levels.emplace_back();
  levels.back().hasLevel = true;
  levels.back().level = level;
}

void addFreqDecay(Freq& freq, int time, int rate) {
  auto& levels = freq.levels;
  // A node holds 32 decays. The 33rd opens a node without a level, which is written with no
  // marker, so the steps run on unbroken in the table.
  if (levels.empty() || levels.back().decayCount >= 32) levels.emplace_back();
  FreqLevel& node = levels.back();
  auto k = static_cast<std::size_t>(node.decayCount++);
  node.decayTime[k] = time;
  node.decayRate[k] = rate;
}

void ProcessFreqRel(Builder& b, Freq& freq) {
  int c = 0, value = 0;
  if (!nextNonBlank(b.reader, c)) return;
  if (!readValue(b, c, true, value)) return;
  // The value has already been read here, so a second release leaves nothing behind on the line
  // and the first one stays.
  if (freq.hasRelease) {
    b.msg.error("Multiple Releases Not Allowed\n");
    return;
  }
  CheckWord(b.msg, value);
  freq.release = value;
  freq.hasRelease = true;
  b.msg.trace("Added release value %d\n", value);
}

void ProcessFreqLevel(Builder& b, Freq& freq) {
  b.msg.trace("Processing Frequency Level\n");
  int c = 0, value = 0;
  if (!nextNonBlank(b.reader, c)) return;
  if (!readValue(b, c, true, value)) return;
  CheckWord(b.msg, value);
  addFreqLevel(freq, value);
  b.msg.trace("Added Freq Level %d\n", value);
}

void ProcessFreqDecay(Builder& b, Freq& freq) {
  reader::Reader& r = b.reader;
  int c = 0, time = 0, rate = 0;
  if (!nextNonBlank(r, c)) return;
  if (!readValue(b, c, false, time)) return;
  // A decay without its rate at the end of the line is dropped quietly.
  if (!nextNonBlank(r, c)) return;
  // The comma is optional: D5,-3 and D5 -3 give the same step.
  if (c == ',' && !nextNonBlank(r, c)) return;
  if (!readValue(b, c, true, rate)) return;
  // The time is one byte, read as a step unless it is a marker or the end.
  int written = time & 0xFF;
  // Values above 255 lose their high bits: 300 is written as $2C. 251, 252 and 255 fit in a byte
  // but are reported as well, because they equal the two markers and the end byte. The step is
  // still stored after the warning.
  if (time > 0xFF || written == kReleaseMarker || written == kLevelMarker || written == kEndByte)
    WarnWrittenAs(b.msg, time, written);
  CheckWord(b.msg, rate);
  addFreqDecay(freq, time, rate);
  b.msg.trace("Added Freq Decay Time = %d, Rate = %d\n", time, rate);
}

// Later data lines append to the same envelope. A bad command or value is reported and the line
// goes on; only a missing record returns false and ends the block.
bool ProcessFreqData(Builder& b) {
  if (b.inst.freqs.empty()) {
    b.msg.errorLine("%s", kFreq.noRecord);
    return false;
  }
  Freq& freq = b.inst.freqs.back();
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  while (c != 0 && c != -1) {
    if (!skipBlanks(r, c)) break;
    b.msg.trace("Pre-Switch: ch = %c\n", c);
    r.markCommand();
    switch (reader::toUpper(c)) {
      case 'R': ProcessFreqRel(b, freq); break;
      case 'L': ProcessFreqLevel(b, freq); break;
      case 'D': ProcessFreqDecay(b, freq); break;
      default: b.msg.error("Unrecognized Frequency Character (%c)\n", c); break;
    }
    c = r.NextInputChar();
  }
  return true;
}

}  // namespace

bool ProcessFreq(Builder& b) { return ProcessBlock(b, kFreq, AddFreq, ProcessFreqData); }

// An entry is the release if there is one, then the steps, then $FF. R5 L256 D10,-1 gives FB 05
// 00, FC 00 01, 0A FF FF, FF. The release comes first wherever it stood in the source, and an
// envelope without steps still gets its label and end byte.
void DumpFreqInfo(const Instruments& inst, Emitter& out) {
  const auto& freqs = inst.freqs;
  if (freqs.empty()) return;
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
}

// References follow the order of the records in FREQ_TAB and leave none out, which works because
// DumpFreqInfo labels even an empty envelope. With no envelopes the name FREQ_IX is still defined,
// as zero.
void DumpFreqIndex(const Instruments& inst, Emitter& out) {
  const Emitter::Scope table(out, {Owner::Table, "", "FREQ_IX"}, &kNoSourceLine);
  if (inst.freqs.empty()) {
    out.Equate("FREQ_IX", "\t\t=\t\t$0000\n");
    return;
  }
  out.OutputLabelCR("FREQ_IX");
  for (const Freq& freq : inst.freqs) {
    const Emitter::Scope entry(out, &freq.where);
    out.OutputReference(freq.name);
  }
  out.Text(";----END FREQ_IX----\n\n");
}

}  // namespace sonabrix::instruments
