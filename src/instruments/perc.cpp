/*
 * Reads drum lines into the run's one drum table and writes it as twelve byte lists with an index.
 * ProcessPercData finds the entry from an optional note at the start of the line and sets
 * currentEntry; the item functions then build codes that store appends to that entry. A code holds
 * the item's marker in its high byte and the value in the low one, except that a noise has no
 * marker and a tone's upper four bits share the marker byte. DumpPerc splits the codes into bytes
 * again.
 */
#include "instruments/perc.h"

#include <climits>
#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

constexpr KindInfo kPerc{".PERC",
                         "Processing Pecussion Section:",
                         true,
                         "Error Parsing Percussion Line\n",
                         "Error Processing Percussion Data\n",
                         "Error: No Percussion Table To Add Data To!\n",
                         "Perc Line Says: [%s], %d\n",
                         "Perc",
                         &Counters::nextGeneratedPerc,
                         &Counters::maxPerc};

// Entry and item limits have to agree with the array sizes in Perc, which store indexes without a
// further check.
constexpr int kEntries = 12;
constexpr int kFirstMarker = 0xB0;  // the tone item's; then envelope, pan, waveform, end
constexpr int kItemsMax = 80;
// Entry of each letter A..G, counted from A.
constexpr int kLetterEntry[7] = {0, 2, 3, 5, 7, 8, 10};

// Needs an existing DrumTable and a currentEntry from 0 to 11, both settled by ProcessPercData
// before it reads items. An item beyond the 80th is reported and dropped.
void store(Builder& b, int code) {
  Perc& perc = *b.inst.DrumTable;
  int entry = perc.currentEntry;
  int& count = perc.itemCounts[static_cast<std::size_t>(entry)];
  if (count >= kItemsMax) {
    b.msg.error("Drum Table Entry %d Full\n", entry);
    return;
  }
  perc.items[static_cast<std::size_t>(entry)][static_cast<std::size_t>(count)] = code;
  b.msg.trace("Envelope %d[%d]: Value %x\n", entry, count, static_cast<unsigned>(code));
  ++count;
}

enum class Numeric { Envelope, Wave, Tone, Noise };

// E, W, T and N: digits after optional blanks; the character after them is consumed.
void numericItem(Builder& b, Numeric kind) {
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  if (!skipBlanks(r, c)) return;
  if (!reader::isDigit(c)) {
    // The character goes back to be read as the next item, with no message: in EN5 the E has no
    // effect and N5 is stored.
    r.ReplaceInputChar(c);
    return;
  }
  long long n = 0;
  while (reader::isDigit(c)) {
    n = n * 10 + (c - '0');
    // Capping on each digit keeps n times ten within long long however many digits follow, and
    // lets the result fit an int.
    if (n > INT_MAX) n = INT_MAX;
    c = r.NextInputChar();
  }
  int value = static_cast<int>(n);
  int code = 0;
  switch (kind) {
    case Numeric::Tone:
      if (value > 4095) {
        b.msg.error("Drum Tone Out Of Range: %d. Truncating to 12 bits\n", value);
        // Keeps the low 12 bits, so 5000 becomes 904, or $388, and the code is $B388.
        value %= 4096;
      }
      code = 0xB000 + value;
      break;
    case Numeric::Envelope:
      code = 0xC000 + value % 256;
      // The choice is noted with the byte that is written, not the number in the source: E300
      // chooses envelope 44.
      b.choose(Choice::Envelope, value % 256);
      break;
    case Numeric::Wave:
      code = 0xE000 + value % 256;
      b.choose(Choice::Waveform, value % 256);
      break;
    // Stays below $100, so DumpPerc finds a zero high byte and writes the noise as a single byte.
    case Numeric::Noise: code = value % 256; break;
  }
  // A noise byte from $B0 up reads as an item's marker or the drum's end.
  if (kind == Numeric::Noise ? value >= kFirstMarker : kind != Numeric::Tone && value > 0xFF)
    WarnWrittenAs(b.msg, value, value);
  store(b, code);
}

void AddDrumPan(Builder& b, int left, int right) {
  // Left goes in the upper four bits and right in the lower: 15,8 gives $D0F8, written as $D0 $F8.
  store(b, 0xD000 + (left % 16) * 16 + (right % 16));
}

void panItem(Builder& b) {
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  if (!skipBlanks(r, c)) return;
  r.ReplaceInputChar(c);
  int left = r.GetIntValue();
  if (left < 0 || left > 15) {
    b.msg.error("Pan Left out of range. Forcing to 15\n");
    left = 15;
  }
  c = r.NextInputChar();
  if (!skipBlanks(r, c)) {
    // A pan that ends after its left value is still stored, with 0 on the right.
    AddDrumPan(b, left, 0);
    return;
  }
  if (c != ',') {
    b.msg.warning("Bad Pan Value: No Comma!\n");
    // Given back so that the next read finds it as the start of the right value: P5 8 warns but
    // still means 5,8.
    r.ReplaceInputChar(c);
  }
  c = r.NextInputChar();
  if (!skipBlanks(r, c)) {
    AddDrumPan(b, left, 0);
    return;
  }
  r.ReplaceInputChar(c);
  int right = r.GetIntValue();
  if (right < 0 || right > 15) {
    b.msg.error("Pan Right out of range. Forcing to 15\n");
    right = 15;
  }
  b.msg.trace("Drum Pan: %d, %d\n", left, right);
  AddDrumPan(b, left, right);
}

void AddPerc(Builder& b, const std::optional<std::string>& name, int number) {
  // A second .PERC block adds its entries to the first.
  if (b.inst.DrumTable) {
    // Returning normally lets ProcessBlock carry on, so the data lines that follow reach the
    // existing table. The second header's name and number are not used, and no default is drawn
    // from the counters.
    b.msg.errorLine("Error: Already Have Drum Table!\n");
    return;
  }
  Perc perc = NewRecord<Perc>(b, kPerc, name, number);
  b.msg.trace("Added Drum Table.\n");
  b.inst.DrumTable = std::move(perc);
}

// The entry (0 = A .. 11 = G sharp) of the drum note at the start of the line, or -1.
int getDrumNote(Builder& b) {
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  int letter = reader::toUpper(c);
  // A line without a note keeps its first character for the item loop. Such a line cannot start
  // with an E item, because E is taken as the note E, entry 7.
  if (c == 0 || letter < 'A' || letter > 'G') {
    r.ReplaceInputChar(c);
    return -1;
  }
  int entry = kLetterEntry[letter - 'A'];
  c = r.NextInputChar();
  if (c == ':') return entry;
  if (c == 0 || c == -1) {
    b.msg.error("Error :Missing ':'\n");
    return entry;
  }
  if (c == '+' || c == '#') {
    entry = (entry + 1) % kEntries;
  } else if (c == '-') {
    // Adding kEntries first keeps the remainder from going negative: A flat is (0 + 11) % 12 = 11,
    // the same entry as G sharp. Upward, G sharp is 10 + 1 = 11.
    entry = (entry + kEntries - 1) % kEntries;
  } else {
    b.msg.error("Error :Missing ':'\n");
    return entry;
  }
  // After the accidental only ':' or the line's end close the note quietly.
  c = r.NextInputChar();
  if (c != ':' && c != 0) {
    b.msg.error("Error :Missing ':'\n");
    r.ReplaceInputChar(c);
  }
  return entry;
}

bool ProcessPercData(Builder& b) {
  if (!b.inst.DrumTable) {
    b.msg.errorLine("%s", kPerc.noRecord);
    return false;
  }
  reader::Reader& r = b.reader;
  Perc& perc = *b.inst.DrumTable;
  int c = r.NextInputChar();
  // A blank line uses up no entry.
  if (!skipBlanks(r, c)) return true;
  b.msg.trace("Pre-Switch: ch = %c\n", c);
  r.ReplaceInputChar(c);
  int entry = getDrumNote(b);
  b.msg.trace("Drum Note Is %d\n", entry);
  if (entry < 0) {
    // A drum without a note takes the entry after the highest used so far: after one at C, entry
    // 3, it gets 4. Once entry 11 is taken this fails and ends the block, even if lower entries
    // are free.
    entry = perc.highestEntry + 1;
    if (entry > kEntries - 1) {
      b.msg.errorLine("Error: Too many drums!\n");
      return false;
    }
  }
  if (entry > perc.highestEntry) perc.highestEntry = entry;
  perc.currentEntry = entry;
  // An entry counts as in use once it holds an item, so a note given with no items can be defined
  // again on a later line.
  if (perc.itemCounts[static_cast<std::size_t>(entry)] > 0) {
    b.msg.errorLine("Error: Drum Note already in use!\n");
    return false;
  }
  perc.drumWhere[static_cast<std::size_t>(entry)] = reader::HeaderLocation(r);
  c = r.NextInputChar();
  while (c != 0 && c != -1) {
    if (!skipBlanks(r, c)) return true;
    r.markCommand();
    switch (reader::toUpper(c)) {
      case 'E': numericItem(b, Numeric::Envelope); break;
      case 'N': numericItem(b, Numeric::Noise); break;
      case 'P': panItem(b); break;
      case 'T': numericItem(b, Numeric::Tone); break;
      case 'W': numericItem(b, Numeric::Wave); break;
      default: b.msg.error("Unrecognized Percussion Character (%c)\n", c); break;
    }
    c = r.NextInputChar();
  }
  return true;
}

}  // namespace

bool ProcessPerc(Builder& b) { return ProcessBlock(b, kPerc, AddPerc, ProcessPercData); }

void DumpPerc(const Instruments& inst, Emitter& out) {
  if (!inst.DrumTable) return;
  const Perc& perc = *inst.DrumTable;
  const Emitter::Scope table(out, {Owner::Table, "", "DRUM_TAB"}, &perc.where);
  out.Text(";--------percussion-----------\n");
  char label[16];
  // Entries without items are written too, as a label and the end byte, because DumpPercIndex
  // refers to all twelve labels.
  for (int e = 0; e < kEntries; ++e) {
    std::snprintf(label, sizeof label, "perc%.3d", e);
    const Emitter::Scope drum(out, {Owner::Table, "DRUM_TAB", label});
    out.OutputLabelCR(label);
    auto entry = static_cast<std::size_t>(e);
    for (int k = 0; k < perc.itemCounts[entry]; ++k) {
      int code = perc.items[entry][static_cast<std::size_t>(k)];
      // A tone of $123 is stored as $B123 and gives $B1 $23. The low byte is written even when
      // zero, as in tone $100, which gives $B1 $00.
      if ((code >> 8) & 0xFF) out.TableByte(TableForm::OneTab, (code >> 8) & 0xFF);
      out.TableByte(TableForm::OneTab, code & 0xFF);
    }
    out.TableByte(TableForm::OneTab, 0xF0);
  }
  out.Text(";--------end percussion-----------\n");
}

void DumpPercIndex(const Instruments& inst, Emitter& out) {
  const Emitter::Scope table(out, {Owner::Table, "", "DRUM_TAB"}, &kNoSourceLine);
  if (!inst.DrumTable) {
    out.Equate("DRUM_TAB", "\t\t=\t\t$0000\n");
    return;
  }
  out.OutputLabelCR("DRUM_TAB");
  const Emitter::Scope entries(out, &inst.DrumTable->where);
  char label[16];
  for (int k = 0; k < kEntries; ++k) {
    // Entries count from A but the index starts at C: k = 0 refers to perc003, k = 8 to perc011,
    // and k = 9 wraps round to perc000, the A.
    std::snprintf(label, sizeof label, "perc%.3d", (k + 3) % kEntries);
    out.OutputReference(label);
  }
}

}  // namespace sonabrix::instruments
