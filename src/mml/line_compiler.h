// The MML line compiler: turns one data line into channel byte code as it
// reads it, one command character after another.
#pragma once

#include <string_view>

#include "core/diag.h"
#include "core/emitter.h"
#include "core/instrument_names.h"
#include "core/streams.h"
#include "reader/lines.h"
#include "song/model.h"

namespace sonabrix::mml {

// What a data line is compiled with: the reader it is read from, the page
// its bytes go to, its messages, the stream record that notes what the
// stream does, the track whose current channel it compiles into, the macros
// a call may name, the instrument blocks a command may name, and whether the
// line is read as before names and bars were read (--permissive).
struct LineCompiler {
  reader::Reader& reader;
  Emitter& out;
  Messages& msg;
  StreamRecord& streams;
  song::Track& track;
  const song::Macros& macros;
  const InstrumentNames& instruments;
  const bool permissive;
  // -v, asked once for the line: the compiler looks at it for every character.
  const bool verbose = msg.verbose();

  // Compiles the rest of the current line into the channel.
  void ProcessMMLLine();

  song::Channel& channel() const { return *track.CurrentChannel(); }
  int channelNo() const { return track.currentChannel; }
  const char* channelName() const { return track.CurrentChannelName(); }
  // Notes a step of the stream, or an instrument chosen by its number, at the
  // command the reader stands on.
  void record(Step step, int value = 0, int ticks = 0, std::string_view name = {}) {
    streams.add(step, reader.point(), value, ticks, name);
  }
  void choose(Choice kind, int number) { streams.select(kind, number, reader.point()); }
};

// A note letter (just handed out) and its accidental: the note byte (low nibble 0).
int GetNote(LineCompiler& lc, int letter);
// An optional length number and dots: the duration in ticks.
int GetLength(LineCompiler& lc);
// The channel's default length, which its track's channel 0 shares.
void SetDefaultLength(LineCompiler& lc, int ticks);

}  // namespace sonabrix::mml
