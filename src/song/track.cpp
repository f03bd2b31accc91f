/*
 * Parses track and sub-track sections with one routine, driven by a Kind record that supplies the
 * keyword, name pattern, counters and messages. process reads the header through parse, which
 * calls add to append the Track to the song and make it current. It then steps past the header and
 * hands .CHANNEL blocks to ProcessChannels until another kind of line comes up or a block fails.
 */
#include "song/track.h"

#include <cstdio>
#include <optional>
#include <string>

#include "reader/directive.h"
#include "reader/header.h"
#include "song/channel.h"

namespace sonabrix::song {

namespace {

// What differs between a track and a sub-track.
struct Kind {
  const char* keyword;
  const char* namePattern;
  // Pointers to members, so the shared code advances separate counters for tracks and sub-tracks.
  int Counters::*nameCounter;
  int Counters::*numberCounter;
  int isSubTrack;
  const char* progress;
  const char* headerFailure;
  const char* trace;
};

constexpr Kind kTrackKind{
    ".TRACK", "Track%.3d",          &Counters::nextGeneratedTrack, &Counters::maxTrack,
    0,        "Processing Track: ", "Error Parsing Track Line\n",  "Adding Track %d [%s]\n"};
constexpr Kind kSubTrackKind{".SUBTRACK",
                             "SubTr%.3d",
                             &Counters::nextGeneratedSubTrack,
                             &Counters::maxSubTrack,
                             1,
                             "Processing Sub Track: ",
                             "Error Parsing SubTrack Line\n",
                             "Adding SubTrack %d [%s]\n"};

std::string generateName(Builder& b, const Kind& kind) {
  char text[32];
  // A reference, so the increment lands in the builder: a counter at 7 yields Track007 and is left
  // at 8.
  int& counter = b.counters.*kind.nameCounter;
  std::snprintf(text, sizeof text, kind.namePattern, counter);
  ++counter;
  return text;
}

// A new track, made current, with its channel 0; name may be none (a
// default name), number negative (a default number).
void add(Builder& b, const Kind& kind, const std::optional<std::string>& name, int number) {
  auto track = std::make_unique<Track>();
  track->name = name ? *name : generateName(b, kind);
  // An explicit number leaves the counter as it was.
  if (number < 0) number = (b.counters.*kind.numberCounter)++;
  track->number = number;
  track->isSubTrack = kind.isSubTrack;
  track->where = reader::HeaderLocation(b.reader);
  b.msg.trace(kind.trace, track->number, track->name.c_str());
  Song& s = b.song;
  // Must be read before push_back, after which the list is never empty.
  bool hadTrack = !s.MMLTracks.empty();
  s.MMLTracks.push_back(std::move(track));
  // The move left the local pointer null, so the address comes from the list's own element.
  s.CurrentTrack = s.MMLTracks.back().get();
  AddChannel(b, std::nullopt, 0);
  if (hadTrack) b.msg.progress("Added Default Channel 0! (2)\n");
}

bool parse(Builder& b, const Kind& kind) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(b.reader, b.msg, kind.keyword, tokens)) return false;
  add(b, kind, tokens.name, tokens.number);
  return true;
}

bool process(Builder& b, const Kind& kind) {
  if (!b.msg.silent()) {
    b.msg.print("%s", kind.progress);
    b.reader.dumpLine();
  }
  if (!parse(b, kind)) {
    b.msg.errorLine("%s", kind.headerFailure);
    return false;
  }
  b.reader.ReadNextLine();
  // Nothing in this loop moves the reader on; it ends only because ProcessChannels does.
  while (reader::isDirective(b.reader) == reader::kChannel) {
    if (!ProcessChannels(b)) {
      b.msg.errorLine("Error Processing Channel Data\n");
      return false;
    }
  }
  return true;
}

}  // namespace

bool ProcessTrack(Builder& b) { return process(b, kTrackKind); }
bool ProcessSubTrack(Builder& b) { return process(b, kSubTrackKind); }

}  // namespace sonabrix::song
