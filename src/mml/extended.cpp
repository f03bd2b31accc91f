#include "mml/extended.h"

#include <array>

#include "core/bytecode.h"
#include "mml/encoders.h"

namespace sonabrix::mml {

namespace {

using namespace bytecode;  // the command bytes

// What selects a command.
enum class Select : unsigned char {
  Letter,       // the letter, either case
  Digit,        // a digit, which starts the number
  SignOrDigit,  // a sign or a digit, which starts the number
};

enum class Write : unsigned char { Byte, Mode, TimeBase };

struct Command {
  Select select;
  char letter;
  int byte;
  int low, high;
  int forced;
  const char* bad;
  const char* trace;
  Write write = Write::Byte;
};

bool selects(const Command& cmd, int c) {
  switch (cmd.select) {
    case Select::Letter: return reader::toUpper(c) == cmd.letter;
    case Select::Digit: return reader::isDigit(c) != 0;
    case Select::SignOrDigit: return c == '+' || c == '-' || reader::isDigit(c);
  }
  return false;
}

// Commands that choose an instrument by its number, checked at the end of the file.
void recordChoice(LineCompiler& lc, int byte, int value) {
  switch (byte) {
    case kWaveform: lc.choose(Choice::Waveform, value); break;
    case kEnvelope: lc.choose(Choice::Envelope, value); break;
    case kModEnvelope: lc.choose(Choice::ModEnvelope, value); break;
    case kPitchEnvelope: lc.choose(Choice::PitchEnvelope, value); break;
    default: break;
  }
}

void run(LineCompiler& lc, const Command& cmd, int selector) {
  reader::Reader& r = lc.reader;
  if (cmd.select != Select::Letter) r.ReplaceInputChar(selector);
  int value = r.GetIntValue();
  if (value < cmd.low || value > cmd.high) {
    lc.msg.error("%s\n", cmd.bad);
    value = cmd.forced;
  }
  switch (cmd.write) {
    case Write::Mode:
      SetMode(lc, value);  // traces and checks the channel itself
      return;
    case Write::TimeBase:
      lc.msg.trace(cmd.trace, value);
      SetTimeBase(lc, value);
      return;
    case Write::Byte:
      lc.msg.trace(cmd.trace, value);
      recordChoice(lc, cmd.byte, value);
      lc.out.OutputByteCode(cmd.byte);
      lc.out.OutputByteCode(value);
      return;
  }
}

// Reads a selector and runs the command it names; unknown selectors are
// reported with the family's line. Only a space ends a family quietly.
template <std::size_t N>
void family(LineCompiler& lc, const std::array<Command, N>& commands, const char* unknown,
            bool (*sub)(LineCompiler&, int) = nullptr) {
  int selector = lc.reader.NextInputChar();
  if (selector == 0 || selector == -1 || selector == ' ') return;
  for (const Command& cmd : commands) {
    if (selects(cmd, selector)) {
      run(lc, cmd, selector);
      return;
    }
  }
  if (sub && sub(lc, selector)) return;
  lc.msg.error(unknown, lc.channelNo(), lc.channelName(), selector);
}

constexpr std::array<Command, 5> kValueChange{{
    {Select::Digit, 0, kWaveform, 0, 127, 1, "Waveform: Bad value. Forcing to 1",
     "Selecting Waveform %d\n"},
    {Select::Letter, 'D', kDetune, -127, 126, 0, "Detune: Bad Value. forcing to 0",
     "Detune By %d\n"},
    {Select::Letter, 'E', kEnvelope, 0, 127, 1, "@E: bad value. Forcing to 1",
     "Selecting Envelope %d\n"},
    {Select::Letter, 'M', kMode, 0, 2, 0, "@M: bad value. Forcing to 0", "Setting Mode to %d\n",
     Write::Mode},
    {Select::Letter, 'V', kVolumeChange, -31, 31, 0, "@V: value out of range. Forcing to 0",
     "Change Volume By %d\n"},
}};

constexpr std::array<Command, 1> kTimeBaseCommand{{
    {Select::Letter, 'D', kTimeBase, 0, 15, 0, "Set Duration: Bad Value. forcing to 0",
     "Setting Time Base duration to %d\n", Write::TimeBase},
}};

constexpr std::array<Command, 3> kModulation{{
    {Select::Letter, 'C', kModCorrection, 0, 7, 0,
     "Set Modulation Correction: Bad Value. forcing to 0", "Set Modulation correction To %d\n"},
    {Select::Letter, 'D', kModDelay, 0, 254, 0, "Set Modulation Delay: Bad Value. forcing to 0",
     "Set Modulation Delay To %d\n"},
    {Select::Letter, 'E', kModEnvelope, 0, 127, 0,
     "Set Modulation Envelope: Bad Value. forcing to 0", "Set Modulation Envelope To %d\n"},
}};

constexpr std::array<Command, 2> kPitch{{
    {Select::Letter, 'D', kPitchDelay, 0, 255, 0, "Set Pitch Delay: Bad Value. forcing to 0",
     "Set Pitch Delay To %d\n"},
    {Select::Letter, 'E', kPitchEnvelope, 0, 127, 0, "Set Pitch Envelope: Bad Value. forcing to 0",
     "Set Pitch Envelope To %d\n"},
}};

constexpr std::array<Command, 2> kSweep{{
    {Select::Letter, 'C', kSweepChange, -128, 127, 0, "Set Sewwp Change: Bad Value. forcing to 0",
     "Set Sweep Change To %d\n"},
    {Select::Letter, 'T', kSweepTime, 0, 255, 0, "Set Sweep Time: Bad Value. forcing to 0",
     "Set Sweep Time To %d\n"},
}};

constexpr std::array<Command, 3> kTranspose{{
    {Select::SignOrDigit, 0, kTransposeAbsolute, -128, 127, 0,
     "Set Transpose Absolute: Bad Value. forcing to 0", "Set Transpose Absoulte To %d\n"},
    {Select::Letter, 'A', kTransposeAll, -128, 127, 0, "Set Transpose All: Bad Value. forcing to 0",
     "Set Transpose All To %d\n"},
    {Select::Letter, 'R', kTransposeRelative, -128, 127, 0,
     "Set Transpose Relative: Bad Value. forcing to 0", "Set Transpose Relative To %d\n"},
}};

constexpr std::array<Command, 4> kFades{{
    {Select::Letter, 'L', kFadeLeft, -128, 127, 0, "Set Fade Left: Bad Value. forcing to 0",
     "Set Fade Left To %d\n"},
    {Select::Letter, 'O', kFadeOut, -128, 127, 0, "Set Fade Out: Bad Value. forcing to 0",
     "Set Fade Out To %d\n"},
    {Select::Letter, 'R', kFadeRight, -128, 127, 0, "Set Fade Right: Bad Value. forcing to 0",
     "Set Fade Right To %d\n"},
    {Select::Letter, 'V', kFadeVolume, -128, 127, 0, "Set Fade Volume: Bad Value. forcing to 0",
     "Set Fade Volume To %d\n"},
}};

// The sub-families of ^ after their letter; false for another letter.
bool subFamily(LineCompiler& lc, int selector) {
  switch (reader::toUpper(selector)) {
    case 'M': ProcessFrequency(lc); return true;
    case 'P': ProcessPitch(lc); return true;
    case 'S': ProcessSweep(lc); return true;
    case 'T': ProcessTranspose(lc); return true;
    case 'F': ProcessFades(lc); return true;
    default: return false;
  }
}

}  // namespace

void ProcessValueChange(LineCompiler& lc) {
  family(lc, kValueChange, "PVC: Channel %d [%s]: Ignoring %c\n");
}

void ProcessExtensions(LineCompiler& lc) {
  family(lc, kTimeBaseCommand, "ProcessXtension: Channel %d [%s]: Ignoring %c\n", subFamily);
}

void ProcessFrequency(LineCompiler& lc) {
  family(lc, kModulation, "PX-Freq: Channel %d [%s]: Ignoring %c\n");
}

void ProcessPitch(LineCompiler& lc) {
  family(lc, kPitch, "PX-Pitch: Channel %d [%s]: Ignoring %c\n");
}

void ProcessSweep(LineCompiler& lc) {
  family(lc, kSweep, "PX-Sweep: Channel %d [%s]: Ignoring %c\n");
}

void ProcessTranspose(LineCompiler& lc) {
  family(lc, kTranspose, "PX-Transpose: Channel %d [%s]: Ignoring %c\n");
}

void ProcessFades(LineCompiler& lc) {
  family(lc, kFades, "PX-Fade: Channel %d [%s]: Ignoring %c\n");
}

}  // namespace sonabrix::mml
