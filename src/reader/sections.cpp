/*
 * Walks a source from its first line to its end, one section per turn of the loop. The line the
 * reader stands on picks the handler, and that handler is relied on to move the reader past its
 * section: the loop itself reads on only where no test matched. A failed section clears the result
 * but does not stop the loop, so one run can report errors from several sections.
 */
#include "reader/sections.h"

#include "instruments/envelope.h"
#include "instruments/perc.h"
#include "instruments/wave.h"
#include "reader/directive.h"
#include "song/track.h"

namespace sonabrix::reader {

namespace {
void traceSection(FileContext& ctx, const char* what) {
  if (!ctx.msg.verbose()) return;
  ctx.msg.print("%s\n", what);
  ctx.reader.dumpLine();
}
}  // namespace

int ProcessSections(FileContext& ctx) {
  Reader& r = ctx.reader;
  int result = 1;
  while (!r.AtEOF()) {
    if (isTrack(r)) {
      traceSection(ctx, "Track Line");
      if (!song::ProcessTrack(ctx)) {
        ctx.msg.errorLine("Error Parsing Track Section\n");
        result = 0;
      }
    } else if (isSubTrack(r)) {
      traceSection(ctx, "SubTrack Line");
      if (!song::ProcessSubTrack(ctx)) {
        ctx.msg.errorLine("Error Parsing SubTrack Section\n");
        result = 0;
      }
    } else if (isWave(r)) {
      traceSection(ctx, "Wave Line");
      if (!instruments::ProcessWave(ctx)) {
        ctx.msg.errorLine("Error Processing Wave Data\n");
        result = 0;
      }
    } else if (isPercussion(r)) {
      traceSection(ctx, "Percussion Line");
      if (!instruments::ProcessPerc(ctx)) {
        ctx.msg.errorLine("Error Processing Percussion Data\n");
        result = 0;
      }
    } else if (isEnvelope(r)) {
      traceSection(ctx, "Envelope Line");
      if (!instruments::ProcessEnvelope(ctx)) {
        ctx.msg.errorLine("Error Parsing Envelope Data\n");
        result = 0;
      }
    } else {
      ctx.msg.errorLine("Missing Section Marker : Ignoring line\n");
      // No handler has run, so the line must be left behind here; otherwise the loop would meet it
      // again without end.
      r.ReadNextLine();
      result = 0;
    }
  }
  // A dropped include leaves the song without what the file held.
  if (r.includeFailures() > 0) result = 0;
  return result;
}

}  // namespace sonabrix::reader
