#include "mml/line_compiler.h"


#include "mml/encoders.h"
#include "mml/extended.h"
#include "song/channel.h"
#include "song/macro.h"

namespace sonabrix::mml {

namespace {

// Note bytes by letter (A..G): flat, natural, sharp.
struct NoteBytes {
  int flat, natural, sharp;
};
constexpr NoteBytes kNotes[7] = {
    {0x90, 0xA0, 0xB0},  // A
    {0xB0, 0xC0, 0x10},  // B
    {0xC0, 0x10, 0x20},  // C
    {0x20, 0x30, 0x40},  // D
    {0x40, 0x50, 0x60},  // E
    {0x50, 0x60, 0x70},  // F
    {0x70, 0x80, 0x90},  // G
};

const char* rest(const reader::Reader& r) { return r.line() + r.InputBufferPosition; }

void traceChar(FileContext& ctx, const char* fmt, int c) {
  if (ctx.msg.verbose()) ctx.msg.print(fmt, c, c);
}

void compileNote(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int note = GetNote(ctx);
  int ticks = GetLength(ctx);
  if (ticks == 0) ctx.msg.warning("Invalid Length?\n");
  if (ctx.msg.verbose()) {
    ctx.msg.print("Note %.2x, Ticks %d\n", note, ticks);
    ctx.msg.print("bufer[%s] @ %d of %d\n", rest(r), r.InputBufferPosition, r.InputBufferNRead);
    ctx.msg.print("Note Length: %d\n", ticks);
  }
  AddNoteToChannel(ctx, note, ticks);
}

void compileRest(FileContext& ctx) {
  int ticks = GetLength(ctx);
  ctx.msg.trace("Rest: %.2x, %d\n", 0, ticks);
  if (ticks == 0) ctx.msg.warning("Invalid Length?\n");
  AddNoteToChannel(ctx, 0x00, ticks);
}

void compileOctave(FileContext& ctx) {
  int n = ctx.reader.GetIntValue();
  if (n < 1 || n > 7) {
    ctx.msg.error("Error: Octave %d: Out Of Range [1-7]\n", n);
    return;
  }
  ctx.msg.trace("Octave %d\n", n);
  SetOctave(ctx, n);
}

void compilePanning(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int left = r.GetIntValue();
  if (left < 0 || left > 15) {
    ctx.msg.warning("Pan Left out of range. Forcing to 15\n");
    left = 15;
  }
  int c = r.NextInputChar();
  if (c != ',') {
    ctx.msg.warning("Bad Pan Value: No Comma!\n");
    r.ReplaceInputChar(c);
  }
  int right = r.GetIntValue();
  if (right < 0 || right > 15) {
    ctx.msg.warning("Pan Right out of range. Forcing to 15\n");
    right = 15;
  }
  ctx.msg.trace("Pan: %d, %d\n", left, right);
  SetPanning(ctx, left, right);
}

void compileRatio(FileContext& ctx) {
  int q = ctx.reader.GetIntValue();
  if (q < 1 || q > 8) {
    ctx.msg.warning("On/Off ratio (Q): Invalid Value. Forcing to 8\n");
    q = 8;
  }
  ctx.msg.trace("On/Off Ratio %d/8\n", q);
  ctx.out.OutputByteCode(bytecode::kOnOffRatio);
  ctx.out.OutputByteCode(q);
}

void compileTempo(FileContext& ctx, bool inSubTrack) {
  int t = ctx.reader.GetIntValue();
  if (inSubTrack) {
    ctx.msg.error("Error: Tempos Not Allowed In Sub-Tracks\n");
    return;
  }
  if (t < 35 || t > 255) {
    ctx.msg.error("Error: Tempo %d: Out Of Range [35-255]\n", t);
    return;
  }
  ctx.msg.trace("Tempo %d\n", t);
  SetTempo(ctx, t);
}

void compileVolume(FileContext& ctx) {
  int v = ctx.reader.GetIntValue();
  if (v < 0 || v > 31) {
    ctx.msg.error("Error: Volume %d: Out Of Range [0-31]\n", v);
    return;
  }
  ctx.msg.trace("Volume %d\n", v);
  ctx.out.OutputByteCode(bytecode::kVolume);
  ctx.out.OutputByteCode(v);
}

void compileRepeat(FileContext& ctx) {
  int n = ctx.reader.GetIntValue();
  if (n < 0 || n > 255) {
    ctx.msg.warning("Invalid repeat count: forcing to 2\n");
    n = 2;
  }
  ctx.msg.trace("Repeat: %d times\n", n);
  ctx.record(Step::RepeatStart, n);
  ctx.out.OutputByteCode(bytecode::kRepeatStart);
  ctx.out.OutputByteCode(n);
}

// A command without operand: its trace, then its byte.
void simple(FileContext& ctx, const char* trace, int byte) {
  ctx.msg.trace("%s\n", trace);
  ctx.out.OutputByteCode(byte);
}

}  // namespace

int GetNote(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int letter = reader::toUpper(r.NextInputChar());
  if (letter < 'A' || letter > 'G') letter = 'C';  // callers hand over a note letter
  const NoteBytes& bytes = kNotes[letter - 'A'];
  int c = r.NextInputChar();
  if (c == '#' || c == '+') return bytes.sharp;
  if (c == '-') return bytes.flat;
  r.ReplaceInputChar(c);
  return bytes.natural;
}

int GetLength(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  int c = r.NextInputChar();
  if (ctx.msg.verbose()) ctx.msg.print("Length (%c)[%s]\n", c, rest(r));
  const song::Track* t = ctx.song.CurrentTrack;
  const song::Channel* channel = song::CurrentChannel(ctx);
  int base;
  if (reader::isDigit(c)) {
    r.ReplaceInputChar(c);
    int n = r.GetIntValue();
    if (!t) {
      ctx.msg.error("Error: Bad Track Pointer\n");
      return 0;
    }
    if (!channel) {
      ctx.msg.error("GetLength: Error Getting Channel Pointer\n");
      return 0;
    }
    // A length of 0 lasts 0 ticks; it is reported by the caller.
    base = n == 0 ? 0 : channel->wholeNoteTicks / n;
  } else {
    r.ReplaceInputChar(c);
    if (!t) {
      ctx.msg.error("GetLength: Error Getting Track Pointer\n");
      return 0;
    }
    if (!channel) {
      ctx.msg.error("GetLength: Error Getting Channel Pointer (%d)\n", t->currentChannel);
      return 0;
    }
    base = channel->defaultLength;
  }
  int ticks = base;
  int step = base;
  c = r.NextInputChar();
  while (c == '.') {
    step /= 2;
    ticks += step;
    c = r.NextInputChar();
  }
  r.ReplaceInputChar(c);
  if (ctx.msg.verbose()) {
    ctx.msg.print("Length (%c)[%s]\n", c, rest(r));
    ctx.msg.print("Ticks: %d\n", ticks);
  }
  return ticks;
}

int SetDefaultLength(FileContext& ctx, int ticks) {
  song::Track* t = ctx.song.CurrentTrack;
  if (!t) {
    ctx.msg.error("SetDefaultLength: Error Getting Track Pointer\n");
    return 0;
  }
  song::Channel* c = song::CurrentChannel(ctx);
  if (!c) {
    ctx.msg.error("SetDefaultLength: Error Getting Channel Pointer\n");
    return 0;
  }
  c->defaultLength = ticks;
  if (!t->channels[0]) {
    ctx.msg.error("SetDefaultLength: Error Getting Channel Pointer\n");
    return 0;
  }
  t->channels[0]->defaultLength = ticks;
  return 1;
}

int ProcessMMLLine(FileContext& ctx) {
  reader::Reader& r = ctx.reader;
  const bool inSubTrack = ctx.song.CurrentTrack && ctx.song.CurrentTrack->isSubTrack;
  int c = r.NextInputChar();
  while (c != 0 && c != -1) {
    while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
    r.markCommand();
    if (ctx.msg.verbose()) {
      ctx.msg.print("At (%c)[%s]\n", c, rest(r));
      ctx.msg.print("*mmlChar = %c (%d)\n", c, c);
    }
    switch (c) {
      case 0:
      case -1:
      case ';':
        return 1;
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
      case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g':
        r.ReplaceInputChar(c);
        compileNote(ctx);
        break;
      case 'R': case 'r':
        compileRest(ctx);
        break;
      case 'L': case 'l': {
        int ticks = GetLength(ctx);
        ctx.msg.trace("Setting Default Length To %d (Ticks)\n", ticks);
        SetDefaultLength(ctx, ticks);
        break;
      }
      case 'O': case 'o':
        compileOctave(ctx);
        break;
      case '<':
        ctx.record(Step::OctaveDown);
        simple(ctx, "Octave Down", bytecode::kOctaveDown);
        break;
      case '>':
        ctx.record(Step::OctaveUp);
        simple(ctx, "Octave Up", bytecode::kOctaveUp);
        break;
      case '&': simple(ctx, "Tie", bytecode::kTie); break;
      case '\'':
        ctx.record(Step::Return);
        simple(ctx, "Return From Call", bytecode::kReturn);
        break;
      case '{': simple(ctx, "Start Section", bytecode::kSectionStart); break;
      case '}': simple(ctx, "Return To Section", bytecode::kSectionReturn); break;
      case '[': compileRepeat(ctx); break;
      case ']':
        ctx.record(Step::RepeatEnd);
        simple(ctx, "Repeat End", bytecode::kRepeatEnd);
        break;
      case 'P': case 'p': compilePanning(ctx); break;
      case 'Q': case 'q': compileRatio(ctx); break;
      case 'T': case 't': compileTempo(ctx, inSubTrack); break;
      case 'V': case 'v': compileVolume(ctx); break;
      case '(':
        song::AddCallToChannel(ctx);
        break;
      case '/':
        ctx.msg.trace("Start Jump\n");
        song::AddJumpToChannel(ctx);
        break;
      case '@': ProcessValueChange(ctx); break;
      case '^': ProcessExtensions(ctx); break;
      default:
        ctx.msg.warning("Channel %d [%s]: Ignoring %c (%d)\n", song::CurrentChannelNo(ctx),
                         song::CurrentChannelName(ctx), c, c);
        break;
    }
    c = r.NextInputChar();
    if (ctx.msg.verbose()) {
      ctx.msg.print("buffer[%s] @ %d of %d\n", rest(r), r.InputBufferPosition,
                     r.InputBufferNRead);
      traceChar(ctx, "-mmlChar = %c (%d)\n", c);
    }
  }
  traceChar(ctx, ":mmlChar = %c (%d)\n", c);
  return 1;
}

}  // namespace sonabrix::mml
