#include "instruments/modu.h"

#include <cstdio>
#include <vector>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

// What differs between the two families besides the kind's messages.
struct Family {
  KindInfo kind;
  std::vector<Modu> Instruments::*list;
  const char* addTrace;
  const char* tooMany;
  const char* table;
  const char* entryComment;
  const char* tableEnd;
  const char* index;
  const char* noIndex;
  const char* indexEnd;
};

constexpr Family kModu{{".MOD", "Processing Modulation Section:", false, false,
                    "Error Parsing Modulation Line\n", "Error Processing Modulation Data\n",
                    "Error: No Modulation To Add Data To!\n", "Modulation Line Says: [%s], %d\n",
                    "Mod", &Counters::nextGeneratedModu, &Counters::maxModu},
                   &Instruments::modus,
                   "Adding Modulation %d [%s]\n",
                   "Modulation: Too many values",
                   "MODU_TAB",
                   "\t\t\t\t\t;%d\n",
                   ";----end MODU_TAB----\n\n",
                   "MODU_IX",
                   "",
                   ";----end MODU_IX----\n\n"};

constexpr Family kPitch{{".PITCH", "Processing Pitch Section:", true, false,
                     "Error Parsing Pitch Line\n", "Error Processing Pitch Data\n",
                     "Error: No Pitch To Add Data To!\n", "Pitch Line Says: [%s], %d\n", "Pitch",
                     &Counters::nextGeneratedPitch, &Counters::maxPitch},
                    &Instruments::pitches,
                    "Adding Pitch %d [%s]\n",
                    "Pitch: Too many values",
                    "PITCH_TAB",
                    "\t\t\t\t; %d\n",
                    ";----end PITCH_TAB----\n\n",
                    "PITCH_IX",
                    "\n",
                    ";----end PITCH_IX----\n\n"};

int add(FileContext& ctx, const Family& f, const std::optional<std::string>& name, int number) {
  Modu record = NewRecord<Modu>(ctx, f.kind, name, number);
  ctx.msg.trace(f.addTrace, record.number, record.name.c_str());
  (ctx.inst.*f.list).push_back(std::move(record));
  return 1;
}

int data(FileContext& ctx, const Family& f) {
  auto& list = ctx.inst.*f.list;
  if (list.empty()) {
    ctx.msg.errorLine("%s", f.kind.noRecord);
    return 0;
  }
  Modu& record = list.back();
  ReadValueList(ctx, {85, record.count, record.tooManyReported, f.tooMany}, [&](int value) {
    // A signed byte; -128 and 128 would be the end byte $80.
    if (value < -127 || value > 127) WarnWrittenAs(ctx, value, value);
    record.data[static_cast<std::size_t>(record.count)] = value;
  });
  return 1;
}

int dump(FileContext& ctx, const Family& f) {
  const auto& list = ctx.inst.*f.list;
  if (list.empty()) return 1;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", f.table}, &kNoSourceLine);
  out.OutputLabelCR(f.table);
  char comment[32];
  for (const Modu& record : list) {
    if (record.count <= 0) continue;
    const Emitter::Scope entry(out, {Owner::Table, f.table, record.name}, &record.where);
    out.OutputLabel(record.name);
    std::snprintf(comment, sizeof comment, f.entryComment, record.number);
    out.Text(comment);
    for (int k = 0; k < record.count; ++k)
      out.TableByte(TableForm::OneTab, record.data[static_cast<std::size_t>(k)] & 0xFF);
    out.TableByte(TableForm::OneTab, 0x80);
    out.Text(";----- end " + record.name + " ----\n");
  }
  out.Text(f.tableEnd);
  return 1;
}

int dumpIndex(FileContext& ctx, const Family& f) {
  const auto& list = ctx.inst.*f.list;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", f.index}, &kNoSourceLine);
  if (list.empty()) {
    if (*f.noIndex) out.Text(f.noIndex);
    out.Equate(f.index, "\t\t=\t\t$0000\n");
    return 1;
  }
  out.OutputLabelCR(f.index);
  for (const Modu& record : list) {
    if (record.count <= 0) continue;
    const Emitter::Scope entry(out, &record.where);
    out.OutputReference(record.name);
  }
  out.Text(f.indexEnd);
  return 1;
}

int addModu(FileContext& ctx, const std::optional<std::string>& name, int number) {
  return add(ctx, kModu, name, number);
}
int addPitch(FileContext& ctx, const std::optional<std::string>& name, int number) {
  return add(ctx, kPitch, name, number);
}
int moduData(FileContext& ctx) { return data(ctx, kModu); }
int pitchData(FileContext& ctx) { return data(ctx, kPitch); }

}  // namespace

int ProcessModu(FileContext& ctx) { return ProcessBlock(ctx, kModu.kind, addModu, moduData); }
int DumpModu(FileContext& ctx) { return dump(ctx, kModu); }
int DumpModuIndex(FileContext& ctx) { return dumpIndex(ctx, kModu); }

int ProcessPitchBlock(FileContext& ctx) {
  return ProcessBlock(ctx, kPitch.kind, addPitch, pitchData);
}
int DumpPitch(FileContext& ctx) { return dump(ctx, kPitch); }
int DumpPitchIndex(FileContext& ctx) { return dumpIndex(ctx, kPitch); }

}  // namespace sonabrix::instruments
