/*
 * Turns the parsed song into assembler text: a tempo equate, one labelled entry per track, and an
 * index of those entries. DumpTables walks song.MMLTracks twice in the same order, so each
 * reference in the index names a label the first pass wrote. Both passes skip a nameless track,
 * which keeps index and entries in step.
 */
#include "song/tables.h"

#include <cstdio>

namespace sonabrix::song {

namespace {

constexpr int ChanMasks[7] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};

void DumpChannelEntries(const Track& track, Emitter& out, Diag& diag) {
  if (track.name.empty()) {
    diag.print("Parser Error: Track Name Missing!\n");
    return;
  }
  const Emitter::Scope entry(out, {Owner::Table, "track", track.name}, &track.where);
  out.Text("\n;--------Begin " + track.name + "--------\n");
  out.OutputLabelCR(track.name);
  // Bit 7 marks a sub-track, bits 0 to 5 the channels 1 to 6: a plain track with channels 1 and 3
  // gives 0x05.
  int mask = track.isSubTrack ? 0x80 : 0;
  for (int n = 1; n <= 6; ++n)
    if (track.channels[static_cast<std::size_t>(n)]) mask |= ChanMasks[n];
  out.OutputByteCode(mask);
  // One reference for each channel bit set, in ascending order; channel 0 gets neither.
  for (int n = 1; n <= 6; ++n)
    if (const Channel* c = track.channels[static_cast<std::size_t>(n)].get())
      out.OutputReference(c->name);
  out.Text(";--------End " + track.name + "--------\n");
}

void DumpTrackEntry(const Track& track, Emitter& out, Diag& diag) {
  if (track.name.empty()) {
    diag.print("Parser Error: Track Name Missing!\n");
    return;
  }
  const Emitter::Scope entry(out, &track.where);
  out.OutputReference(track.name);
}

}  // namespace

void DumpTempo(const Song& song, Emitter& out, Diag& diag) {
  if (song.MMLTracks.empty()) return;
  const int theTempo = TempoRule(song, diag, "dumpTempo: Tempo Is %d\n");
  char rest[32];
  // Hex, padded to four digits: 120 becomes $0078.
  std::snprintf(rest, sizeof rest, "\t\t\t=\t\t$%.4x\n", theTempo);
  const Emitter::Scope table(out, {Owner::Table, "", "TEMPO"}, &kNoSourceLine);
  out.Equate("TEMPO", rest);
}

void DumpTables(const Song& song, Emitter& out, Diag& diag) {
  for (const auto& track : song.MMLTracks) DumpChannelEntries(*track, out, diag);
  const Emitter::Scope table(out, {Owner::Table, "", "TRACK_IX"}, &kNoSourceLine);
  out.Text("\n;-----------Track Index Table------------\n");
  out.OutputIndexLabel("TRACK");
  for (const auto& track : song.MMLTracks) DumpTrackEntry(*track, out, diag);
  out.Text(";-----------End Track Index Table--------\n");
}

}  // namespace sonabrix::song
