#include "song/channel.h"

#include <cstdio>

#include "core/bytecode.h"
#include "mml/encoders.h"
#include "mml/line_compiler.h"
#include "reader/directive.h"
#include "reader/header.h"
#include "song/macro.h"

namespace sonabrix::song {

std::string GenerateChannelName(FileContext& ctx) {
  char text[32];
  std::snprintf(text, sizeof text, "Channel%.3d", ctx.counters.nextGeneratedChannel++);
  return text;
}

int CurrentChannelNo(const FileContext& ctx) {
  const Track* t = ctx.song.CurrentTrack;
  return t ? t->currentChannel : -1;
}

const char* CurrentChannelName(const FileContext& ctx) {
  const Track* t = ctx.song.CurrentTrack;
  if (!t) return "!Unknown!";
  if (t->currentChannel < 0) return "Unselected";
  const Channel* c = t->channels[static_cast<std::size_t>(t->currentChannel)].get();
  if (!c || c->name.empty()) return "UnSet";
  return c->name.c_str();
}

int CurrentTrackIndex(const FileContext& ctx) {
  return static_cast<int>(ctx.song.MMLTracks.size()) - 1;
}

Channel* CurrentChannel(FileContext& ctx) {
  Track* t = ctx.song.CurrentTrack;
  if (!t || t->currentChannel < 0 || t->currentChannel > 6) return nullptr;
  return t->channels[static_cast<std::size_t>(t->currentChannel)].get();
}

int AddChannel(FileContext& ctx, const std::optional<std::string>& name, int number) {
  Song& s = ctx.song;
  if (s.MMLTracks.empty()) {
    ctx.msg.error("Error: No Tracks Ready\n");
    return 0;
  }
  Track* t = s.CurrentTrack;
  if (!t) {
    ctx.msg.error("Error: No Track Selected\n");
    return 0;
  }
  if (number < 0 || number > 6) {
    ctx.msg.error("Error: Bad Channel Number\n");
    return 0;
  }
  if (number > 0 && t->dataStarted == 0) {
    PrintChannel0(ctx);
    t->dataStarted = 1;
  }
  auto& slot = t->channels[static_cast<std::size_t>(number)];
  if (slot) {
    // A second channel 0 block after anything of the track was written would
    // write channel 0's label twice: refuse it like any duplicate.
    if (number > 0 || t->dataStarted) {
      ctx.msg.errorLine("Error: Channel Already Exists. (%d)\n", number);
      return 0;
    }
    return 1;
  }
  auto channel = std::make_unique<Channel>();
  if (number > 0 && t->channels[0]) *channel = *t->channels[0];
  channel->name = name ? *name : GenerateChannelName(ctx);
  channel->where = HeaderLocation(ctx);
  slot = std::move(channel);
  t->currentChannel = number;
  return 1;
}

int ParseChannelLine(FileContext& ctx) {
  reader::HeaderTokens tokens;
  if (!reader::ParseHeaderLine(ctx.reader, ctx.msg, ".CHANNEL", tokens)) return 0;
  if (tokens.number < 0 || tokens.number > 6) {
    ctx.msg.errorLine("Error: Channel Number Out Of Range\n");
    return 0;
  }
  ctx.msg.trace("Adding Channel [%s] %d\n", tokens.name ? tokens.name->c_str() : "(null)",
                 tokens.number);
  return AddChannel(ctx, tokens.name, tokens.number);
}

int PrintChannel0(FileContext& ctx) {
  Track* t = ctx.song.CurrentTrack;
  if (!t) {
    ctx.msg.error("Error: No Track Selected\n");
    return 0;
  }
  const Channel* c0 = t->channels[0].get();
  if (!c0) {
    ctx.msg.error("Error: No Channel 0\n");
    return 0;
  }
  Emitter& out = ctx.out;
  const Emitter::Scope preamble(out, {Owner::Channel, t->name, c0->name});
  out.OutputLabelCR(c0->name);
  ctx.streams.begin(c0->name, CurrentTrackIndex(ctx), 0, true);
  ctx.record(Step::Octave, c0->octave);
  out.OutputByteCode(bytecode::kTimeBase + c0->octave);
  out.OutputByteCode(bytecode::kPanning);
  out.OutputByteCode(((c0->panLeft << 4) & 0xFF) | (c0->panRight & 0x0F));
  if (c0->tempo <= 0) {
    out.OutputByteCode(bytecode::kTimeBase);
    out.OutputByteCode(c0->timeBase);
  } else if (!t->isSubTrack) {
    out.OutputByteCode(bytecode::kTempo);
    out.OutputByteCode(c0->tempo);
  }
  out.OutputByteCode(bytecode::kVolume);
  out.OutputByteCode(c0->volume);
  out.OutputByteCode(bytecode::kReturn);
  ctx.streams.end();
  return 1;
}

void endChannel(FileContext& ctx) {
  Track* t = ctx.song.CurrentTrack;
  const char* trackName = t ? t->name.c_str() : "(null)";
  int number = CurrentChannelNo(ctx);
  if (number == 0) {
    ctx.msg.trace("Adding Channel 0 Return (%s}\n", trackName);
    ctx.out.OutputByteCode(bytecode::kReturn);
  }
  ctx.msg.trace("Adding Channel %d End (%s}\n", number, trackName);
  ctx.out.OutputByteCode(bytecode::kEnd);
  ctx.streams.end();
}

int ProcessDataLines(FileContext& ctx, std::optional<Emitter::Scope>& stream) {
  reader::Reader& r = ctx.reader;
  Location last;  // the block's last line, which its end bytes belong to
  const Location* endOrigin = nullptr;
  while (reader::isDirective(r) == reader::kDataLine) {
    if (isLabelLine(ctx)) {
      outputLabelLine(ctx);
    } else if (isMacroLine(ctx)) {
      if (CurrentChannelNo(ctx) == 0) {
        const char* trackName = ctx.song.CurrentTrack->name.c_str();
        ctx.msg.trace("Adding Channel 0 Return (%s}\n", trackName);
        ctx.msg.trace("Macro: Ending Channel Data (%s)\n", trackName);
        ctx.out.OutputByteCode(bytecode::kReturn);
        ctx.out.OutputByteCode(bytecode::kEnd);
        // What follows has no label until the macro line is accepted.
        ctx.streams.begin({}, CurrentTrackIndex(ctx), -1, true);
      }
      processMacroLine(ctx, stream);
    } else {
      mml::ProcessMMLLine(ctx);
    }
    last = HeaderLocation(ctx);
    endOrigin = &last;
    r.ReadNextLine();
  }
  const Emitter::Scope end(ctx.out, endOrigin);
  endChannel(ctx);
  return 1;
}

int ProcessChannels(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  if (!ctx.msg.silent()) {
    ctx.msg.print("Processing Channel Section: ");
    r.dumpLine();
  }
  if (!ParseChannelLine(ctx)) {
    ctx.msg.errorLine("Error Parsing Track Line\n");
    return 0;
  }
  if (!ctx.msg.silent())
    ctx.msg.trace("Channel Section: Name [%s] No (%d)\n", CurrentChannelName(ctx),
                   CurrentChannelNo(ctx));
  r.ReadNextLine();
  Track* t = ctx.song.CurrentTrack;
  // The stream being written: the channel's, then that of each macro defined in it.
  std::optional<Emitter::Scope> stream;
  stream.emplace(ctx.out, Owner{Owner::Channel, t->name, CurrentChannelName(ctx)});
  {
    // The label and the call belong to the header line, already read past.
    const Location header = CurrentChannel(ctx)->where;
    const Emitter::Scope opening(ctx.out, &header);
    ctx.out.OutputLabelCR(CurrentChannelName(ctx));
    ctx.streams.begin(CurrentChannelName(ctx), CurrentTrackIndex(ctx), CurrentChannelNo(ctx),
                      CurrentChannelNo(ctx) == 0);
    const Channel* c0 = t->channels[0].get();
    if (CurrentChannelNo(ctx) != 0 && c0 && !c0->name.empty()) {
      ctx.record(Step::CallChannel0);
      ctx.out.OutputByteCode(bytecode::kCall);
      ctx.out.OutputReference(c0->name);
    }
  }
  t->dataStarted = 1;
  // A header on the last line still gets its label and call before the end bytes.
  if (r.AtEOF()) {
    endChannel(ctx);
    return 1;
  }
  if (ctx.msg.verbose()) r.dumpLine();
  return ProcessDataLines(ctx, stream);
}

}  // namespace sonabrix::song
