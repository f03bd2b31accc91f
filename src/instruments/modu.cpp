/*
 * Reads and writes modulation and pitch envelopes with one set of functions, add, data, dump and
 * dumpIndex, which take a Family constant for what differs. A header line adds a record to the
 * family's list, data lines append values to the last record, and the dump functions later write
 * the values as bytes ended by $80, plus an index of references. A record that received no values
 * gets neither a table entry nor a reference.
 */
#include "instruments/modu.h"

#include <cstdio>
#include <vector>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

// What differs between the two families besides the kind's messages.
struct Family {
  KindInfo kind;
  Choice choice;
  // Picks the vector inside Instruments that the shared functions work on. One pointer type covers
  // both lists because Pitch is an alias of Modu.
  std::vector<Modu> Instruments::*list;
  const char* addTrace;
  const char* tooMany;
  const char* table;
  // A printf format that takes the record's number as its one int; its result must fit the 32-byte
  // buffer in dump.
  const char* entryComment;
  const char* tableEnd;
  const char* index;
  // Text put out ahead of the zero equate when the family has no records; it is skipped when
  // empty.
  const char* noIndex;
  const char* indexEnd;
};

constexpr Family kModu{
    {".MOD", "Processing Modulation Section:", false, "Error Parsing Modulation Line\n",
     "Error Processing Modulation Data\n", "Error: No Modulation To Add Data To!\n",
     "Modulation Line Says: [%s], %d\n", "Mod", &Counters::nextGeneratedModu, &Counters::maxModu},
    Choice::ModEnvelope,
    &Instruments::modus,
    "Adding Modulation %d [%s]\n",
    "Modulation: Too many values\n",
    "MODU_TAB",
    "\t\t\t\t\t;%d\n",
    ";----end MODU_TAB----\n\n",
    "MODU_IX",
    "",
    ";----end MODU_IX----\n\n"};

constexpr Family kPitch{
    {".PITCH", "Processing Pitch Section:", false, "Error Parsing Pitch Line\n",
     "Error Processing Pitch Data\n", "Error: No Pitch To Add Data To!\n",
     "Pitch Line Says: [%s], %d\n", "Pitch", &Counters::nextGeneratedPitch, &Counters::maxPitch},
    Choice::PitchEnvelope,
    &Instruments::pitches,
    "Adding Pitch %d [%s]\n",
    "Pitch: Too many values\n",
    "PITCH_TAB",
    "\t\t\t\t; %d\n",
    ";----end PITCH_TAB----\n\n",
    "PITCH_IX",
    "\n",
    ";----end PITCH_IX----\n\n"};

void add(Builder& b, const Family& f, const std::optional<std::string>& name, int number) {
  Modu record = NewRecord<Modu>(b, f.kind, name, number);
  b.msg.trace(f.addTrace, record.number, record.name.c_str());
  // Takes the name from the header, which may be absent, not the default name that NewRecord made
  // up.
  b.names.add(f.choice, name);
  (b.inst.*f.list).push_back(std::move(record));
}

bool data(Builder& b, const Family& f) {
  auto& list = b.inst.*f.list;
  if (list.empty()) {
    b.msg.errorLine("%s", f.kind.noRecord);
    return false;
  }
  Modu& record = list.back();
  // The count and the report flag are passed by reference to fields of the record, so the limit of
  // 85 holds across all its data lines and the message about too many values comes once per
  // record. The limit must match the size of Modu's data array.
  ReadValueList(b, {85, record.count, record.tooManyReported, f.tooMany}, [&](int value) {
    // A signed byte; -128 and 128 would be the end byte $80.
    if (value < -127 || value > 127) WarnWrittenAs(b.msg, value, value);
    // ReadValueList checks the limit before this call and raises the count after it, so the count
    // is the free slot here. The value is kept whole and masked in dump: -1 is written as $FF, and
    // 200 as $C8, which as a signed byte is -56.
    record.data[static_cast<std::size_t>(record.count)] = value;
    b.names.holdsData(f.choice);
  });
  return true;
}

void dump(const Instruments& inst, Emitter& out, const Family& f) {
  const auto& list = inst.*f.list;
  if (list.empty()) return;
  const Emitter::Scope table(out, {Owner::Table, "", f.table}, &kNoSourceLine);
  out.OutputLabelCR(f.table);
  char comment[32];
  for (const Modu& record : list) {
    // Must skip the same records as dumpIndex, or the index would refer to a label that was not
    // written.
    if (record.count <= 0) continue;
    const Emitter::Scope entry(out, {Owner::Table, f.table, record.name}, &record.where);
    out.OutputLabel(record.name);
    std::snprintf(comment, sizeof comment, f.entryComment, record.number);
    out.Text(comment);
    for (int k = 0; k < record.count; ++k)
      out.TableByte(TableForm::OneTab, record.data[static_cast<std::size_t>(k)] & 0xFF);
    // The end byte is added here and is not part of the count, so a full record takes 86 bytes.
    out.TableByte(TableForm::OneTab, 0x80);
    out.Text(";----- end " + record.name + " ----\n");
  }
  out.Text(f.tableEnd);
}

void dumpIndex(const Instruments& inst, Emitter& out, const Family& f) {
  const auto& list = inst.*f.list;
  // Opened before the test for an empty list, so the zero equate also falls inside the scope.
  const Emitter::Scope table(out, {Owner::Table, "", f.index}, &kNoSourceLine);
  if (list.empty()) {
    if (*f.noIndex) out.Text(f.noIndex);
    out.Equate(f.index, "\t\t=\t\t$0000\n");
    return;
  }
  out.OutputLabelCR(f.index);
  for (const Modu& record : list) {
    if (record.count <= 0) continue;
    const Emitter::Scope entry(out, &record.where);
    out.OutputReference(record.name);
  }
  out.Text(f.indexEnd);
}

// ProcessBlock takes plain function pointers, which cannot carry a Family; these four small
// functions bind one to add and data.
void AddModu(Builder& b, const std::optional<std::string>& name, int number) {
  add(b, kModu, name, number);
}
void AddPitch(Builder& b, const std::optional<std::string>& name, int number) {
  add(b, kPitch, name, number);
}
bool ProcessModuData(Builder& b) { return data(b, kModu); }
bool ProcessPitchData(Builder& b) { return data(b, kPitch); }

}  // namespace

bool ProcessModu(Builder& b) { return ProcessBlock(b, kModu.kind, AddModu, ProcessModuData); }
void DumpModu(const Instruments& inst, Emitter& out) { dump(inst, out, kModu); }
void DumpModuIndex(const Instruments& inst, Emitter& out) { dumpIndex(inst, out, kModu); }

bool ProcessPitchBlock(Builder& b) {
  return ProcessBlock(b, kPitch.kind, AddPitch, ProcessPitchData);
}
void DumpPitch(const Instruments& inst, Emitter& out) { dump(inst, out, kPitch); }
void DumpPitchIndex(const Instruments& inst, Emitter& out) { dumpIndex(inst, out, kPitch); }

}  // namespace sonabrix::instruments
