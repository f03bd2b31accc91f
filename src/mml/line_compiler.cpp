/*
 * Compiles one line of MML in a single pass, without building a tree. The loop in ProcessMMLLine
 * takes a command character and hands it to a helper, which reads its own operands from the shared
 * reader, checks them and writes the bytes. A helper gives back the character that ended its
 * operand, so the loop finds the next command there. Defaults such as the note length live in the
 * channel and the bar setting in the track, so they outlast the line.
 */
#include "mml/line_compiler.h"

#include <algorithm>
#include <string>

#include "core/bytecode.h"
#include "mml/calls.h"
#include "mml/encoders.h"
#include "mml/extended.h"

namespace sonabrix::mml {

namespace {

// Note bytes by letter (A..G): flat, natural, sharp.
struct NoteBytes {
  int flat, natural, sharp;
};
// The high nibble counts semitones from 1 for C to 12 for B, and the low nibble stays 0 because
// AddNoteToChannel may add the length there. B sharp and C flat wrap to 0x10 and 0xC0 with no
// octave command, so they sound in the octave that is set.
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

void traceChar(LineCompiler& lc, const char* fmt, int c) {
  if (lc.verbose) lc.msg.print(fmt, c, c);
}

// The accidental stands before the length, so GetNote must read first. A length of 0 ticks only
// brings a warning; the note is still written.
void compileNote(LineCompiler& lc, int letter) {
  reader::Reader& r = lc.reader;
  int note = GetNote(lc, letter);
  int ticks = GetLength(lc);
  if (ticks == 0) lc.msg.warning("Invalid Length?\n");
  if (lc.verbose) {
    lc.msg.print("Note %.2x, Ticks %d\n", note, ticks);
    lc.msg.print("bufer[%s] @ %d of %d\n", rest(r), r.InputBufferPosition, r.InputBufferNRead);
    lc.msg.print("Note Length: %d\n", ticks);
  }
  AddNoteToChannel(lc, note, ticks);
}

void compileRest(LineCompiler& lc) {
  int ticks = GetLength(lc);
  lc.msg.trace("Rest: %.2x, %d\n", 0, ticks);
  if (ticks == 0) lc.msg.warning("Invalid Length?\n");
  AddNoteToChannel(lc, 0x00, ticks);
}

void compileOctave(LineCompiler& lc) {
  int n = lc.reader.GetIntValue();
  // An octave out of range is dropped and writes nothing, where panning, ratio and repeat count
  // force a value and go on.
  if (n < 1 || n > 7) {
    lc.msg.error("Error: Octave %d: Out Of Range [1-7]\n", n);
    return;
  }
  lc.msg.trace("Octave %d\n", n);
  SetOctave(lc, n);
}

void compilePanning(LineCompiler& lc) {
  reader::Reader& r = lc.reader;
  int left = r.GetIntValue();
  if (left < 0 || left > 15) {
    lc.msg.error("Pan Left out of range. Forcing to 15\n");
    left = 15;
  }
  int c = r.NextInputChar();
  if (c != ',') {
    lc.msg.warning("Bad Pan Value: No Comma!\n");
    // Without a comma the character may already belong to the right value, so it is given back
    // before that is read.
    r.ReplaceInputChar(c);
  }
  int right = r.GetIntValue();
  if (right < 0 || right > 15) {
    lc.msg.error("Pan Right out of range. Forcing to 15\n");
    right = 15;
  }
  lc.msg.trace("Pan: %d, %d\n", left, right);
  SetPanning(lc, left, right);
}

void compileRatio(LineCompiler& lc) {
  int q = lc.reader.GetIntValue();
  if (q < 1 || q > 8) {
    lc.msg.error("On/Off ratio (Q): Invalid Value. Forcing to 8\n");
    q = 8;
  }
  lc.msg.trace("On/Off Ratio %d/8\n", q);
  lc.out.OutputByteCode(bytecode::kOnOffRatio);
  lc.out.OutputByteCode(q);
}

void compileTempo(LineCompiler& lc, bool inSubTrack) {
  // The number is read before either check, so a refused tempo still uses up its digits; otherwise
  // the main loop would report each one as an unknown command.
  int t = lc.reader.GetIntValue();
  if (inSubTrack) {
    lc.msg.error("Error: Tempos Not Allowed In Sub-Tracks\n");
    return;
  }
  if (t < 35 || t > 255) {
    lc.msg.error("Error: Tempo %d: Out Of Range [35-255]\n", t);
    return;
  }
  lc.msg.trace("Tempo %d\n", t);
  SetTempo(lc, t);
}

void compileVolume(LineCompiler& lc) {
  int v = lc.reader.GetIntValue();
  if (v < 0 || v > 31) {
    lc.msg.error("Error: Volume %d: Out Of Range [0-31]\n", v);
    return;
  }
  lc.msg.trace("Volume %d\n", v);
  lc.out.OutputByteCode(bytecode::kVolume);
  lc.out.OutputByteCode(v);
}

void compileRepeat(LineCompiler& lc) {
  int n = lc.reader.GetIntValue();
  // A bad count is replaced rather than refused, so the repeat start is still written and a later
  // ] has its partner. A count of 0 passes as it is.
  if (n < 0 || n > 255) {
    lc.msg.error("Invalid repeat count: forcing to 2\n");
    n = 2;
  }
  lc.msg.trace("Repeat: %d times\n", n);
  lc.record(Step::RepeatStart, n);
  lc.out.OutputByteCode(bytecode::kRepeatStart);
  lc.out.OutputByteCode(n);
}

// A length written N/D after a bar line, from its first digit (handed out):
// N/D of a whole note in ticks, or 0 (after the message) when it is no whole
// number of ticks from 1 to 16 whole notes.
int barTicks(LineCompiler& lc, int digit) {
  reader::Reader& r = lc.reader;
  // The first digit has already been handed out, so the text for the message starts one character
  // back.
  const int from = r.InputBufferPosition - 1;
  const long long n = r.GetNumber(digit);
  long long d = 0;
  int c = r.NextInputChar();
  if (c == '/') {
    c = r.NextInputChar();
    if (reader::isDigit(c))
      d = r.GetNumber(c);
    else
      r.ReplaceInputChar(c);
  } else {
    r.ReplaceInputChar(c);
  }
  const long long whole = BarLength::kWholeNote;
  // Testing d first keeps the remainder from dividing by zero, and a missing denominator fails
  // here too because d stayed 0. If a whole note were 192 ticks, 3/4 would give 144, while 1/5
  // would be refused because 192 does not divide by 5.
  if (n >= 1 && d >= 1 && whole * n % d == 0 && whole * n / d <= 16 * whole)
    return static_cast<int>(whole * n / d);
  int to = r.InputBufferPosition;
  // A character given back was already counted in the position, so it is left out of the quoted
  // text.
  if (r.Pushback != -1) --to;
  const std::string text(r.line() + from, static_cast<std::size_t>(std::max(to - from, 0)));
  lc.msg.error("Error: Bad Bar Length [%s]\n", text.c_str());
  return 0;
}

// A bar line writes no byte. |N/D sets the bar length from here on, |N/D,P/Q
// also the length of the bar that begins here (a pickup); the first setting
// of a track gives its bars.
void compileBar(LineCompiler& lc) {
  reader::Reader& r = lc.reader;
  int c = r.NextInputChar();
  if (!reader::isDigit(c)) {
    r.ReplaceInputChar(c);
    lc.msg.trace("Bar Line\n");
    return;
  }
  const int ticks = barTicks(lc, c);
  // Without a pickup the first bar is as long as the others.
  int first = ticks;
  c = r.NextInputChar();
  if (c == ',') {
    c = r.NextInputChar();
    if (reader::isDigit(c)) {
      first = barTicks(lc, c);
    } else {
      r.ReplaceInputChar(c);
      lc.msg.error("Error: Bad Bar Length [%s]\n", ",");
      first = 0;
    }
  } else {
    r.ReplaceInputChar(c);
  }
  // One bad length discards both, but only after the whole setting has been read, so no part of it
  // is taken for commands.
  if (ticks == 0 || first == 0) return;
  lc.msg.trace("Bar Length %d Ticks, First Bar %d\n", ticks, first);
  // A later setting is still read and checked, then left unused because the track keeps its first
  // one.
  if (lc.track.barsSet) return;
  lc.track.bars = {ticks, first};
  lc.track.barsSet = true;
}

// A command without operand: its trace, then its byte.
void simple(LineCompiler& lc, const char* trace, int byte) {
  lc.msg.trace("%s\n", trace);
  lc.out.OutputByteCode(byte);
}

}  // namespace

int GetNote(LineCompiler& lc, int letter) {
  reader::Reader& r = lc.reader;
  letter = reader::toUpper(letter);
  // Keeps the index within the seven rows of the table.
  if (letter < 'A' || letter > 'G') letter = 'C';  // callers hand over a note letter
  const NoteBytes& bytes = kNotes[letter - 'A'];
  int c = r.NextInputChar();
  if (c == '#' || c == '+') return bytes.sharp;
  if (c == '-') return bytes.flat;
  // This character may begin the length, which GetLength reads next.
  r.ReplaceInputChar(c);
  return bytes.natural;
}

// Each dot adds half of the step before it. With 192 ticks to the whole note, "4" is 48, "4." is
// 48 + 24 = 72 and "4.." is 84. Halves round down, so a base of 3 gains 1 from the first dot and
// nothing from the second. Without a number the dots extend the default length.
int GetLength(LineCompiler& lc) {
  reader::Reader& r = lc.reader;
  int c = r.NextInputChar();
  if (lc.verbose) lc.msg.print("Length (%c)[%s]\n", c, rest(r));
  const song::Channel& channel = lc.channel();
  int base;
  if (reader::isDigit(c)) {
    int n = r.GetNumber(c);
    // A length of 0 lasts 0 ticks; it is reported by the caller.
    base = n == 0 ? 0 : channel.wholeNoteTicks / n;
    c = r.NextInputChar();
  } else {
    base = channel.defaultLength;
    // c is where the dots start. A 0 or a -1 cannot be given back: the
    // character after it is where they start.
    if (c == 0 || c == -1) c = r.NextInputChar();
  }
  int ticks = base;
  int step = base;
  while (c == '.') {
    step /= 2;
    ticks += step;
    c = r.NextInputChar();
  }
  r.ReplaceInputChar(c);
  if (lc.verbose) {
    lc.msg.print("Length (%c)[%s]\n", c, rest(r));
    lc.msg.print("Ticks: %d\n", ticks);
  }
  return ticks;
}

// Only the current channel and channel 0 change; the other channels keep the default they had.
void SetDefaultLength(LineCompiler& lc, int ticks) {
  lc.channel().defaultLength = ticks;
  lc.track.channels[0]->defaultLength = ticks;
}

// On entry to each round c is a character already handed out, and the helpers leave the reader
// just after their operands. The line ends at 0, -1 or a semicolon, and what follows a semicolon
// is not read.
void LineCompiler::ProcessMMLLine() {
  LineCompiler& lc = *this;
  reader::Reader& r = reader;
  const bool inSubTrack = track.isSubTrack;
  int c = r.NextInputChar();
  while (c != 0 && c != -1) {
    while (c != -1 && reader::isWS(c)) c = r.NextInputChar();
    // Marked after the blanks and before the command runs, because record and choose take their
    // place in the source from the reader.
    r.markCommand();
    if (verbose) {
      msg.print("At (%c)[%s]\n", c, rest(r));
      msg.print("*mmlChar = %c (%d)\n", c, c);
    }
    // Letters in either case; every other character as it is.
    switch (reader::toUpper(c)) {
      // Skipping blanks can reach the end of the line after the loop condition was tested, so the
      // end is caught here as well.
      case 0:
      case -1:
      case ';': return;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': compileNote(lc, c); break;
      case 'R': compileRest(lc); break;
      case 'L': {
        // A bare L. lengthens the present default: 48 becomes 72. L0 is stored without a warning
        // here; notes and rests that then use the default bring it.
        int ticks = GetLength(lc);
        msg.trace("Setting Default Length To %d (Ticks)\n", ticks);
        SetDefaultLength(lc, ticks);
        break;
      }
      case 'O': compileOctave(lc); break;
      case '<':
        record(Step::OctaveDown);
        simple(lc, "Octave Down", bytecode::kOctaveDown);
        break;
      case '>':
        record(Step::OctaveUp);
        simple(lc, "Octave Up", bytecode::kOctaveUp);
        break;
      case '&': simple(lc, "Tie", bytecode::kTie); break;
      case '\'':
        record(Step::Return);
        simple(lc, "Return From Call", bytecode::kReturn);
        break;
      case '{': simple(lc, "Start Section", bytecode::kSectionStart); break;
      case '}': simple(lc, "Return To Section", bytecode::kSectionReturn); break;
      case '[': compileRepeat(lc); break;
      case ']':
        record(Step::RepeatEnd);
        simple(lc, "Repeat End", bytecode::kRepeatEnd);
        break;
      case 'P': compilePanning(lc); break;
      case 'Q': compileRatio(lc); break;
      case 'T': compileTempo(lc, inSubTrack); break;
      case 'V': compileVolume(lc); break;
      case '(': AddCallToChannel(lc); break;
      case '/':
        msg.trace("Start Jump\n");
        AddJumpToChannel(lc);
        break;
      case '@': ProcessValueChange(lc); break;
      case '^': ProcessExtensions(lc); break;
      case '|':
        // In permissive mode the bar line is reported as ignored, and any digits after it reach
        // the loop as characters of their own.
        if (!permissive) {
          compileBar(lc);
          break;
        }
        [[fallthrough]];  // read as before bars were: an ignored character
      default:
        msg.error("Channel %d [%s]: Ignoring %c (%d)\n", channelNo(), channelName(), c, c);
        break;
    }
    c = r.NextInputChar();
    if (verbose) {
      msg.print("buffer[%s] @ %d of %d\n", rest(r), r.InputBufferPosition, r.InputBufferNRead);
      traceChar(lc, "-mmlChar = %c (%d)\n", c);
    }
  }
  traceChar(lc, ":mmlChar = %c (%d)\n", c);
}

}  // namespace sonabrix::mml
