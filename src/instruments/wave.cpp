#include "instruments/wave.h"

#include <cstdio>

#include "instruments/envelope.h"

namespace sonabrix::instruments {

namespace {
constexpr KindInfo kWave{".WAVE",
                         "Processing Wave Section:",
                         false,
                         false,
                         "Error Parsing Wave Line\n",
                         "Error Processing Wave Data\n",
                         "Error: No Wave To Add Data To!\n",
                         nullptr,
                         "Wave",
                         &Counters::nextGeneratedWave,
                         &Counters::maxWave};
}  // namespace

int AddWave(FileContext& ctx, const std::optional<std::string>& name, int number) {
  Wave wave = NewRecord<Wave>(ctx, kWave, name, number);
  ctx.msg.trace("Adding Wave %d [%s]\n", wave.number, wave.name.c_str());
  ctx.inst.waves.push_back(std::move(wave));
  return 1;
}

int ProcessWaveData(FileContext& ctx) {
  if (ctx.inst.waves.empty()) {
    ctx.msg.errorLine("%s", kWave.noRecord);
    return 0;
  }
  Wave& wave = ctx.inst.waves.back();
  ReadValueList(ctx, {32, wave.count, wave.tooManyReported, "Wave: Too many values"},
                [&](int value) {
                  int stored = value & 31;  // the value modulo 32
                  if (stored != value)
                    ctx.msg.warning("Wave Data Out Of Range (%d): Truncating to %d\n", value,
                                     stored);
                  wave.data[static_cast<std::size_t>(wave.count)] = stored;
                });
  return 1;
}

int ProcessWave(FileContext& ctx) { return ProcessBlock(ctx, kWave, AddWave, ProcessWaveData); }

int DumpWaves(FileContext& ctx) {
  const auto& waves = ctx.inst.waves;
  if (waves.empty()) return 1;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "WAVE_TAB"}, &kNoSourceLine);
  out.OutputLabelCR("WAVE_TAB");
  char comment[32];
  for (const Wave& wave : waves) {
    if (wave.count <= 0) continue;
    const Emitter::Scope entry(out, {Owner::Table, "WAVE_TAB", wave.name}, &wave.where);
    out.OutputLabel(wave.name);
    std::snprintf(comment, sizeof comment, "\t\t\t\t\t;%d\n", wave.number);
    out.Text(comment);
    for (int sample : wave.data) out.TableByte(TableForm::TwoTabs, sample);
    out.Text(";----- end " + wave.name + " ----\n");
  }
  out.Text(";-----end WAVE_TAB -----\n\n");
  return 1;
}

int DumpWaveTab(FileContext& ctx) {
  const auto& waves = ctx.inst.waves;
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "WAVE_BASE"}, &kNoSourceLine);
  const Wave* first = nullptr;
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
      if (wave.count <= 0) continue;
      const Emitter::Scope entry(out, &wave.where);
      out.OutputReference(wave.name);
    }
  }
  char rest[32];
  if (waves.empty())
    std::snprintf(rest, sizeof rest, "\t\t=\t\t0\n");
  else
    std::snprintf(rest, sizeof rest, "\t\t\t=\t\t%zu\n", waves.size());
  out.Equate("N_WAVES", rest);
  return 1;
}

}  // namespace sonabrix::instruments
