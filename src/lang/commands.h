// What each command of the channel byte code is to a composer: how MML
// writes it, its operand and range, and what it does in one sentence. Keyed
// by the byte-code table's commands; a compile-time check makes sure every
// command of the table has its words here.
#pragma once

#include <array>
#include <string_view>

#include "core/bytecode.h"

namespace sonabrix::lang {

struct CommandWords {
  int first, last;      // the bytes it stands for (the octave commands are seven)
  const char* written;  // as MML writes it (the letters before the operand); "" for none
  const char* operand;  // what follows, as the reference writes it; "" for none
  const char* range;    // the values taken; "" for none
  const char* does;     // one sentence
};

using namespace bytecode;  // NOLINT(google-build-using-namespace): the table reads as the bytes

inline constexpr std::array<CommandWords, 36> kCommandWords{{
    {kTimeBase, kTimeBase, "^D", "n", "0 to 15",
     "Sets the time base: from 1, every note is one byte counted in units of n ticks; 0 goes back "
     "to two-byte notes."},
    {kOctave1, kOctave7, "o", "n", "1 to 7", "Sets the octave of the notes that follow."},
    {kOctaveUp, kOctaveUp, ">", "", "", "Moves one octave up."},
    {kOctaveDown, kOctaveDown, "<", "", "", "Moves one octave down."},
    {kTie, kTie, "&", "", "", "Ties the note before it to the note after it."},
    {kTempo, kTempo, "t", "n", "35 to 255",
     "Sets the song's tempo in quarter notes a minute (not in sub-tracks)."},
    {kVolume, kVolume, "v", "n", "0 to 31", "Sets the channel's volume, 31 the loudest."},
    {kPanning, kPanning, "p", "left,right", "0 to 15 each",
     "Sets the channel's level on the left and on the right."},
    {kOnOffRatio, kOnOffRatio, "q", "n", "1 to 8",
     "Lets each note sound for n eighths of its length."},
    {kVolumeChange, kVolumeChange, "@V", "n", "-31 to 31",
     "Adds n to the volume, kept within 0 to 31."},
    {kSectionReturn, kSectionReturn, "}", "", "",
     "The first time, goes back to the section's start; the second time, passes on."},
    {kSectionStart, kSectionStart, "{", "", "", "Opens a section, which its } plays twice."},
    {kRepeatStart, kRepeatStart, "[", "n", "0 to 255",
     "Starts a passage played n times up to its ] (0 plays it once)."},
    {kRepeatEnd, kRepeatEnd, "]", "", "", "Ends the passage that its [ repeats."},
    {kWaveform, kWaveform, "@", "n", "0 to 127",
     "Selects waveform n, counted from 0 among the .WAVE blocks that hold data."},
    {kEnvelope, kEnvelope, "@E", "n", "0 to 127",
     "Selects volume envelope n, the n-th .ADSR block counted from 0."},
    {kModEnvelope, kModEnvelope, "^ME", "n", "0 to 127",
     "Selects modulation envelope n, counted from 0 among the .MOD blocks that hold data."},
    {kModDelay, kModDelay, "^MD", "n", "0 to 254",
     "Waits n ticks from the key on before the modulation starts."},
    {kModCorrection, kModCorrection, "^MC", "n", "0 to 7",
     "Multiplies the modulation's depth by 2 to the power n."},
    {kPitchEnvelope, kPitchEnvelope, "^PE", "n", "0 to 127",
     "Selects pitch envelope n, counted from 0 among the .PITCH blocks that hold data."},
    {kPitchDelay, kPitchDelay, "^PD", "n", "0 to 255",
     "Waits n ticks from the key on before the pitch envelope starts."},
    {kDetune, kDetune, "@D", "n", "-127 to 126", "Raises the pitch by n divider steps."},
    {kSweepChange, kSweepChange, "^SC", "n", "-128 to 127",
     "Moves the pitch by n divider steps each tick, upwards when positive."},
    {kSweepTime, kSweepTime, "^ST", "n", "0 to 255",
     "Lets the sweep last n ticks from the key on (0: the whole note)."},
    {kJump, kJump, "/", "label/", "", "Goes on at the label: a jump back loops the channel."},
    {kCall, kCall, "(", "name)", "", "Plays the macro, then comes back after the call."},
    {kReturn, kReturn, "'", "", "",
     "Comes back after the call; with no call to come back to, ends the channel."},
    {kTransposeAbsolute, kTransposeAbsolute, "^T", "n", "-128 to 127",
     "Sets the channel's transposition to n semitones."},
    {kTransposeRelative, kTransposeRelative, "^TR", "n", "-128 to 127",
     "Adds n semitones to the channel's transposition."},
    {kTransposeAll, kTransposeAll, "^TA", "n", "-128 to 127",
     "Transposes every channel of the track by n semitones more."},
    {kFadeVolume, kFadeVolume, "^FV", "n", "-128 to 127",
     "Moves the volume one step every |n| ticks, upwards when n is positive; 0 stops."},
    {kFadeRight, kFadeRight, "^FR", "n", "-128 to 127",
     "Moves the right level one step every |n| ticks, upwards when n is positive; 0 stops."},
    {kFadeLeft, kFadeLeft, "^FL", "n", "-128 to 127",
     "Moves the left level one step every |n| ticks, upwards when n is positive; 0 stops."},
    {kMode, kMode, "@M", "n", "0 to 2",
     "Sets the voice's mode: 0 tones, 1 noise, 2 drums of the .PERC table (1 and 2 in channels "
     "5 and 6)."},
    {kFadeOut, kFadeOut, "^FO", "n", "-128 to 127",
     "Lowers the whole song one step every n ticks; negative fades back in, 0 stops."},
    {kEnd, kEnd, "", "", "", "Ends the channel: the last byte of every channel and macro."},
}};

// What MML writes that is no command byte of its own: notes, rests, lengths.
struct MmlWords {
  const char* written;
  const char* operand;
  const char* does;
};
inline constexpr std::array<MmlWords, 9> kNoteWords{{
    {"c", "length", "The note C; # or + after it makes it sharp, - flat."},
    {"d", "length", "The note D; # or + after it makes it sharp, - flat."},
    {"e", "length", "The note E; # or + after it makes it sharp, - flat."},
    {"f", "length", "The note F; # or + after it makes it sharp, - flat."},
    {"g", "length", "The note G; # or + after it makes it sharp, - flat."},
    {"a", "length", "The note A; # or + after it makes it sharp, - flat."},
    {"b", "length", "The note B; # or + after it makes it sharp, - flat."},
    {"r", "length", "A rest."},
    {"l", "length", "Sets the length of the notes written without one (4 a quarter note)."},
}};

// The place in kCommandWords of the command that begins with byte b; -1
// for a note, a rest or a byte that begins no command.
constexpr int WordsPlace(int b) {
  for (std::size_t k = 0; k < kCommandWords.size(); ++k)
    if (b >= kCommandWords[k].first && b <= kCommandWords[k].last) return static_cast<int>(k);
  return -1;
}
inline const CommandWords* WordsOf(int b) {
  const int k = WordsPlace(b);
  return k < 0 ? nullptr : &kCommandWords[static_cast<std::size_t>(k)];
}

constexpr bool EveryCommandHasWords() {
  for (const CommandInfo& info : kCommands)
    if (info.name != nullptr && WordsPlace(info.byte) < 0) return false;
  return true;
}
static_assert(EveryCommandHasWords(), "every command of bytecode::kCommands has its words here");

}  // namespace sonabrix::lang
