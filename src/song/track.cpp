#include "song/track.h"

#include <cstdio>

#include "reader/directive.h"
#include "reader/header.h"
#include "song/channel.h"

namespace sonabrix::song {

namespace {

// What differs between a track and a sub-track.
struct Kind {
  const char* keyword;
  const char* namePattern;
  int Counters::*nameCounter;
  int Counters::*numberCounter;
  int isSubTrack;
  const char* progress;
  const char* headerFailure;
  const char* trace;
};

constexpr Kind kTrackKind{".TRACK",
                          "Track%.3d",
                          &Counters::nextGeneratedTrack,
                          &Counters::maxTrack,
                          0,
                          "Processing Track: ",
                          "Error Parsing Track Line\n",
                          "Adding Track %d [%s]\n"};
constexpr Kind kSubTrackKind{".SUBTRACK",
                             "SubTr%.3d",
                             &Counters::nextGeneratedSubTrack,
                             &Counters::maxSubTrack,
                             1,
                             "Processing Sub Track: ",
                             "Error Parsing SubTrack Line\n",
                             "Adding SubTrack %d [%s]\n"};

std::string generateName(FileContext& ctx, const Kind& kind) {
  char text[32];
  int& counter = ctx.counters.*kind.nameCounter;
  std::snprintf(text, sizeof text, kind.namePattern, counter);
  ++counter;
  return text;
}

int add(FileContext& ctx, const Kind& kind, const std::optional<std::string>& name, int number) {
  auto track = std::make_unique<Track>();
  track->name = name ? *name : generateName(ctx, kind);
  if (number < 0) number = (ctx.counters.*kind.numberCounter)++;
  track->number = number;
  track->isSubTrack = kind.isSubTrack;
  track->where = HeaderLocation(ctx);
  ctx.msg.trace(kind.trace, track->number, track->name.c_str());
  Song& s = ctx.song;
  bool hadTrack = !s.MMLTracks.empty();
  s.MMLTracks.push_back(std::move(track));
  s.CurrentTrack = s.MMLTracks.back().get();
  AddChannel(ctx, std::nullopt, 0);
  if (hadTrack) ctx.msg.progress("Added Default Channel 0! (2)\n");
  return 1;
}

int parse(FileContext& ctx, const Kind& kind) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(ctx.reader, ctx.msg, kind.keyword, tokens)) return 0;
  add(ctx, kind, tokens.name, tokens.number);
  return 1;
}

int process(FileContext& ctx, const Kind& kind) {
  if (!ctx.msg.silent()) {
    ctx.msg.print("%s", kind.progress);
    ctx.reader.dumpLine();
  }
  if (!parse(ctx, kind)) {
    ctx.msg.errorLine("%s", kind.headerFailure);
    return 0;
  }
  ctx.reader.ReadNextLine();
  while (reader::isDirective(ctx.reader) == reader::kChannel) {
    if (!ProcessChannels(ctx)) {
      ctx.msg.errorLine("Error Processing Channel Data\n");
      return 0;
    }
  }
  return 1;
}

}  // namespace

int ProcessTrack(FileContext& ctx) { return process(ctx, kTrackKind); }
int ProcessSubTrack(FileContext& ctx) { return process(ctx, kSubTrackKind); }

}  // namespace sonabrix::song
