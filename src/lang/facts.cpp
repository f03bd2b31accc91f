/*
 * Answers an editor's questions about a compiled song: hover text, definitions, references, the
 * symbol tree, symbol search, completions and length hints. The functions only read the
 * CompileResult they are given and keep nothing between calls. Its lists refer to each other by
 * index, so a symbol travels through the helpers as its place in r.symbols, with -1 for none, and
 * lines and columns count from 1. A hover finds the command, reference or symbol at the place,
 * then builds its text in a Text, with describe() as the shared ending. Completion works on the
 * raw source line left of the cursor instead of the parsed commands.
 */
#include "lang/facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <tuple>

#include "core/bytecode.h"
#include "lang/commands.h"
#include "preview/psg.h"

namespace sonabrix::lang {

using front::Command;
using front::Symbol;
using front::SymbolKind;

namespace {

const char* const kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                    "F#", "G",  "G#", "A",  "A#", "B"};

// Finds the line by stepping over line - 1 newlines, and drops a closing '\r' so that columns and
// hints count only visible text. A file or line out of range gives an empty view, the same as a
// blank line. The view points into r.texts, so it must not outlive r.
std::string_view lineText(const CompileResult& r, int file, std::int64_t line) {
  if (file < 0 || static_cast<std::size_t>(file) >= r.texts.size() || line < 1) return {};
  const std::string& text = r.texts[static_cast<std::size_t>(file)];
  std::size_t begin = 0;
  for (std::int64_t k = 1; k < line; ++k) {
    begin = text.find('\n', begin);
    if (begin == std::string::npos) return {};
    ++begin;
  }
  std::size_t end = text.find('\n', begin);
  if (end == std::string::npos) end = text.size();
  if (end > begin && text[end - 1] == '\r') --end;
  return std::string_view(text).substr(begin, end - begin);
}

bool covers(const Span& s, const Place& p) { return s.contains(p.file, p.line, p.column); }

// The first match in list order wins, here and in the two lookups below. The pointer goes into
// r.commands and is good only as long as r is.
const Command* commandAt(const CompileResult& r, const Place& p) {
  for (const Command& c : r.commands)
    if (covers(c.at, p)) return &c;
  return nullptr;
}

const front::Reference* referenceAt(const CompileResult& r, const Place& p) {
  for (const front::Reference& ref : r.references)
    if (covers(ref.at, p)) return &ref;
  return nullptr;
}

int symbolAt(const CompileResult& r, const Place& p) {
  for (std::size_t k = 0; k < r.symbols.size(); ++k)
    if (covers(r.symbols[k].at, p)) return static_cast<int>(k);
  return -1;
}

std::string fileName(const CompileResult& r, int file) {
  return file >= 0 && static_cast<std::size_t>(file) < r.files.size()
             ? r.files[static_cast<std::size_t>(file)]
             : std::string();
}

// Hover text in Markdown or in plain text.
class Text {
 public:
  // Keeps a reference to the options, not a copy, so they must outlive this object. The appending
  // methods return *this so that calls can be chained.
  explicit Text(const HoverOptions& o) : o_(o) {}
  Text& bold(std::string_view s) {
    if (o_.markdown) out_ += "**";
    out_ += s;
    if (o_.markdown) out_ += "**";
    return *this;
  }
  Text& code(std::string_view s) {
    if (o_.markdown) out_ += '`';
    out_ += s;
    if (o_.markdown) out_ += '`';
    return *this;
  }
  Text& put(std::string_view s) {
    out_ += s;
    return *this;
  }
  // Ends a paragraph.
  Text& end() {
    // Markdown needs a blank line to part two paragraphs; in plain text one newline is enough.
    out_ += o_.markdown ? "\n\n" : "\n";
    return *this;
  }
  Text& block(std::string_view s) {
    if (o_.markdown) out_ += "```\n";
    out_ += s;
    // The closing fence must begin a line of its own, so a newline is added when the text lacks
    // one.
    if (!s.empty() && s.back() != '\n') out_ += '\n';
    if (o_.markdown) out_ += "```\n";
    return *this;
  }
  Text& image(std::string_view alt, std::string_view uri) {
    if (o_.markdown && o_.images) {
      out_ += "![";
      out_ += alt;
      out_ += "](";
      out_ += uri;
      out_ += ")\n\n";
    }
    return *this;
  }
  // Lets a caller skip the work of drawing an image that image() would drop anyway.
  bool images() const { return o_.markdown && o_.images; }
  std::string take() {
    while (!out_.empty() && out_.back() == '\n') out_.pop_back();
    // Moves the text out, so this is the last call to make on the object.
    return std::move(out_);
  }

 private:
  const HoverOptions& o_;
  std::string out_;
};

std::string hexByte(int b) {
  char text[8];
  // The mask keeps two digits even for a negative operand: -1 is written $FF.
  std::snprintf(text, sizeof text, "$%02X", static_cast<unsigned>(b) & 0xFFu);
  return text;
}

// Writes the command's c.count entries of r.bytes. An entry may be a marker for one half of an
// address instead of a byte; it is shown by the target's name. The markers must be tested before
// hexByte(), which would cut them to eight bits and print them as plain bytes.
std::string bytesOf(const CompileResult& r, const Command& c) {
  std::string out;
  const std::string target =
      c.target >= 0 ? r.targets[static_cast<std::size_t>(c.target)] : std::string();
  for (std::size_t k = 0; k < c.count; ++k) {
    const int b = r.bytes[c.first + k];
    if (!out.empty()) out += ' ';
    out += b == front::kLowOf    ? "LOW(" + target + ")"
           : b == front::kHighOf ? "HIGH(" + target + ")"
                                 : hexByte(b);
  }
  return out;
}

// A length in words, where it has a common name.
const char* lengthName(int ticks) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {192, "a whole note"},     {144, "a dotted half"},    {96, "a half note"},
      {72, "a dotted quarter"},  {64, "a half triplet"},    {48, "a quarter note"},
      {36, "a dotted eighth"},   {32, "a quarter triplet"}, {24, "an eighth note"},
      {16, "an eighth triplet"}, {12, "a sixteenth note"},  {6, "a thirty-second note"}};
  for (const auto& [t, name] : kNames)
    if (t == ticks) return name;
  return nullptr;
}

// Below one bar only the ticks are given. A length of one bar and 5 ticks ends in ", 1 bar 5", and
// an exact number of bars has no remainder written.
std::string ticksText(long long ticks) {
  std::string out = std::to_string(ticks) + (ticks == 1 ? " tick" : " ticks");
  const long long bars = ticks / kBarTicks, rest = ticks % kBarTicks;
  if (bars > 0) {
    out += ", " + std::to_string(bars) + (bars == 1 ? " bar" : " bars");
    if (rest > 0) out += " " + std::to_string(rest);
  }
  return out;
}

// Turns each three bytes into four digits of six bits, padding the last group with '='. The single
// byte "M" ($4D) gives v = $4D0000, so the digits are 19 and 16: "TQ==".
std::string base64(std::string_view in) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t k = 0; k < in.size(); k += 3) {
    // Without the cast to unsigned char, a byte above $7F could be sign-extended and spoil the
    // upper bits of the group.
    unsigned v = static_cast<unsigned char>(in[k]) << 16;
    if (k + 1 < in.size()) v |= static_cast<unsigned char>(in[k + 1]) << 8;
    if (k + 2 < in.size()) v |= static_cast<unsigned char>(in[k + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += k + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
    out += k + 2 < in.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// A waveform's 32 samples drawn as steps, as an SVG data URI.
std::string waveImage(const instruments::Wave& w) {
  std::string points;
  for (int k = 0; k < 32; ++k) {
    // SVG's y axis grows downwards, so the sample is turned over: 31 lands at y = 0, the top, and
    // 0 at y = 31.
    const int y = 31 - w.data[static_cast<std::size_t>(k)];
    // Two points per sample draw its flat step from x = k to k + 1. The next sample starts at that
    // same x, which makes the line between them vertical.
    points += std::to_string(k) + "," + std::to_string(y) + " " + std::to_string(k + 1) + "," +
              std::to_string(y) + " ";
  }
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"192\" height=\"96\" viewBox=\"-1 -1 34 "
      "33\"><rect x=\"-1\" y=\"-1\" width=\"34\" height=\"33\" fill=\"#1e1e1e\"/><polyline "
      "fill=\"none\" stroke=\"#4fc1ff\" stroke-width=\"0.6\" points=\"" +
      points + "\"/></svg>";
  return "data:image/svg+xml;base64," + base64(svg);
}

// Breaks the row after every perRow numbers and after the last one, so 32 values at 16 a row give
// two lines. A count of 0 gives an empty string.
std::string values(const int* data, int count, int perRow) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    out += std::to_string(data[k]);
    out += (k + 1) % perRow == 0 || k + 1 == count ? "\n" : " ";
  }
  return out;
}

// Writes the release first, then for each level its L value followed by its D time,rate pairs.
// Each part except the first puts a space before itself, and testing out.empty() keeps that right
// when the release or a level is absent.
std::string envelopeSteps(const instruments::Freq& f) {
  std::string out;
  if (f.hasRelease) out += "R" + std::to_string(f.release);
  for (const instruments::FreqLevel& level : f.levels) {
    if (level.hasLevel) out += (out.empty() ? "L" : " L") + std::to_string(level.level);
    for (int d = 0; d < level.decayCount; ++d)
      out += (out.empty() ? "D" : " D") +
             std::to_string(level.decayTime[static_cast<std::size_t>(d)]) + "," +
             std::to_string(level.decayRate[static_cast<std::size_t>(d)]);
  }
  return out;
}

// The top four bits of an item choose its letter and the lower bits hold its operand. $B123 is
// written T291, and $D0A5 splits its low byte into P10,5. An item with any other top digit is
// written as N with its low byte.
std::string drumItems(const instruments::Perc& p, std::size_t entry) {
  std::string out;
  for (int k = 0; k < p.itemCounts[entry]; ++k) {
    const int code = p.items[entry][static_cast<std::size_t>(k)];
    if (!out.empty()) out += ' ';
    switch (code >> 12) {
      case 0xB: out += "T" + std::to_string(code & 0xFFF); break;
      case 0xC: out += "E" + std::to_string(code & 0xFF); break;
      case 0xD:
        out += "P" + std::to_string((code >> 4) & 15) + "," + std::to_string(code & 15);
        break;
      case 0xE: out += "W" + std::to_string(code & 0xFF); break;
      default: out += "N" + std::to_string(code & 0xFF); break;
    }
  }
  return out;
}

// There is no default case, so a compiler that warns about unhandled enumerators will point here
// when a kind is added. The empty string after the switch serves values outside the enumeration.
const char* kindTitle(SymbolKind k) {
  switch (k) {
    case SymbolKind::Track: return "track";
    case SymbolKind::SubTrack: return "sub-track";
    case SymbolKind::Channel: return "channel";
    case SymbolKind::Macro: return "macro";
    case SymbolKind::Label: return "label";
    case SymbolKind::Wave: return "waveform";
    case SymbolKind::Envelope: return "volume envelope";
    case SymbolKind::Modulation: return "modulation envelope";
    case SymbolKind::Pitch: return "pitch envelope";
    case SymbolKind::Drums: return "drum table";
    case SymbolKind::Drum: return "drum";
    case SymbolKind::Include: return "include";
  }
  return "";
}

// Returns null for a symbol with no entry in r.lengths, so callers must test the result before
// passing it to lengthText().
const front::ChannelLength* lengthOf(const CompileResult& r, int symbol) {
  for (const front::ChannelLength& l : r.lengths)
    if (l.symbol == symbol) return &l;
  return nullptr;
}

std::string lengthText(const front::ChannelLength& l) {
  if (!l.known) return "length not known (a jump to nothing, or calls too deep)";
  std::string out = ticksText(l.ticks);
  if (l.loops) out += "; loops over the last " + ticksText(l.loop);
  // l.loop is the length of the repeated part, counted back from the end, not the tick at which
  // the loop begins.
  return out;
}

// What a symbol is: its title line and what it holds.
void describe(const CompileResult& r, int s, Text& t) {
  const Symbol& sym = r.symbols[static_cast<std::size_t>(s)];
  const instruments::Instruments& inst = r.instruments;
  // The clamp keeps a negative record from becoming a huge index in the cast to an unsigned type.
  const auto record = static_cast<std::size_t>(std::max(sym.record, 0));
  t.bold(std::string(kindTitle(sym.kind)) + " " + sym.name);
  // For the kinds left out here the number means something else or adds nothing to the title: an
  // include's number is the index of the file it opens, a drum's is its note, and a channel's gets
  // its own wording below.
  if (sym.number >= 0 && sym.kind != SymbolKind::Include && sym.kind != SymbolKind::Drum &&
      sym.kind != SymbolKind::Channel && sym.kind != SymbolKind::Track &&
      sym.kind != SymbolKind::SubTrack)
    t.put(", number ").put(std::to_string(sym.number));
  if (sym.kind == SymbolKind::Channel) t.put(", channel ").put(std::to_string(sym.number));
  t.put(" (").put(fileName(r, sym.at.file)).put(":").put(std::to_string(sym.at.line)).put(")");
  t.end();
  switch (sym.kind) {
    case SymbolKind::Wave: {
      if (sym.record < 0 || record >= inst.waves.size()) break;
      const instruments::Wave& w = inst.waves[record];
      // A negative number marks a block without data. It is reported before the samples are read,
      // so no picture or table is made for it.
      if (sym.number < 0) {
        t.put("Holds no data: takes no place in WAVE_TAB.").end();
        break;
      }
      if (t.images()) t.image("waveform " + w.name, waveImage(w));
      t.block(values(w.data.data(), 32, 16));
      break;
    }
    case SymbolKind::Envelope:
      if (record < inst.freqs.size()) t.block(envelopeSteps(inst.freqs[record]));
      break;
    case SymbolKind::Modulation:
    case SymbolKind::Pitch: {
      const auto& list = sym.kind == SymbolKind::Modulation ? inst.modus : inst.pitches;
      if (record >= list.size()) break;
      if (sym.number < 0)
        t.put("Holds no data: takes no place in its table.").end();
      else
        t.block(values(list[record].data.data(), list[record].count, 16));
      break;
    }
    case SymbolKind::Drums:
      if (inst.DrumTable)
        for (std::size_t e = 0; e < 12; ++e)
          if (inst.DrumTable->itemCounts[e] > 0)
            t.code(kNoteNames[(e + 9) % 12]).put(": ").put(drumItems(*inst.DrumTable, e)).end();
      break;
    case SymbolKind::Drum:
      if (inst.DrumTable && sym.number >= 0)
        t.block(drumItems(*inst.DrumTable, static_cast<std::size_t>((sym.number + 3) % 12)));
      break;
    case SymbolKind::Channel:
      if (const front::ChannelLength* l = lengthOf(r, s)) t.put(lengthText(*l)).end();
      break;
    case SymbolKind::Macro:
    case SymbolKind::Label: t.block(lineText(r, sym.at.file, sym.at.line)); break;
    case SymbolKind::Include: t.put("Opens ").code(fileName(r, sym.number)).end(); break;
    case SymbolKind::Track:
    case SymbolKind::SubTrack:
      // A track holds no length of its own; it lists the lengths of the channels whose parent it
      // is, in the order of r.lengths.
      for (const front::ChannelLength& l : r.lengths)
        if (r.symbols[static_cast<std::size_t>(l.symbol)].parent == s)
          t.put(r.symbols[static_cast<std::size_t>(l.symbol)].name)
              .put(": ")
              .put(lengthText(l))
              .end();
      break;
  }
}

// Finds the symbol a command chooses or goes to: the first reference that starts inside the
// command's span. A command at column 5 of length 4 takes references starting at columns 5 to 8.
// The minimum length of 1 lets an empty span still match a reference at its own column.
int referred(const CompileResult& r, const Span& at) {
  for (const front::Reference& ref : r.references)
    if (ref.at.file == at.file && ref.at.line == at.line && ref.at.column >= at.column &&
        ref.at.column < at.column + std::max<std::int64_t>(at.length, 1))
      return ref.symbol;
  return -1;
}

// Needs c.note to be a valid index into r.notes; HoverAt() checks that it is not negative before
// coming here. In a note, code 0 is a rest and 1 to 12 are C to B, so names are looked up with
// code - 1.
void noteHover(const CompileResult& r, const Command& c, Text& t) {
  const front::Note& n = r.notes[static_cast<std::size_t>(c.note)];
  if (n.code == 0) {
    t.bold("rest");
  } else if (n.mode == 2) {
    t.bold(std::string("drum ") + kNoteNames[n.code - 1]).put(" (drum mode)");
  } else {
    t.bold(std::string("note ") + kNoteNames[n.code - 1]);
    if (n.octave > 0) t.put(", octave ").put(std::to_string(n.octave));
  }
  t.put(", ").put(std::to_string(n.ticks)).put(" ticks");
  if (const char* name = lengthName(n.ticks)) t.put(" (").put(name).put(")");
  t.end();
  // Rests have no pitch and drum notes take their sound from the drum table, so neither gets a
  // divider. An octave of 0 means that none is known, and n.played tells which of the two reasons
  // to give.
  if (n.code != 0 && n.mode != 2) {
    if (n.octave > 0) {
      // Counts semitones from the C of octave 1, which is 0. An A (code 10) in octave 4 gives 3 *
      // 12 + 9 = 45.
      const int semitone = (n.octave - 1) * 12 + n.code - 1;
      t.put("Frequency divider ").put(std::to_string(preview::NoteDivider(semitone))).end();
    } else if (!n.played) {
      t.put("No channel plays it.").end();
    } else {
      t.put("Octave not known: nothing sets it before this note.").end();
    }
  }
  t.put("Bytes: ").code(bytesOf(r, c)).end();
  // Only drum notes are looked up among the references; the drum's title and items then follow the
  // bytes.
  if (const int drum = n.mode == 2 ? referred(r, c.at) : -1; drum >= 0) describe(r, drum, t);
}

// Looks the first byte up twice: FindCommand() gives the command's name and WordsOf() how MML
// writes it and what it does. If either has no entry, the hover text stays empty.
void commandHover(const CompileResult& r, const Command& c, Text& t) {
  const int first = r.bytes[c.first];
  const bytecode::CommandInfo* info = bytecode::FindCommand(first);
  const CommandWords* words = WordsOf(first);
  if (!info || !words) return;
  t.bold(info->name);
  // The end command has no written form, so its hover shows the name without any code.
  if (*words->written) {
    t.put(" ").code(std::string(words->written) + words->operand);
    if (*words->range) t.put(" (").put(words->range).put(")");
  }
  t.end().put(words->does).end();
  t.put("Bytes: ").code(bytesOf(r, c)).end();
  // What it chooses or goes to.
  const int s = referred(r, c.at);
  if (s >= 0) {
    describe(r, s, t);
    return;
  }
  // Reached only when no reference lies in the command. A call or jump that still carries a target
  // name then has nothing to describe, so the name itself is reported.
  if ((first == bytecode::kCall || first == bytecode::kJump) && c.target >= 0)
    t.put("Nothing defines ").code(r.targets[static_cast<std::size_t>(c.target)]).end();
}

Span definitionSpan(const CompileResult& r, int s) {
  const Symbol& sym = r.symbols[static_cast<std::size_t>(s)];
  if (sym.kind == SymbolKind::Include) return {sym.number, 1, 1, 0};
  return sym.at;
}

// The symbol the place names: a reference's, or the one defined there.
int namedAt(const CompileResult& r, const Place& p) {
  if (const front::Reference* ref = referenceAt(r, p)) return ref->symbol;
  return symbolAt(r, p);
}

// Compares two single characters without regard to case, as the predicate for std::equal and
// std::search. The casts matter because std::tolower is undefined for negative char values.
bool sameName(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool endsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    sameName);
}

bool isName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The directive of the block the line stands in: the last directive line
// before it in its file; empty when none.
std::string blockDirective(const CompileResult& r, int file, std::int64_t line) {
  // Searches upwards and leaves out the given line itself, so a directive only counts for the
  // lines below it.
  for (std::int64_t k = line - 1; k >= 1; --k) {
    std::string_view text = lineText(r, file, k);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.empty() || text.front() != '.') continue;
    std::string word;
    for (char ch : text.substr(1)) {
      if (!std::isalpha(static_cast<unsigned char>(ch))) break;
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    // An include does not close the block around it, so the search goes on above it.
    if (word == "INCLUDE") continue;
    return word;
  }
  return {};
}

// Offers the instruments of one kind by number. The list shows "3 name" but only "3" is inserted,
// since MML selects by number. Blocks without data have a negative number and cannot be selected,
// so they are left out.
void instrumentItems(const CompileResult& r, SymbolKind kind, const Span& replace,
                     Completions& out) {
  for (const Symbol& s : r.symbols) {
    if (s.kind != kind || s.number < 0) continue;
    out.items.push_back({std::to_string(s.number) + " " + s.name, std::to_string(s.number),
                         std::string(kindTitle(kind)) + " " + s.name, CompletionKind::Instrument,
                         replace});
  }
}

// Offers the commands whose written form begins with typed, ignoring case and including the
// leading @ or ^: "^m" keeps ^ME, ^MD and ^MC. An empty typed keeps every command that has a
// written form.
void commandItems(std::string_view typed, const Span& replace, Completions& out) {
  for (const CommandWords& w : kCommandWords) {
    const std::string_view written = w.written;
    // The size test must come first: std::equal reads as many characters of written as typed has.
    if (written.empty() || written.size() < typed.size() ||
        !std::equal(typed.begin(), typed.end(), written.begin(), sameName))
      continue;
    const bytecode::CommandInfo* info = bytecode::FindCommand(w.first);
    std::string detail = std::string(info ? info->name : "") + ": " + w.does;
    if (*w.range) detail += " (" + std::string(w.range) + ")";
    out.items.push_back({std::string(written) + w.operand, std::string(written), detail,
                         CompletionKind::Command, replace});
  }
  // Notes, rests and lengths are offered only when nothing narrows the list.
  if (!typed.empty()) return;
  for (const MmlWords& w : kNoteWords)
    out.items.push_back(
        {std::string(w.written) + w.operand, w.written, w.does, CompletionKind::Note, replace});
}

}  // namespace

const char* KindWord(SymbolKind kind) { return kindTitle(kind); }

// A command is tried first because its hover already includes what it refers to, along with its
// bytes. The reference branch therefore serves names outside commands, and the last one the
// definitions. When nothing is found, the text is empty and the span keeps its default.
Hover HoverAt(const CompileResult& r, const Place& at, const HoverOptions& options) {
  Hover h;
  Text t(options);
  if (const Command* c = commandAt(r, at)) {
    h.at = c->at;
    if (c->note >= 0)
      noteHover(r, *c, t);
    else
      commandHover(r, *c, t);
  } else if (const front::Reference* ref = referenceAt(r, at)) {
    h.at = ref->at;
    describe(r, ref->symbol, t);
  } else if (const int s = symbolAt(r, at); s >= 0) {
    h.at = r.symbols[static_cast<std::size_t>(s)].at;
    describe(r, s, t);
  }
  h.text = t.take();
  return h;
}

std::vector<Span> DefinitionOf(const CompileResult& r, const Place& at) {
  const int s = namedAt(r, at);
  if (s < 0) return {};
  return {definitionSpan(r, s)};
}

// Gives the definition first, if asked for, and then the uses in the order of r.references.
std::vector<Span> ReferencesTo(const CompileResult& r, const Place& at, bool withDefinition) {
  const int s = namedAt(r, at);
  std::vector<Span> out;
  if (s < 0) return out;
  const Symbol& sym = r.symbols[static_cast<std::size_t>(s)];
  // Includes are matched by the file they open, so each include of that file is listed, the one at
  // the place among them, whatever withDefinition says.
  if (sym.kind == SymbolKind::Include) {
    for (const Symbol& other : r.symbols)
      if (other.kind == SymbolKind::Include && other.number == sym.number) out.push_back(other.at);
    return out;
  }
  if (withDefinition) out.push_back(sym.at);
  for (const front::Reference& ref : r.references)
    if (ref.symbol == s) out.push_back(ref.at);
  return out;
}

SymbolTree SymbolsOf(const CompileResult& r, int file) {
  SymbolTree tree;
  // Maps a symbol's index to its node in the tree, or -1 when it belongs to another file. It is
  // filled completely before any linking, so a parent may come after its children in r.symbols.
  std::vector<int> node(r.symbols.size(), -1);
  for (std::size_t k = 0; k < r.symbols.size(); ++k) {
    if (r.symbols[k].at.file != file) continue;
    node[k] = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back({static_cast<int>(k), {}});
  }
  for (std::size_t k = 0; k < r.symbols.size(); ++k) {
    if (node[k] < 0) continue;
    const int parent = r.symbols[k].parent;
    // A symbol whose parent lies in another file has no node to hang from and becomes a root, so
    // it is not lost.
    if (parent >= 0 && node[static_cast<std::size_t>(parent)] >= 0)
      tree.nodes[static_cast<std::size_t>(node[static_cast<std::size_t>(parent)])]
          .children.push_back(node[k]);
    else
      tree.roots.push_back(node[k]);
  }
  // Compares node indices by source position. Roots and children are lists of indices, so sorting
  // them leaves tree.nodes and the links in it untouched.
  auto byPlace = [&](int a, int b) {
    const Span& x =
        r.symbols[static_cast<std::size_t>(tree.nodes[static_cast<std::size_t>(a)].symbol)].at;
    const Span& y =
        r.symbols[static_cast<std::size_t>(tree.nodes[static_cast<std::size_t>(b)].symbol)].at;
    return std::tie(x.line, x.column) < std::tie(y.line, y.column);
  };
  std::stable_sort(tree.roots.begin(), tree.roots.end(), byPlace);
  for (SymbolNode& n : tree.nodes) std::stable_sort(n.children.begin(), n.children.end(), byPlace);
  return tree;
}

// Finds symbols whose name contains the query, ignoring case; an empty query matches all. The
// answers keep pointers to the results, which must therefore outlive them.
std::vector<FoundSymbol> FindSymbols(const std::vector<const CompileResult*>& results,
                                     std::string_view query) {
  std::vector<FoundSymbol> out;
  // The same file can be part of several results under different indices, so duplicates are
  // recognized by file name, position and symbol name. The first result that has the symbol is the
  // one reported.
  std::set<std::tuple<std::string, std::int64_t, std::int64_t, std::string>> seen;
  for (const CompileResult* r : results) {
    for (std::size_t k = 0; k < r->symbols.size(); ++k) {
      const Symbol& s = r->symbols[k];
      const auto found =
          std::search(s.name.begin(), s.name.end(), query.begin(), query.end(), sameName);
      if (found == s.name.end() && !query.empty()) continue;
      if (!seen.insert({fileName(*r, s.at.file), s.at.line, s.at.column, s.name}).second) continue;
      out.push_back({r, static_cast<int>(k)});
    }
  }
  return out;
}

// Splits the text left of the cursor into the word being typed and the lead before it, then tests
// the contexts from the most specific to the most general. The order matters: the later cases
// would also accept text that belongs to an earlier one.
Completions CompletionsAt(const CompileResult& r, const Place& at) {
  Completions out;
  Span replace{at.file, at.line, at.column, 0};
  const std::string_view line = lineText(r, at.file, at.line);
  const std::string_view before = line.substr(
      0, std::min(line.size(), static_cast<std::size_t>(std::max<std::int64_t>(at.column - 1, 0))));
  // A ';' to the left puts the cursor inside a comment, where nothing is offered.
  if (before.find(';') != std::string_view::npos) return out;
  // The word already typed, which the chosen item replaces.
  std::size_t word = before.size();
  while (word > 0 && isName(before[word - 1])) --word;
  const std::string_view typed = before.substr(word);
  const std::string_view lead = before.substr(0, word);
  // The replaced span covers just the typed word: with "@E1" and the cursor at column 4, typed is
  // "E1" and the span starts at column 2 with length 2.
  replace.column = at.column - static_cast<std::int64_t>(typed.size());
  replace.length = static_cast<std::int64_t>(typed.size());
  std::size_t first = 0;
  while (first < before.size() && (before[first] == ' ' || before[first] == '\t')) ++first;
  if (first < before.size() && before[first] == '.') {
    // The word must directly follow the dot. In ".WAVE 1" the lead is ".WAVE ", longer than the
    // dot alone, so the cursor is past the directive's name and gets no directives.
    if (lead.size() != first + 1) return out;
    static constexpr const char* kDirectives[] = {"TRACK",    "SUBTRACK", "CHANNEL", "WAVE",
                                                  "ENVELOPE", "ADSR",     "MOD",     "PITCH",
                                                  "PERC",     "INCLUDE"};
    for (const char* d : kDirectives)
      if (std::string_view(d).size() >= typed.size() &&
          std::equal(typed.begin(), typed.end(), d, sameName))
        out.items.push_back(
            {std::string(".") + d, d, "directive", CompletionKind::Command, replace});
    return out;
  }
  const std::string block = blockDirective(r, at.file, at.line);
  if (!block.empty() && block != "CHANNEL") return out;  // instrument data
  // Label lines hold no music; a macro line's music follows its '='.
  if (line.find(':') != std::string_view::npos) return out;
  // With the cursor at or before the '=', the macro's name is being written, not its music.
  if (const std::size_t eq = line.find('='); eq != std::string_view::npos && eq >= before.size())
    return out;
  if (endsWithNoCase(lead, "(")) {
    for (const Symbol& s : r.symbols)
      if (s.kind == SymbolKind::Macro)
        out.items.push_back({s.name, s.name + ")",
                             "macro, " + std::string(lineText(r, s.at.file, s.at.line)),
                             CompletionKind::Macro, replace});
    return out;
  }
  // A jump is written /label/, so an odd number of slashes means that the last one opens a label.
  // After "/loop/" there are two, and the cursor stands behind a finished jump.
  if (endsWithNoCase(lead, "/") && std::count(lead.begin(), lead.end(), '/') % 2 == 1) {
    // Label lines first, then the other labels a jump may go to.
    for (const SymbolKind kind : {SymbolKind::Label, SymbolKind::Channel})
      for (const Symbol& s : r.symbols)
        if (s.kind == kind)
          out.items.push_back(
              {s.name, s.name + "/", kindTitle(s.kind), CompletionKind::Label, replace});
    return out;
  }
  // Also true for an empty word, so a bare "@" counts as the start of a waveform number.
  const bool number = std::all_of(typed.begin(), typed.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  // An instrument's number after its command; the letters are part of the word typed.
  struct Choice {
    const char* command;
    SymbolKind kind;
  };
  static constexpr Choice kChoices[] = {
      {"^ME", SymbolKind::Modulation}, {"^PE", SymbolKind::Pitch}, {"@E", SymbolKind::Envelope}};
  for (const Choice& c : kChoices) {
    const std::string_view command = c.command;
    // "^ME1": lead "^", typed "ME1".
    const std::string_view letters = command.substr(1);
    // A word shorter than the letters, such as the "M" of "^M", does not match and falls through
    // to the command list below.
    if (!endsWithNoCase(lead, command.substr(0, 1)) || typed.size() < letters.size() ||
        !std::equal(letters.begin(), letters.end(), typed.begin(), sameName))
      continue;
    const std::string_view digits = typed.substr(letters.size());
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
      continue;
    // Moves the span past the letters so that only the digits are replaced: for "^ME1" it covers
    // the "1" alone, and "^ME" stays as typed.
    replace.column += static_cast<std::int64_t>(letters.size());
    replace.length = static_cast<std::int64_t>(digits.size());
    instrumentItems(r, c.kind, replace, out);
    return out;
  }
  if (endsWithNoCase(lead, "@") && number) {
    instrumentItems(r, SymbolKind::Wave, replace, out);
    // After a bare "@" the other @ commands are possible too. Their inserted text begins with "@",
    // so their span covers the sign, while the waveform numbers are placed after it.
    if (typed.empty()) commandItems("@", {at.file, at.line, at.column - 1, 1}, out);
    return out;
  }
  // A command of the @ or ^ families begun, or any command.
  if (endsWithNoCase(lead, "@") || endsWithNoCase(lead, "^")) {
    // Widens the span over the sign, which the inserted command contains. For "^m" it grows from
    // column 2, length 1, to column 1, length 2; without this the sign would appear twice.
    replace.column -= 1;
    replace.length += 1;
    commandItems(std::string(lead.substr(lead.size() - 1)) + std::string(typed), replace, out);
    return out;
  }
  // Letters to the left are taken as music already written, so the list is unfiltered and the
  // empty span inserts at the cursor without replacing them.
  commandItems("", {at.file, at.line, at.column, 0}, out);
  return out;
}

// Puts a channel's length just behind the last character of the line that defines it: columns
// count from 1, so that is the line's size plus 1.
std::vector<InlayHint> HintsOf(const CompileResult& r, int file) {
  std::vector<InlayHint> out;
  for (const front::ChannelLength& l : r.lengths) {
    const Symbol& s = r.symbols[static_cast<std::size_t>(l.symbol)];
    if (s.at.file != file) continue;
    const std::string_view line = lineText(r, file, s.at.line);
    out.push_back(
        {{file, s.at.line, static_cast<std::int64_t>(line.size()) + 1}, "  " + lengthText(l)});
  }
  return out;
}

}  // namespace sonabrix::lang
