#include "mml/extended.h"

#include <array>

#include "core/bytecode.h"
#include "core/near_names.h"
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

// Writes the command with its value (read, or the number of a block named).
void apply(LineCompiler& lc, const Command& cmd, int value) {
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

void run(LineCompiler& lc, const Command& cmd, int selector) {
  reader::Reader& r = lc.reader;
  if (cmd.select != Select::Letter) r.ReplaceInputChar(selector);
  apply(lc, cmd, r.GetIntValue());
}

// ---- instruments chosen by name ----

bool startsName(int c) { return reader::isNameChar(c) && !reader::isDigit(c); }

// The name that begins at character `from` of the line (the one after the
// last handed out is InputBufferPosition), without reading it.
std::string_view nameAt(const reader::Reader& r, int from) {
  int end = from;
  while (end < r.InputBufferNRead && reader::isNameChar(r.at(end))) ++end;
  return {r.line() + from, static_cast<std::size_t>(end - from)};
}

struct Kind {
  Choice choice;
  reader::Defines defines;
  const char* word;  // as messages say it
};
constexpr Kind kWaveNames{Choice::Waveform, reader::Defines::Wave, "Waveform"};
constexpr Kind kEnvelopeNames{Choice::Envelope, reader::Defines::Adsr, "Envelope"};
constexpr Kind kModNames{Choice::ModEnvelope, reader::Defines::Mod, "Modulation Envelope"};
constexpr Kind kPitchNames{Choice::PitchEnvelope, reader::Defines::Pitch, "Pitch Envelope"};

// Reads the name, which begins at character `from`: the command's text ends with it.
std::string take(LineCompiler& lc, int from, std::size_t length) {
  reader::Reader& r = lc.reader;
  r.InputBufferPosition = from + static_cast<int>(length);
  return {r.line() + from, length};
}

// A name no block of the kind has: an error, and the close name of a block read so far.
void unknownName(LineCompiler& lc, const Kind& kind, const std::string& name) {
  lc.msg.error("Error: Unknown %s [%s]\n", kind.word, name.c_str());
  NearestName nearest(name);
  for (const InstrumentNames::Block& block : lc.instruments.blocks(kind.choice))
    nearest.offer(block.name);
  if (nearest.best()) lc.msg.note("Note: Did You Mean [%s]?\n", nearest.best()->c_str());
}

// The command chooses the block of the kind whose name begins at `from`:
// true when a block read so far has that name (the command is written with
// its number), or one defined further on in the file (an error: blocks are
// named after they are read); false when none has it.
bool chooseByName(LineCompiler& lc, const Kind& kind, const Command& cmd, int from) {
  const std::string_view ahead = nameAt(lc.reader, from);
  if (ahead.empty()) return false;
  if (const InstrumentNames::Block* block = lc.instruments.find(kind.choice, ahead)) {
    const std::string name = take(lc, from, ahead.size());
    if (!block->placed) {
      lc.msg.error("Error: %s [%s] Holds No Data\n", kind.word, name.c_str());
      return true;
    }
    lc.msg.trace("By Name [%s]\n", name.c_str());
    apply(lc, cmd, block->number);
    return true;
  }
  const auto later = lc.reader.definedLater(kind.defines, ahead);
  if (!later) return false;
  const std::string name = take(lc, from, ahead.size());
  lc.msg.error("Error: Unknown %s [%s]\n", kind.word, name.c_str());
  lc.msg.note("Note: %s [%s] Is Defined Later, At Line %lld\n", kind.word, name.c_str(),
              static_cast<long long>(*later));
  return true;
}

// Reads a selector and runs the command it names; unknown selectors are
// reported with the family's line. Only a space ends a family quietly.
// named: a name the selector begins (or follows), read first, unless
// --permissive.
template <std::size_t N>
void family(LineCompiler& lc, const std::array<Command, N>& commands, const char* unknown,
            bool (*sub)(LineCompiler&, int) = nullptr,
            bool (*named)(LineCompiler&, int) = nullptr) {
  int selector = lc.reader.NextInputChar();
  if (selector == 0 || selector == -1 || selector == ' ') return;
  if (named && !lc.permissive && named(lc, selector)) return;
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

// ---- the names after @, ^ME and ^PE ----

// The character just handed out, as a place in the line; -1 when it came back
// from the pushback (then no name is read there).
int justRead(const reader::Reader& r, int c) {
  const int at = r.InputBufferPosition - 1;
  return r.Pushback == -1 && at >= 0 && r.at(at) == c ? at : -1;
}

// After @: a waveform's name, or after @E a volume envelope's. @D, @E, @M and
// @V followed by a letter read a value of 0 (and the letters as music) unless
// a block has the name; after any other letter a name is always meant.
bool valueChangeByName(LineCompiler& lc, int selector) {
  const int at = justRead(lc.reader, selector);
  if (at < 0 || !startsName(selector)) return false;
  const int letter = reader::toUpper(selector);
  const bool command = letter == 'D' || letter == 'E' || letter == 'M' || letter == 'V';
  // @E5 is envelope 5 even beside a waveform named E5: a command with its number comes first.
  if (command && !startsName(lc.reader.at(at + 1))) return false;
  if (chooseByName(lc, kWaveNames, kValueChange[0], at)) return true;
  if (letter == 'E' && chooseByName(lc, kEnvelopeNames, kValueChange[2], at + 1)) return true;
  if (command) return false;
  unknownName(lc, kWaveNames, take(lc, at, nameAt(lc.reader, at).size()));
  return true;
}

// After ^M or ^P: E and a block's name; else the letters as before.
bool envelopeByName(LineCompiler& lc, int selector, const Kind& kind, const Command& cmd) {
  const int at = justRead(lc.reader, selector);
  if (at < 0 || reader::toUpper(selector) != 'E' || !startsName(lc.reader.at(at + 1))) return false;
  return chooseByName(lc, kind, cmd, at + 1);
}
bool modulationByName(LineCompiler& lc, int selector) {
  return envelopeByName(lc, selector, kModNames, kModulation[2]);
}
bool pitchByName(LineCompiler& lc, int selector) {
  return envelopeByName(lc, selector, kPitchNames, kPitch[1]);
}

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
  family(lc, kValueChange, "PVC: Channel %d [%s]: Ignoring %c\n", nullptr, valueChangeByName);
}

void ProcessExtensions(LineCompiler& lc) {
  family(lc, kTimeBaseCommand, "ProcessXtension: Channel %d [%s]: Ignoring %c\n", subFamily);
}

void ProcessFrequency(LineCompiler& lc) {
  family(lc, kModulation, "PX-Freq: Channel %d [%s]: Ignoring %c\n", nullptr, modulationByName);
}

void ProcessPitch(LineCompiler& lc) {
  family(lc, kPitch, "PX-Pitch: Channel %d [%s]: Ignoring %c\n", nullptr, pitchByName);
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
