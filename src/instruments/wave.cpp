/*
 * Collects waveforms of up to 32 samples and writes them as a table, with a base label, references
 * and a count for the driver data. ProcessWave runs the shared block loop with AddWave and
 * ProcessWaveData, which fills the wave added last; samples are reduced to 0 to 31 as they are
 * read. DumpWaves and DumpWaveTab walk the same list in the same order and both pass over waves
 * that have no values.
 */
#include "instruments/wave.h"

#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {

constexpr KindInfo kWave{".WAVE",
                         "Processing Wave Section:",
                         false,
                         "Error Parsing Wave Line\n",
                         "Error Processing Wave Data\n",
                         "Error: No Wave To Add Data To!\n",
                         nullptr,
                         "Wave",
                         &Counters::nextGeneratedWave,
                         &Counters::maxWave};

void AddWave(Builder& b, const std::optional<std::string>& name, int number) {
  Wave wave = NewRecord<Wave>(b, kWave, name, number);
  b.msg.trace("Adding Wave %d [%s]\n", wave.number, wave.name.c_str());
  b.names.add(Choice::Waveform, name);
  b.inst.waves.push_back(std::move(wave));
}

bool ProcessWaveData(Builder& b) {
  if (b.inst.waves.empty()) {
    b.msg.errorLine("%s", kWave.noRecord);
    return false;
  }
  Wave& wave = b.inst.waves.back();
  // The count lives in the wave, so samples may be spread over several data lines and the limit of
  // 32 covers them together. It must match the size of the wave's data array.
  ReadValueList(b, {32, wave.count, wave.tooManyReported, "Wave: Too many values\n"},
                [&](int value) {
                  // Masking also brings negative values into range: 40 becomes 8 and -1 becomes
                  // 31. The reduced value is what gets stored, so DumpWaves need not mask.
                  int stored = value & 31;  // the value modulo 32
                  if (stored != value)
                    b.msg.error("Wave Data Out Of Range (%d): Truncating to %d\n", value, stored);
                  // The count is still the index of the free slot here; ReadValueList raises it
                  // after this function returns.
                  wave.data[static_cast<std::size_t>(wave.count)] = stored;
                  b.names.holdsData(Choice::Waveform);
                });
  return true;
}

}  // namespace

bool ProcessWave(Builder& b) { return ProcessBlock(b, kWave, AddWave, ProcessWaveData); }

void DumpWaves(const Instruments& inst, Emitter& out) {
  const auto& waves = inst.waves;
  if (waves.empty()) return;
  const Emitter::Scope table(out, {Owner::Table, "", "WAVE_TAB"}, &kNoSourceLine);
  out.OutputLabelCR("WAVE_TAB");
  char comment[32];
  for (const Wave& wave : waves) {
    if (wave.count <= 0) continue;
    const Emitter::Scope entry(out, {Owner::Table, "WAVE_TAB", wave.name}, &wave.where);
    out.OutputLabel(wave.name);
    std::snprintf(comment, sizeof comment, "\t\t\t\t\t;%d\n", wave.number);
    out.Text(comment);
    // Goes over the whole array rather than the count, so a wave with fewer values is filled up to
    // 32 bytes with the zeros the array starts with.
    for (int sample : wave.data) out.TableByte(TableForm::TwoTabs, sample);
    out.Text(";----- end " + wave.name + " ----\n");
  }
  out.Text(";-----end WAVE_TAB -----\n\n");
}

void DumpWaveTab(const Instruments& inst, Emitter& out) {
  const auto& waves = inst.waves;
  const Emitter::Scope table(out, {Owner::Table, "", "WAVE_BASE"}, &kNoSourceLine);
  const Wave* first = nullptr;
  // The base must name a wave that DumpWaves gives a label, so the search passes over waves
  // without values.
  for (const Wave& wave : waves) {
    if (wave.count > 0) {
      first = &wave;
      break;
    }
  }
  if (!first) {
    out.Equate("WAVE_BASE", "\t\t=\t\t$0000\n");
  } else {
    out.EquateLabel("WAVE_BASE", "\t\t=\t\t", first->name);
    for (const Wave& wave : waves) {
      // The same test as in DumpWaves, so that no reference names a wave left out of WAVE_TAB.
      if (wave.count <= 0) continue;
      const Emitter::Scope entry(out, &wave.where);
      out.OutputReference(wave.name);
    }
  }
  // Room enough for the tabs and the 20 digits of the largest 64-bit size.
  char rest[32];
  if (waves.empty())
    std::snprintf(rest, sizeof rest, "\t\t=\t\t0\n");
  else
    std::snprintf(rest, sizeof rest, "\t\t\t=\t\t%zu\n", waves.size());
  out.Equate("N_WAVES", rest);
}

}  // namespace sonabrix::instruments
