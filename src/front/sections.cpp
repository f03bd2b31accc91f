#include "front/sections.h"

#include "instruments/envelope.h"
#include "instruments/perc.h"
#include "instruments/wave.h"
#include "mml/line_compiler.h"
#include "reader/directive.h"
#include "song/details.h"
#include "song/track.h"

namespace sonabrix::front {

namespace {

// A track or sub-track section, given what it uses: the MML line compiler of
// its data lines is built on the current track for each line.
bool trackSection(FileContext& ctx, bool (*process)(song::Builder&)) {
  song::Builder b{
      ctx.reader, ctx.msg, ctx.out, ctx.streams, ctx.song, ctx.run.songCounters, [&ctx] {
        mml::LineCompiler{ctx.reader,
                          ctx.out,
                          ctx.msg,
                          ctx.streams,
                          *ctx.song.CurrentTrack,
                          ctx.song.macros,
                          ctx.instrumentNames,
                          ctx.opt.permissive}
            .ProcessMMLLine();
      }};
  return process(b);
}

// An instrument section (a block of records), given what it uses.
bool instrumentSection(FileContext& ctx, bool (*process)(instruments::Builder&)) {
  instruments::Builder b{
      ctx.reader, ctx.msg, ctx.streams, ctx.inst, ctx.instrumentNames, ctx.run.instrumentCounters};
  return process(b);
}

bool track(FileContext& ctx) { return trackSection(ctx, song::ProcessTrack); }
bool subTrack(FileContext& ctx) { return trackSection(ctx, song::ProcessSubTrack); }
bool wave(FileContext& ctx) { return instrumentSection(ctx, instruments::ProcessWave); }
bool perc(FileContext& ctx) { return instrumentSection(ctx, instruments::ProcessPerc); }
bool envelope(FileContext& ctx) { return instrumentSection(ctx, instruments::ProcessEnvelope); }
bool details(FileContext& ctx) {
  return song::ProcessDetails(ctx.reader, ctx.msg, ctx.song.details);
}

// The sections a directive opens at the top level.
using Section = reader::Section<FileContext>;
constexpr Section kTrack{"Track Line", track, "Error Parsing Track Section\n"};
constexpr Section kSubTrack{"SubTrack Line", subTrack, "Error Parsing SubTrack Section\n"};
constexpr Section kWave{"Wave Line", wave, "Error Processing Wave Data\n"};
constexpr Section kPerc{"Percussion Line", perc, "Error Processing Percussion Data\n"};
constexpr Section kEnvelope{"Envelope Line", envelope, "Error Parsing Envelope Data\n"};
constexpr Section kDetails{"Details Line", details, ""};  // never fails

const Section* sectionOf(int directive) {
  switch (directive) {
    case reader::kTrack: return &kTrack;
    case reader::kSubTrack: return &kSubTrack;
    case reader::kWave: return &kWave;
    case reader::kPerc: return &kPerc;
    case reader::kEnvelope: return &kEnvelope;
    case reader::kTitle:
    case reader::kComposer:
    case reader::kNotes: return &kDetails;
    default: return nullptr;  // a channel or envelope block, or a data line, out of place
  }
}

}  // namespace

bool ProcessSections(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  bool result = true;
  while (!r.AtEOF()) {
    const Section* section = sectionOf(reader::isDirective(r));
    if (!section) {
      ctx.msg.errorLine("Missing Section Marker : Ignoring line\n");
      r.ReadNextLine();
      result = false;
      continue;
    }
    if (!reader::RunSection(*section, ctx, r, ctx.msg)) result = false;
  }
  // A dropped include leaves the song without what the file held.
  if (r.includeFailures() > 0) result = false;
  return result;
}

}  // namespace sonabrix::front
