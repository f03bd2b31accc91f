/*
 * Builds the text of a C file whose sngInit() calls psg_bios once per set-up step, followed by the
 * include lines that place the song pages. Gen checks the page names, opens the output and then
 * has GenText run the pieces, which append to one string in the order the driver is called. Before
 * each jsr the function number is in _dh and the arguments are in _al and, where used, _ah. The
 * labels the calls refer to must match those that the includes and the pages define.
 */
#include "setup/gen.h"

#include <array>
#include <cstdio>
#include <string>

namespace sonabrix::setup {

namespace {

// The inner lines of the comment frame; the empty entries are border lines.
constexpr std::array<const char*, 16> kFrame = {
    nullptr,
    "  sngInit.c - written by sonabrix, an MML compiler for PC Engine",
    "  music. It hands the song compiled with it to the sound driver.",
    "  You may use, change and ship this file freely in your program.",
    nullptr,
    "  sonabrix (c) 2026 the sonabrix developers, MIT licence.",
    nullptr,
    "  Terms: what sonabrix writes (this file and the song pages) is",
    "  yours. No licence applies to it and no credit is required.",
    "  The compiler itself is free software under the MIT licence;",
    "  see its LICENSE file. It comes with no warranty of any kind.",
    "  Compile the song again rather than editing this file by hand.",
    nullptr,
    "  Call sngInit() once before the first song is played.",
    "  Happy music making!",
    nullptr,
};

// Evaluated while compiling, so a text too wide for the frame stops the build. At run time the
// resize in genDisclaimer would cut it short silently.
constexpr bool frameTextsFit() {
  for (const char* text : kFrame)
    if (text && std::char_traits<char>::length(text) > 64) return false;
  return true;
}
static_assert(frameTextsFit(), "a frame line holds at most 64 characters between /* and */");

void genDisclaimer(std::string& f) {
  for (const char* text : kFrame) {
    if (!text) {
      f += "/*" + std::string(64, '-') + "*/\n";
    } else {
      std::string inner(text);
      // Blanks fill the line to 64 so that the closing marks line up: a text of 20 characters gets
      // 44 of them.
      inner.resize(64, ' ');
      f += "/*" + inner + "*/\n";
    }
  }
  f += "\n\n";
}

void genSetBank(std::string& f, bool split) {
  f += ";-----------------\n; set bank values \n;\n";
  f += "\tlda \t#$03\n\tsta\t<_dh\n";
  // BANK() is resolved by the assembler from the label that genSongIncludes writes, so the two
  // spellings must stay the same.
  f += "\tlda\t#BANK(_sngBank1)\n\tsta\t<_al\n";
  f += split ? "\tlda\t#BANK(_sngBank2)\n\tsta\t<_ah\n" : "\tstz\t<_ah\n";
  f += "\tjsr\tpsg_bios\n\n";
}

void genSetTrack(std::string& f) {
  f += ";--------------------------------\n; set track index table location \n;\n";
  f += "\tlda    #$04\n\tsta    <_dh\n";
  f += "\tlda\t#LOW(TRACK_IX)\n\tsta\t<_al\n";
  f += "\tlda\t#HIGH(TRACK_IX)\n\tsta\t<_ah\n";
  f += "\tjsr\tpsg_bios\n\n";
}

// Lines 1 to 4 of a driver call: hyphens, title, function number.
void callHead(std::string& f, const char* hyphens, const char* title, const char* number) {
  f += hyphens;
  f += title;
  f += "\n;\n";
  f += number;
  f += "\tsta\t<_dh\n\n";
}

// Hands over a 16-bit address in two halves, then makes the call: a label at $8123 puts $23 into
// _al and $81 into _ah.
void callAddress(std::string& f, const std::string& label) {
  f += "\tlda\t#LOW(" + label + ")\n\tsta\t<_al\n";
  f += "\tlda\t#HIGH(" + label + ")\n\tsta\t<_ah\n";
  f += "\tjsr\tpsg_bios\n\n";
}

constexpr const char* k20 = ";--------------------\n";
constexpr const char* k26 = ";--------------------------\n";

void genRegisterWaves(std::string& f, const instruments::Instruments& inst) {
  if (inst.waves.empty()) return;
  callHead(f, k20, "; register wave forms", "\tlda\t#5\n");
  for (const auto& wave : inst.waves) {
    // One address serves for the whole set, that of the first wave with a count above 0. With
    // counts 0, 0 and 32 it is the third wave's name.
    if (wave.count > 0) {
      callAddress(f, wave.name);
      return;
    }
  }
}

// hyphens and title shape just the assembler comment; number is a whole lda line, not a bare
// number. When present is false nothing is written, not even the heading.
void genRegisterTable(std::string& f, bool present, const char* hyphens, const char* title,
                      const char* number, const char* label) {
  if (!present) return;
  callHead(f, hyphens, title, number);
  callAddress(f, label);
}

void genSetTempo(std::string& f, const song::Song& song, Diag& diag) {
  if (song.MMLTracks.empty()) return;
  const int theTempo = song::TempoRule(song, diag, "genSetTempo: Tempo Is %d\n");
  // TempoRule gives 0 when no channel set a tempo, and then the whole call is left out.
  if (theTempo == 0) return;
  callHead(f, k20, "; Set Tempo ", "\tlda\t#10\n");
  char line[32];
  // An immediate operand holds one byte, so the low 8 bits are kept: 120 stays 120, while 300
  // would be written as 44.
  std::snprintf(line, sizeof line, "\tlda\t#%d\n", theTempo & 0xFF);
  f += line;
  f += "\tsta\t<_al\n\tjsr\tpsg_bios\n\n";
}

void includeBlock(std::string& f, int bank, const char* org, const char* label,
                  const std::string& page) {
  char line[64];
  std::snprintf(line, sizeof line, "    .bank   %d\n", bank);
  f += "    .data\n";
  f += line;
  f += org;
  // The label stands after .org and before the include, so it marks the page's first byte and
  // BANK(label) yields this block's bank. The closing .code returns to the code section for what
  // follows.
  f += label;
  f += "    .include  \"" + page + "\"\n";
  f += "    .code\n\n";
}

void genSongIncludes(std::string& f, const Emitter& out, int bank) {
  includeBlock(f, bank, "    .org    $8000\n", "_sngBank1:\n", out.outputName());
  // The second page starts $2000 bytes above the first, in the bank that PageBank derives from the
  // first page's.
  if (out.outputName2())
    includeBlock(f, PageBank(bank, 2), "    .org    $A000\n", "_sngBank2:\n", *out.outputName2());
}

}  // namespace

bool CanInclude(std::string_view name) {
  for (const char c : name) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass for a control character
    // below 0x20. The cast makes it 233, so such names are accepted.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string GenText(const SetupInput& in) {
  const instruments::Instruments& inst = in.inst;
  std::string f;
  f.reserve(4096);
  genDisclaimer(f);
  f += "sngInit()\n{\n#asm\n";
  // The same test decides in genSongIncludes whether _sngBank2 is written, so the label is
  // referred to only when it is also defined.
  genSetBank(f, in.pages.outputName2().has_value());
  genSetTrack(f);
  genRegisterWaves(f, inst);
  genRegisterTable(f, !inst.pitches.empty(), k26, "; register pitch envelopes ", "\tlda\t#8\n",
                   "PITCH_IX");
  genRegisterTable(f, !inst.freqs.empty(), k20, "; register envelopes ", "\tlda\t#6\n", "FREQ_IX");
  genRegisterTable(f, !inst.modus.empty(), k20, "; register modulation ", "\tlda\t#7\n", "MODU_IX");
  genRegisterTable(f, inst.DrumTable.has_value(), k20, "; register percussion ", "\tlda\t#9\n",
                   "DRUM_TAB");
  genSetTempo(f, in.song, in.diag);
  f += "#endasm\n}\n";
  f += "/*---------------------------------*/\n";
  f += "/* includes for song data          */\n";
  f += "/*---------------------------------*/\n\n";
  f += "#asm\n";
  genSongIncludes(f, in.pages, in.bank);
  f += "#endasm\n";
  return f;
}

bool Gen(FileSystem& files, const SetupInput& in) {
  // A name that the assembler would read otherwise (or a program lines of its own).
  for (const std::string* page :
       {&in.pages.outputName(), in.pages.outputName2() ? &*in.pages.outputName2() : nullptr}) {
    // Both names are checked before openWrite, so a refused name leaves the output unopened.
    if (page && !CanInclude(*page)) {
      in.diag.print("Error: File Name [%s] Cannot Be Written Into sngInit.c\n", page->c_str());
      return false;
    }
  }
  // Nothing of the file is worked out (no tempo, no traces) when it cannot be opened.
  auto file = files.openWrite(kSetupName);
  if (!file) {
    in.diag.print("Error Opening sngInit.c\n");
    in.diag.cause(files.lastError());
    return false;
  }
  std::string text = GenText(in);
  bool ok = file->write(text.data(), text.size());
  // close() stands first so that it runs even after a failed write; with the operands swapped, &&
  // would skip it. Either failure makes the result false.
  ok = file->close() && ok;
  if (!ok) {
    in.diag.print("Error Writing Output [%s]\n", kSetupName);
    in.diag.cause(file->error());
  }
  return ok;
}

}  // namespace sonabrix::setup
