#include "song/tables.h"

#include <cstdio>

namespace sonabrix::song {

namespace {
constexpr int ChanMasks[7] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
}

int TempoRule(FileContext& ctx, const char* traceFormat) {
  int tempo = 0;
  for (const auto& track : ctx.song.MMLTracks) {
    if (track->isSubTrack) continue;
    for (const auto& channel : track->channels) {
      if (!channel) continue;
      if (channel->tempo != 0) tempo = channel->tempo;
      ctx.msg.trace(traceFormat, tempo);
    }
  }
  return tempo;
}

void DumpTempo(FileContext& ctx) {
  if (ctx.song.MMLTracks.empty()) return;
  const int theTempo = TempoRule(ctx, "dumpTempo: Tempo Is %d\n");
  char rest[32];
  std::snprintf(rest, sizeof rest, "\t\t\t=\t\t$%.4x\n", theTempo);
  const Emitter::Scope table(ctx.out, {Owner::Table, "", "TEMPO"}, &kNoSourceLine);
  ctx.out.Equate("TEMPO", rest);
}

void DumpChannelEntries(FileContext& ctx, const Track& track) {
  Emitter& out = ctx.out;
  if (track.name.empty()) {
    ctx.msg.print("Parser Error: Track Name Missing!\n");
    return;
  }
  const Emitter::Scope entry(out, {Owner::Table, "track", track.name}, &track.where);
  out.Text("\n;--------Begin " + track.name + "--------\n");
  out.OutputLabelCR(track.name);
  int mask = track.isSubTrack ? 0x80 : 0;
  for (int n = 1; n <= 6; ++n)
    if (track.channels[static_cast<std::size_t>(n)]) mask |= ChanMasks[n];
  out.OutputByteCode(mask);
  for (int n = 1; n <= 6; ++n)
    if (const Channel* c = track.channels[static_cast<std::size_t>(n)].get())
      out.OutputReference(c->name);
  out.Text(";--------End " + track.name + "--------\n");
}

void DumpTrackEntry(FileContext& ctx, const Track& track) {
  if (track.name.empty()) {
    ctx.msg.print("Parser Error: Track Name Missing!\n");
    return;
  }
  const Emitter::Scope entry(ctx.out, &track.where);
  ctx.out.OutputReference(track.name);
}

int DumpTables(FileContext& ctx) {
  for (const auto& track : ctx.song.MMLTracks) DumpChannelEntries(ctx, *track);
  Emitter& out = ctx.out;
  const Emitter::Scope table(out, {Owner::Table, "", "TRACK_IX"}, &kNoSourceLine);
  out.Text("\n;-----------Track Index Table------------\n");
  out.OutputIndexLabel("TRACK");
  for (const auto& track : ctx.song.MMLTracks) DumpTrackEntry(ctx, *track);
  out.Text(";-----------End Track Index Table--------\n");
  return 1;
}

}  // namespace sonabrix::song
