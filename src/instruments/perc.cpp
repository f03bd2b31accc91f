#include "instruments/perc.h"

#include <climits>
#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

constexpr KindInfo kPerc{".PERC",
                         "Processing Pecussion Section:",
                         false,
                         true,
                         "Error Parsing Percussion Line\n",
                         "Error Processing Percussion Data\n",
                         "Error: No Percussion Table To Add Data To!\n",
                         "Perc Line Says: [%s], %d\n",
                         "Perc",
                         &Counters::nextGeneratedPerc,
                         &Counters::maxPerc};

constexpr int kEntries = 12;
constexpr int kFirstMarker = 0xB0;  // the tone item's; then envelope, pan, waveform, end
constexpr int kItemsMax = 80;
// Entry of each letter A..G, counted from A.
constexpr int kLetterEntry[7] = {0, 2, 3, 5, 7, 8, 10};

void store(FileContext& ctx, int code) {
  Perc& perc = *ctx.inst.DrumTable;
  int entry = perc.currentEntry;
  int& count = perc.itemCounts[static_cast<std::size_t>(entry)];
  if (count >= kItemsMax) {
    ctx.msg.warning("Drum Table Entry %d Full\n", entry);
    return;
  }
  perc.items[static_cast<std::size_t>(entry)][static_cast<std::size_t>(count)] = code;
  ctx.msg.trace("Envelope %d[%d]: Value %x\n", entry, count, static_cast<unsigned>(code));
  ++count;
}

enum class Numeric { Envelope, Wave, Tone, Noise };

// E, W, T and N: digits after optional blanks; the character after them is consumed.
void numericItem(FileContext& ctx, Numeric kind) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  if (!skipBlanks(r, c)) return;
  if (!reader::isDigit(c)) {
    r.ReplaceInputChar(c);
    return;
  }
  long long n = 0;
  while (reader::isDigit(c)) {
    n = n * 10 + (c - '0');
    if (n > INT_MAX) n = INT_MAX;
    c = r.NextInputChar();
  }
  int value = static_cast<int>(n);
  int code = 0;
  switch (kind) {
    case Numeric::Tone:
      if (value > 4095) {
        ctx.msg.warning("Drum Tone Out Of Range: %d. Truncating to 12 bits\n", value);
        value %= 4096;
      }
      code = 0xB000 + value;
      break;
    case Numeric::Envelope:
      code = 0xC000 + value % 256;
      ctx.choose(Choice::Envelope, value % 256);
      break;
    case Numeric::Wave:
      code = 0xE000 + value % 256;
      ctx.choose(Choice::Waveform, value % 256);
      break;
    case Numeric::Noise: code = value % 256; break;
  }
  // A noise byte from $B0 up reads as an item's marker or the drum's end.
  if (kind == Numeric::Noise ? value >= kFirstMarker : kind != Numeric::Tone && value > 0xFF)
    WarnWrittenAs(ctx, value, value);
  store(ctx, code);
}

void panItem(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  if (!skipBlanks(r, c)) return;
  r.ReplaceInputChar(c);
  int left = r.GetIntValue();
  if (left < 0 || left > 15) {
    ctx.msg.warning("Pan Left out of range. Forcing to 15\n");
    left = 15;
  }
  c = r.NextInputChar();
  if (!skipBlanks(r, c)) {
    AddDrumPan(ctx, left, 0);
    return;
  }
  if (c != ',') {
    ctx.msg.warning("Bad Pan Value: No Comma!\n");
    r.ReplaceInputChar(c);
  }
  c = r.NextInputChar();
  if (!skipBlanks(r, c)) {
    AddDrumPan(ctx, left, 0);
    return;
  }
  r.ReplaceInputChar(c);
  int right = r.GetIntValue();
  if (right < 0 || right > 15) {
    ctx.msg.warning("Pan Right out of range. Forcing to 15\n");
    right = 15;
  }
  ctx.msg.trace("Drum Pan: %d, %d\n", left, right);
  AddDrumPan(ctx, left, right);
}

}  // namespace

int AddPerc(FileContext& ctx, const std::optional<std::string>& name, int number) {
  if (ctx.inst.DrumTable) {
    ctx.msg.errorLine("Error: Already Have Drum Table!\n");
    return 0;
  }
  Perc perc = NewRecord<Perc>(ctx, kPerc, name, number);
  ctx.msg.trace("Added Drum Table.\n");
  ctx.inst.DrumTable = std::move(perc);
  return 1;
}

int ProcessPerc(FileContext& ctx) { return ProcessBlock(ctx, kPerc, AddPerc, ProcessPercData); }

int getDrumNote(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  int letter = reader::toUpper(c);
  if (c == 0 || letter < 'A' || letter > 'G') {
    r.ReplaceInputChar(c);
    return -1;
  }
  int entry = kLetterEntry[letter - 'A'];
  c = r.NextInputChar();
  if (c == ':') return entry;
  if (c == 0 || c == -1) {
    ctx.msg.warning("Error :Missing ':'\n");
    return entry;
  }
  if (c == '+' || c == '#') {
    entry = (entry + 1) % kEntries;
  } else if (c == '-') {
    entry = (entry + kEntries - 1) % kEntries;
  } else {
    ctx.msg.warning("Error :Missing ':'\n");
    return entry;
  }
  // After the accidental only ':' or the line's end close the note quietly.
  c = r.NextInputChar();
  if (c != ':' && c != 0) {
    ctx.msg.warning("Error :Missing ':'\n");
    r.ReplaceInputChar(c);
  }
  return entry;
}

int AddDrumPan(FileContext& ctx, int left, int right) {
  store(ctx, 0xD000 + (left % 16) * 16 + (right % 16));
  return 1;
}

int ProcessPercData(FileContext& ctx) {
  if (!ctx.inst.DrumTable) {
    ctx.msg.errorLine("%s", kPerc.noRecord);
    return 0;
  }
  reader::Reader& r = ctx.reader;
  Perc& perc = *ctx.inst.DrumTable;
  int c = r.NextInputChar();
  if (!skipBlanks(r, c)) return 1;
  ctx.msg.trace("Pre-Switch: ch = %c\n", c);
  r.ReplaceInputChar(c);
  int entry = getDrumNote(ctx);
  ctx.msg.trace("Drum Note Is %d\n", entry);
  if (entry < 0) {
    entry = perc.highestEntry + 1;
    if (entry > kEntries - 1) {
      ctx.msg.errorLine("Error: Too many drums!\n");
      return 0;
    }
  }
  if (entry > perc.highestEntry) perc.highestEntry = entry;
  perc.currentEntry = entry;
  if (perc.itemCounts[static_cast<std::size_t>(entry)] > 0) {
    ctx.msg.errorLine("Error: Drum Note already in use!\n");
    return 0;
  }
  c = r.NextInputChar();
  while (c != 0 && c != -1) {
    if (!skipBlanks(r, c)) return 1;
    r.markCommand();
    switch (c) {
      case 'E': case 'e': numericItem(ctx, Numeric::Envelope); break;
      case 'N': case 'n': numericItem(ctx, Numeric::Noise); break;
      case 'P': case 'p': panItem(ctx); break;
      case 'T': case 't': numericItem(ctx, Numeric::Tone); break;
      case 'W': case 'w': numericItem(ctx, Numeric::Wave); break;
      default: ctx.msg.warning("Unrecognized Percussion Character (%c)\n", c); break;
    }
    c = r.NextInputChar();
  }
  return 1;
}

int DumpPerc(FileContext& ctx) {
  if (!ctx.inst.DrumTable) return 1;
  const Perc& perc = *ctx.inst.DrumTable;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "DRUM_TAB"}, &perc.where);
  out.Text(";--------percussion-----------\n");
  char label[16];
  for (int e = 0; e < kEntries; ++e) {
    std::snprintf(label, sizeof label, "perc%.3d", e);
    const Emitter::Scope drum(out, {Owner::Table, "DRUM_TAB", label});
    out.OutputLabelCR(label);
    auto entry = static_cast<std::size_t>(e);
    for (int k = 0; k < perc.itemCounts[entry]; ++k) {
      int code = perc.items[entry][static_cast<std::size_t>(k)];
      if ((code >> 8) & 0xFF) out.TableByte(TableForm::OneTab, (code >> 8) & 0xFF);
      out.TableByte(TableForm::OneTab, code & 0xFF);
    }
    out.TableByte(TableForm::OneTab, 0xF0);
  }
  out.Text(";--------end percussion-----------\n");
  return 1;
}

int DumpPercIndex(FileContext& ctx) {
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "DRUM_TAB"}, &kNoSourceLine);
  if (!ctx.inst.DrumTable) {
    out.Equate("DRUM_TAB", "\t\t=\t\t$0000\n");
    return 1;
  }
  out.OutputLabelCR("DRUM_TAB");
  const Emitter::Scope entries(out, &ctx.inst.DrumTable->where);
  char label[16];
  for (int k = 0; k < kEntries; ++k) {
    std::snprintf(label, sizeof label, "perc%.3d", (k + 3) % kEntries);
    out.OutputReference(label);
  }
  return 1;
}

}  // namespace sonabrix::instruments
