// A compile as a function: the text of a song and a way to read what it
// includes go in; its messages with their places, its symbols, the bytes of
// every command and the instruments come out. Nothing is written: the pages
// go nowhere, and no file of the given file system is ever opened for
// writing. The editor's server and the web page compile through it; it holds
// no state between calls and prints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "instruments/model.h"

namespace sonabrix::front {

// A range of one source line: line and column count from 1, in bytes, as the
// compiler's messages count them; length is in bytes too (0 when not known).
struct Span {
  int file = -1;  // its place in CompileResult::files; -1 for no place
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::int64_t length = 0;
  bool contains(int f, std::int64_t l, std::int64_t c) const {
    return f == file && l == line && c >= column && c < column + (length > 0 ? length : 1);
  }
};

struct Diagnostic {
  Level level = Level::Error;
  std::string text;  // as printed, without its line end
  Span at;           // file -1 when the message is about no place
};

enum class SymbolKind : unsigned char {
  Track,
  SubTrack,
  Channel,
  Macro,
  Label,
  Wave,
  Envelope,  // .ADSR
  Modulation,
  Pitch,
  Drums,  // the .PERC table
  Drum,   // one drum of it
  Include,
};

struct Symbol {
  SymbolKind kind = SymbolKind::Label;
  std::string name;  // an include's: the file's name as written
  Span at;           // the name where it is defined (the header line when it has no name there)
  int parent = -1;   // a channel's track, a drum's table: its place in symbols
  // A channel's number; an instrument's number as the commands choose it (-1
  // for one that takes no place in its table); a drum's entry, 0 (C) to 11
  // (B); an include's file in CompileResult::files.
  int number = -1;
  int record = -1;  // an instrument's place in its list of CompileResult::instruments
};

struct Reference {
  int symbol = -1;  // its place in symbols
  Span at;          // the name (a call's, a jump's) or the whole command (an instrument chosen)
};

// A command of a channel or macro as written, with the bytes it wrote.
struct Command {
  Span at;
  std::size_t first = 0, count = 0;  // its bytes in CompileResult::bytes
  int note = -1;                     // a note or rest: its place in CompileResult::notes
  int target = -1;                   // a call or jump: its target in CompileResult::targets
};

// A byte of a command; a reference's two bytes are kLowOf and kHighOf of its target.
inline constexpr int kLowOf = -1;
inline constexpr int kHighOf = -2;

struct Note {
  int code = 0;         // 0 a rest, 1 to 12 C to B
  int ticks = 0;        // its length as the byte says
  bool played = false;  // some walk of a channel reached it
  int octave = 0;       // first played in it; 0 when not known
  int mode = -1;        // the channel's mode then (2: a drum); -1 when not known
};

// How long a channel plays, as the checks measure it.
struct ChannelLength {
  int symbol = -1;  // the channel
  bool known = false;
  long long ticks = 0;
  bool loops = false;
  long long loop = 0;
};

struct CompileResult {
  // The source first, then each file it included, as they were opened, with
  // their texts as read.
  std::vector<std::string> files;
  std::vector<std::string> texts;
  std::vector<Diagnostic> diagnostics;
  std::vector<Symbol> symbols;
  std::vector<Reference> references;
  std::vector<Command> commands;  // in the order of the source
  std::vector<int> bytes;
  std::vector<std::string> targets;  // the labels that commands refer to
  std::vector<Note> notes;
  std::vector<ChannelLength> lengths;
  instruments::Instruments instruments;
  bool compiled = false;  // the file compiled (its outputs would have been put in place)

  // The place of a file in files, by the name it was opened with; -1 when none.
  int file(std::string_view name) const;
};

// Compiles the source `name`, read with its includes from `files` (which is
// only read). options: as the command line would set them; the outputs of
// listing, preview and roll are never made.
CompileResult Compile(const std::string& name, FileSystem& files, const Options& options = {});

}  // namespace sonabrix::front
