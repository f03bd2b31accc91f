// What an editor shows of a compiled song: hovers, definitions and
// references, the symbols, completions and inlay hints. Plain functions of a
// compile's result and a place in one of its files, as the compile counts
// places (lines and columns from 1, in bytes); the language server and the web
// page turn them into their own forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/compile.h"

namespace sonabrix::lang {

using front::CompileResult;
using front::Span;

// A place in a file of a compile.
struct Place {
  int file = 0;
  std::int64_t line = 1;
  std::int64_t column = 1;
};

struct HoverOptions {
  bool markdown = true;  // the client shows Markdown; else plain text
  bool images = false;   // it shows Markdown images (a waveform is drawn)
};

struct Hover {
  std::string text;
  Span at;
};

// What the place shows on hover; text empty for nothing.
Hover HoverAt(const CompileResult& r, const Place& at, const HoverOptions& options = {});

// Where the name or command at the place is defined: a macro, a label, an
// instrument, a drum, an included file (its first line, length 0).
std::vector<Span> DefinitionOf(const CompileResult& r, const Place& at);

// Every reference to what the place names or defines, with its definition
// when asked; for an included file, the lines that include it.
std::vector<Span> ReferencesTo(const CompileResult& r, const Place& at, bool withDefinition);

struct SymbolNode {
  int symbol;                 // its place in r.symbols
  std::vector<int> children;  // places in the list of nodes
};

// The symbols defined in a file, as trees: tracks with their channels,
// channels with their labels, macros under their track; instruments and
// includes at the top. The roots come first in the list's order of roots.
struct SymbolTree {
  std::vector<SymbolNode> nodes;
  std::vector<int> roots;
};
SymbolTree SymbolsOf(const CompileResult& r, int file);

// A symbol kind's word, as an editor's outline may show it ("track", "macro" ...).
const char* KindWord(front::SymbolKind kind);

// The symbols of the compiles whose names hold query (in any case), each once.
struct FoundSymbol {
  const CompileResult* result;
  int symbol;
};
std::vector<FoundSymbol> FindSymbols(const std::vector<const CompileResult*>& results,
                                     std::string_view query);

enum class CompletionKind : unsigned char { Command, Note, Instrument, Macro, Label };

struct Completion {
  std::string label;   // as the list shows it
  std::string insert;  // what replaces the span
  std::string detail;  // one line
  CompletionKind kind = CompletionKind::Command;
  Span replace;  // what the chosen item replaces: the part already typed
};

struct Completions {
  std::vector<Completion> items;
};

// What may be written at the place: the commands in a line of music; after
// @, @E, ^ME, ^PE the instruments by number and name; after ( the macros;
// after / the labels.
Completions CompletionsAt(const CompileResult& r, const Place& at);

struct InlayHint {
  Place at;  // the hint stands before this place
  std::string text;
};

// At each channel header, the channel's length in ticks and bars and its loop.
std::vector<InlayHint> HintsOf(const CompileResult& r, int file);

// Ticks of a bar of 4/4, which the hints count bars in.
inline constexpr int kBarTicks = 192;

}  // namespace sonabrix::lang
