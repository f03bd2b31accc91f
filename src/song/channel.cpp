#include "song/channel.h"

#include <cstdio>

#include "core/bytecode.h"
#include "reader/directive.h"
#include "reader/header.h"
#include "song/macro.h"

namespace sonabrix::song {

namespace {

std::string GenerateChannelName(Builder& b) {
  char text[32];
  std::snprintf(text, sizeof text, "Channel%.3d", b.counters.nextGeneratedChannel++);
  return text;
}

bool ParseChannelLine(Builder& b) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(b.reader, b.msg, ".CHANNEL", tokens)) return false;
  if (tokens.number < 0 || tokens.number > 6) {
    b.msg.errorLine("Error: Channel Number Out Of Range\n");
    return false;
  }
  b.msg.trace("Adding Channel [%s] %d\n", tokens.name ? tokens.name->c_str() : "(null)",
              tokens.number);
  return AddChannel(b, tokens.name, tokens.number);
}

// The stream of channel 0 when its track has no channel 0 block: what its
// settings are, then the return.
void PrintChannel0(Builder& b, const Track& t) {
  const Channel* c0 = t.channels[0].get();
  if (!c0) {
    b.msg.error("Error: No Channel 0\n");
    return;
  }
  Emitter& out = b.out;
  const Emitter::Scope preamble(out, {Owner::Channel, t.name, c0->name});
  out.OutputLabelCR(c0->name);
  b.streams.begin(c0->name, b.song.CurrentTrackIndex(), 0, true);
  b.record(Step::Octave, c0->octave);
  out.OutputByteCode(bytecode::kTimeBase + c0->octave);
  out.OutputByteCode(bytecode::kPanning);
  out.OutputByteCode(((c0->panLeft << 4) & 0xFF) | (c0->panRight & 0x0F));
  if (c0->tempo <= 0) {
    out.OutputByteCode(bytecode::kTimeBase);
    out.OutputByteCode(c0->timeBase);
  } else if (!t.isSubTrack) {
    out.OutputByteCode(bytecode::kTempo);
    out.OutputByteCode(c0->tempo);
  }
  out.OutputByteCode(bytecode::kVolume);
  out.OutputByteCode(c0->volume);
  out.OutputByteCode(bytecode::kReturn);
  b.streams.end();
}

void endChannel(Builder& b) {
  const Track* t = b.song.CurrentTrack;
  const char* trackName = t ? t->name.c_str() : "(null)";
  const int number = b.song.CurrentChannelNo();
  if (number == 0) {
    b.msg.trace("Adding Channel 0 Return (%s}\n", trackName);
    b.out.OutputByteCode(bytecode::kReturn);
  }
  b.msg.trace("Adding Channel %d End (%s}\n", number, trackName);
  b.out.OutputByteCode(bytecode::kEnd);
  b.streams.end();
}

// stream: the owner of what is written, which each macro line changes.
void ProcessDataLines(Builder& b, std::optional<Emitter::Scope>& stream) {
  reader::Reader& r = b.reader;
  Location last;         // the block's last line, which its end bytes belong to
  int lastOpening = -1;  // the reader's opening of the file last.file names
  const Location* endOrigin = nullptr;
  while (reader::isDirective(r) == reader::kDataLine) {
    if (const std::optional<std::string_view> label = labelOf(r)) {
      outputLabelLine(b, *label);
    } else if (isMacroLine(r)) {
      if (b.song.CurrentChannelNo() == 0) {
        const char* trackName = b.song.CurrentTrack->name.c_str();
        b.msg.trace("Adding Channel 0 Return (%s}\n", trackName);
        b.msg.trace("Macro: Ending Channel Data (%s)\n", trackName);
        b.out.OutputByteCode(bytecode::kReturn);
        b.out.OutputByteCode(bytecode::kEnd);
        // What follows has no label until the macro line is accepted.
        b.streams.begin({}, b.song.CurrentTrackIndex(), -1, true);
      }
      processMacroLine(b, stream);
    } else {
      b.mml();
    }
    // Every data line may be the last: its name is copied only when the file changed.
    if (const SourcePoint at = r.point(true); at.line > 0) {
      if (at.opening != lastOpening) last.file.assign(at.file);
      lastOpening = at.opening;
      last.line = at.line;
      last.column = at.column;
    }
    endOrigin = &last;
    r.ReadNextLine();
  }
  const Emitter::Scope end(b.out, endOrigin);
  endChannel(b);
}

}  // namespace

bool AddChannel(Builder& b, const std::optional<std::string>& name, int number) {
  Song& s = b.song;
  if (s.MMLTracks.empty()) {
    b.msg.error("Error: No Tracks Ready\n");
    return false;
  }
  Track* t = s.CurrentTrack;
  if (!t) {
    b.msg.error("Error: No Track Selected\n");
    return false;
  }
  if (number < 0 || number > 6) {
    b.msg.error("Error: Bad Channel Number\n");
    return false;
  }
  if (number > 0 && t->dataStarted == 0) {
    PrintChannel0(b, *t);
    t->dataStarted = 1;
  }
  auto& slot = t->channels[static_cast<std::size_t>(number)];
  if (slot) {
    // A second channel 0 block after anything of the track was written would
    // write channel 0's label twice: refuse it like any duplicate.
    if (number > 0 || t->dataStarted) {
      b.msg.errorLine("Error: Channel Already Exists. (%d)\n", number);
      return false;
    }
    return true;
  }
  auto channel = std::make_unique<Channel>();
  if (number > 0 && t->channels[0]) *channel = *t->channels[0];
  channel->name = name ? *name : GenerateChannelName(b);
  channel->where = reader::HeaderLocation(b.reader);
  slot = std::move(channel);
  t->currentChannel = number;
  return true;
}

bool ProcessChannels(Builder& b) {
  reader::Reader& r = b.reader;
  Song& song = b.song;
  if (!b.msg.silent()) {
    b.msg.print("Processing Channel Section: ");
    r.dumpLine();
  }
  if (!ParseChannelLine(b)) {
    b.msg.errorLine("Error Parsing Track Line\n");
    return false;
  }
  if (!b.msg.silent())
    b.msg.trace("Channel Section: Name [%s] No (%d)\n", song.CurrentChannelName(),
                song.CurrentChannelNo());
  r.ReadNextLine();
  Track* t = song.CurrentTrack;
  const int number = song.CurrentChannelNo();
  const char* name = song.CurrentChannelName();
  // The stream being written: the channel's, then that of each macro defined in it.
  std::optional<Emitter::Scope> stream;
  stream.emplace(b.out, Owner{Owner::Channel, t->name, name});
  {
    // The label and the call belong to the header line, already read past.
    const Location header = song.CurrentChannel()->where;
    const Emitter::Scope opening(b.out, &header);
    b.out.OutputLabelCR(name);
    b.streams.begin(name, song.CurrentTrackIndex(), number, number == 0);
    const Channel* c0 = t->channels[0].get();
    if (number != 0 && c0 && !c0->name.empty()) {
      b.record(Step::CallChannel0);
      b.out.OutputByteCode(bytecode::kCall);
      b.out.OutputReference(c0->name);
    }
  }
  t->dataStarted = 1;
  // A header on the last line still gets its label and call before the end bytes.
  if (r.AtEOF()) {
    endChannel(b);
    return true;
  }
  if (b.msg.verbose()) r.dumpLine();
  ProcessDataLines(b, stream);
  return true;
}

}  // namespace sonabrix::song
