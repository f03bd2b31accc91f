// The channel byte code: what the compiler writes into the stream of every
// channel and macro, and what the preview plays. Bytes 0x00 to 0xCF begin a
// note or a rest (the note code in the high nibble); 0xD0 to 0xFF are
// commands, each followed by the operand bytes that the table below gives.
#pragma once

#include <array>

namespace sonabrix::bytecode {

// The bytes below this one are notes and rests.
inline constexpr int kFirstCommand = 0xD0;

enum Command : int {
  kTimeBase = 0xD0,
  kOctave1 = 0xD1,  // the octave commands are 0xD0 + octave, 1 to 7
  kOctave7 = 0xD7,
  kOctaveUp = 0xD8,
  kOctaveDown = 0xD9,
  kTie = 0xDA,
  kTempo = 0xDB,
  kVolume = 0xDC,
  kPanning = 0xDD,
  kOnOffRatio = 0xDE,
  kVolumeChange = 0xDF,
  kSectionReturn = 0xE1,
  kSectionStart = 0xE2,
  kRepeatStart = 0xE3,
  kRepeatEnd = 0xE4,
  kWaveform = 0xE5,
  kEnvelope = 0xE6,
  kModEnvelope = 0xE7,
  kModDelay = 0xE8,
  kModCorrection = 0xE9,
  kPitchEnvelope = 0xEA,
  kPitchDelay = 0xEB,
  kDetune = 0xEC,
  kSweepChange = 0xED,
  kSweepTime = 0xEE,
  kJump = 0xEF,
  kCall = 0xF0,
  kReturn = 0xF1,
  kTransposeAbsolute = 0xF2,
  kTransposeRelative = 0xF3,
  kTransposeAll = 0xF4,
  kFadeVolume = 0xF5,
  kFadeRight = 0xF6,
  kFadeLeft = 0xF7,
  kMode = 0xF8,
  kFadeOut = 0xF9,
  kEnd = 0xFF,
};

struct CommandInfo {
  int byte;
  const char* name;  // as docs/MML.md names it; null for a byte that begins no command
  int operandBytes;  // 0, 1, or 2 for an address (a reference, low byte first)
};

// Every byte from 0xD0 to 0xFF, in the order of the bytes.
inline constexpr std::array<CommandInfo, 0x100 - kFirstCommand> kCommands{{
    {kTimeBase, "time base", 1},
    {0xD1, "octave", 0},
    {0xD2, "octave", 0},
    {0xD3, "octave", 0},
    {0xD4, "octave", 0},
    {0xD5, "octave", 0},
    {0xD6, "octave", 0},
    {0xD7, "octave", 0},
    {kOctaveUp, "octave up", 0},
    {kOctaveDown, "octave down", 0},
    {kTie, "tie", 0},
    {kTempo, "tempo", 1},
    {kVolume, "volume", 1},
    {kPanning, "panning", 1},
    {kOnOffRatio, "on/off ratio", 1},
    {kVolumeChange, "volume change", 1},
    {0xE0, nullptr, 0},
    {kSectionReturn, "section return", 0},
    {kSectionStart, "section start", 0},
    {kRepeatStart, "repeat start", 1},
    {kRepeatEnd, "repeat end", 0},
    {kWaveform, "waveform", 1},
    {kEnvelope, "envelope", 1},
    {kModEnvelope, "modulation envelope", 1},
    {kModDelay, "modulation delay", 1},
    {kModCorrection, "modulation correction", 1},
    {kPitchEnvelope, "pitch envelope", 1},
    {kPitchDelay, "pitch delay", 1},
    {kDetune, "detune", 1},
    {kSweepChange, "sweep change", 1},
    {kSweepTime, "sweep time", 1},
    {kJump, "jump", 2},
    {kCall, "call", 2},
    {kReturn, "return", 0},
    {kTransposeAbsolute, "transpose absolute", 1},
    {kTransposeRelative, "transpose relative", 1},
    {kTransposeAll, "transpose all", 1},
    {kFadeVolume, "fade volume", 1},
    {kFadeRight, "fade right", 1},
    {kFadeLeft, "fade left", 1},
    {kMode, "mode", 1},
    {kFadeOut, "fade out", 1},
    {0xFA, nullptr, 0},
    {0xFB, nullptr, 0},
    {0xFC, nullptr, 0},
    {0xFD, nullptr, 0},
    {0xFE, nullptr, 0},
    {kEnd, "end", 0},
}};

constexpr bool InByteOrder() {
  for (std::size_t k = 0; k < kCommands.size(); ++k)
    if (kCommands[k].byte != kFirstCommand + static_cast<int>(k)) return false;
  return true;
}
static_assert(InByteOrder(), "kCommands lists every byte from 0xD0 to 0xFF in order");

// The command that a byte begins; null for a note, a rest, or a byte that is
// no command (0xE0, 0xFA to 0xFE).
constexpr const CommandInfo* FindCommand(int byte) {
  if (byte < kFirstCommand || byte > 0xFF) return nullptr;
  const CommandInfo& info = kCommands[static_cast<std::size_t>(byte - kFirstCommand)];
  return info.name ? &info : nullptr;
}

}  // namespace sonabrix::bytecode
