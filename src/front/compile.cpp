/*
 * Compiles a song in memory and returns facts about it instead of files: sources are read through
 * a wrapper that keeps their text, and output is dropped. While the sections compile, Watch
 * collects the messages, the bytes of each command, the label lines and the includes. Afterwards
 * the kept texts go into the result, and Symbols derives symbols and references from them and from
 * what the compile built, its later steps looking up what earlier ones added. The parts share file
 * numbers, which are places in the result's list of files.
 */
#include "front/compile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/bytecode.h"
#include "front/context.h"
#include "front/file_names.h"
#include "front/process_file.h"
#include "front/sections.h"
#include "observers/label_checks.h"
#include "observers/play_checks.h"

namespace sonabrix::front {

// Names are compared as they are spelt, so two spellings of one path count as two files. Gives -1
// for a name not in the list.
int CompileResult::file(std::string_view name) const {
  for (std::size_t k = 0; k < files.size(); ++k)
    if (files[k] == name) return static_cast<int>(k);
  return -1;
}

namespace {

// An output whose bytes go nowhere: a compile writes no file (and it is no
// place another output could be compared with).
class Discarded final : public OutputFile {
 public:
  // Reports success, so the compile goes on as if the bytes had been written.
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
  int error() const override { return 0; }
  const Place& place() const override { return nowhere_; }
  const std::string& temporary() const override { return none_; }
  int swapIn() override { return 0; }
  int swapBack(bool& oldKept) override {
    oldKept = false;
    return 0;
  }
  int removeOld(bool& withdrawn) override {
    withdrawn = false;
    return 0;
  }
  int discard() override { return 0; }

 private:
  Place nowhere_;
  std::string none_;
};

// A source read through the caller's files, its text kept as it is read.
class KeptInput final : public InputFile {
 public:
  // The text belongs to the caller and must outlive this input.
  KeptInput(std::unique_ptr<InputFile> file, std::string& text)
      : file_(std::move(file)), text_(text) {}
  long read(char* buf, std::size_t n) override {
    const long got = file_->read(buf, n);
    // A result of zero or less adds no text and is handed on as it came.
    if (got > 0) text_.append(buf, static_cast<std::size_t>(got));
    return got;
  }
  int error() const override { return file_->error(); }
  FileId id() const override { return file_->id(); }
  bool changed() override { return file_->changed(); }

 private:
  std::unique_ptr<InputFile> file_;
  std::string& text_;
};

// The caller's files, read only; what is read is kept by name.
class ReadOnlyFiles final : public FileSystem {
 public:
  explicit ReadOnlyFiles(FileSystem& files) : files_(files) {}
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    auto file = files_.openRead(name);
    if (!file) return nullptr;
    // References into a std::map stay valid when other names are added, so a file that is still
    // open can go on appending to its text while an include opens another.
    std::string& text = texts[name];
    text.clear();  // read again from its start
    return std::make_unique<KeptInput>(std::move(file), text);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string&) override {
    return std::make_unique<Discarded>();
  }
  FileId identify(const std::string& name) override { return files_.identify(name); }
  int lastError() const override { return files_.lastError(); }

  std::map<std::string, std::string> texts;

 private:
  FileSystem& files_;
};

bool isNameChar(char c) { return reader::isNameChar(static_cast<unsigned char>(c)) != 0; }

// Watches the compile: its messages, the bytes of each command of the
// channels and macros, the label lines and the includes.
class Watch final : public MessageListener, public ItemObserver, public reader::LineObserver {
 public:
  // The result, the reader and the characters behind prefix are only referred to, so they must
  // outlive this object. Compile() makes it after the FileContext, so it is destroyed first.
  Watch(CompileResult& result, const reader::Reader& reader, std::string_view prefix)
      : result_(result), reader_(reader), prefix_(prefix) {}

  // The list only grows at its end, so a number once given stays right for the rest of the
  // compile.
  int fileOf(std::string_view name) {
    const int found = result_.file(name);
    if (found >= 0) return found;
    result_.files.emplace_back(name);
    return static_cast<int>(result_.files.size()) - 1;
  }

  void message(const Message& m) override {
    Diagnostic d{m.level, std::string(m.text), {}};
    while (!d.text.empty() && (d.text.back() == '\n' || d.text.back() == '\r')) d.text.pop_back();
    // A message without a line keeps the default place.
    if (m.at && m.at->line > 0) d.at = {fileOf(m.at->file), m.at->line, m.at->column, m.at->length};
    result_.diagnostics.push_back(std::move(d));
  }

  // item() takes whatever is neither a label nor a plain byte for half of an address, the high
  // half unless it is RefLow, so a kind added here needs a case there.
  ItemKinds wants() const override {
    return KindBit(ItemKind::Byte) | KindBit(ItemKind::RefLow) | KindBit(ItemKind::RefHigh) |
           KindBit(ItemKind::Label);
  }

  void item(const Item& item, const Owner& owner) override {
    if (owner.kind != Owner::Channel && owner.kind != Owner::Macro) return;
    if (item.kind == ItemKind::Label) {
      if (item.nameNumber != Item::kNoNumber) labelLine(item, owner);
      return;
    }
    // Bytes a stream writes of its own accord (its opening call, its end)
    // stand for its header or last line, not for a command.
    if (item.origin || reader_.commandColumn() == 0) return;
    const SourcePoint at = reader_.point();
    // fileOf() searches the list by name, so it is asked only when the reader's opening differs
    // from that of the last byte.
    const int file = at.opening == opening_ ? file_ : fileOf(at.file);
    opening_ = at.opening;
    file_ = file;
    std::vector<Command>& commands = result_.commands;
    // Only bytes that follow each other from the same place are joined. Coming back to an earlier
    // place after another command starts a new entry.
    if (commands.empty() || commands.back().at.file != file || commands.back().at.line != at.line ||
        commands.back().at.column != at.column) {
      Command c;
      c.at = {file, at.line, at.column, 0};
      // Bytes are only appended, so a command's bytes are the count bytes from first on.
      c.first = result_.bytes.size();
      commands.push_back(c);
    }
    Command& c = commands.back();
    // Measured again at each byte, since the reader may have moved on since the last one: with the
    // command at column 9 and the next column 12 the length is 3. It is at least 1, so the span is
    // never empty.
    c.at.length = std::max<std::int64_t>(reader_.nextColumn() - at.column, 1);
    if (item.kind == ItemKind::Byte) {
      result_.bytes.push_back(item.value);
    } else {
      // A reference has no byte value here, so a marker for its low or high half is stored and the
      // name goes to targets. The half that comes first adds the name, and the other finds
      // c.target set and shares it.
      result_.bytes.push_back(item.kind == ItemKind::RefLow ? kLowOf : kHighOf);
      if (c.target < 0) {
        result_.targets.emplace_back(unprefixed(item.name));
        c.target = static_cast<int>(result_.targets.size()) - 1;
      }
    }
    ++c.count;
  }

  void line(const reader::Reader&) override {}
  void included(const reader::Reader& r, const std::string& written,
                const std::string& opened) override {
    Location at;
    r.location(at, true);
    // The parts of a braced list are evaluated from left to right, so the file holding the include
    // gets its number before the file it opens.
    Include inc{written, fileOf(at.file), at.line, fileOf(opened)};
    includes.push_back(std::move(inc));
  }

  // A label line: where it stands, and the stream it is in.
  struct LabelLine {
    std::string name;
    int file;
    std::int64_t line;
    std::string track, stream;
    bool macro;
  };
  struct Include {
    std::string written;
    int file;
    std::int64_t line;
    int target;
  };
  // Label lines and includes are only noted during the compile. Symbols turns them into symbols
  // later, when the channels and macros that the labels belong to have theirs.
  std::vector<LabelLine> labels;
  std::vector<Include> includes;

 private:
  std::string_view unprefixed(std::string_view name) const {
    // Cut once and only at the start: with the prefix X_, X_loop becomes loop, and a name without
    // the prefix stays whole.
    if (!prefix_.empty() && name.substr(0, prefix_.size()) == prefix_)
      name.remove_prefix(prefix_.size());
    return name;
  }
  void labelLine(const Item& item, const Owner& owner) {
    Location at;
    reader_.location(at, true);
    labels.push_back({std::string(unprefixed(item.name)), fileOf(at.file), at.line,
                      std::string(owner.track), std::string(owner.name),
                      owner.kind == Owner::Macro});
  }

  CompileResult& result_;
  const reader::Reader& reader_;
  std::string_view prefix_;
  int opening_ = -1, file_ = -1;
};

// The symbols, references and note facts, read from what the compile built.
class Symbols {
 public:
  Symbols(CompileResult& result, Watch& watch) : result_(result), watch_(watch) {}

  void collect(const FileContext& ctx, const observers::PlayChecks* plays);

 private:
  // The text of a line of a file; empty when not known.
  std::string_view lineText(int file, std::int64_t line) const;
  // The span of name on the line, at or after column; the line's first word
  // when it is not there.
  Span nameOn(int file, std::int64_t line, std::string_view name, std::int64_t column = 1) const;
  // Gives the symbol's place in the list. Symbols are only appended, so it can be kept as a parent
  // or in the lookup tables.
  int add(Symbol s) {
    result_.symbols.push_back(std::move(s));
    return static_cast<int>(result_.symbols.size()) - 1;
  }
  // A symbol of -1 means that a lookup found nothing. Callers may pass it straight in, and no
  // reference is made.
  void refer(int symbol, const Span& at) {
    if (symbol >= 0) result_.references.push_back({symbol, at});
  }
  int fileOf(const Location& at) { return watch_.fileOf(at.file); }

  void tracks(const song::Song& song);
  void macros(const FileContext& ctx);
  void labels();
  void instruments(const instruments::Instruments& inst);
  void includes();
  void streams(const StreamRecord& record, const observers::PlayChecks* plays);
  void selections(const StreamRecord& record);
  void lengths(const song::Song& song, const observers::PlayChecks& plays);
  // A label by name as a jump finds it: a label line, else any other label
  // of the pages (a channel, a macro, a track).
  int labelNamed(std::string_view name) const;

  CompileResult& result_;
  Watch& watch_;
  // Mutable because lineText(), which is const, fills it.
  mutable std::vector<std::vector<std::int64_t>> lineStarts_;    // by file, made when first asked
  std::vector<int> trackSymbols_;                                // by the track's place in the song
  std::map<std::pair<std::string, std::string>, int> channels_;  // (track, channel name)
  std::unordered_map<std::string, int> macros_, lineLabels_, otherLabels_;
  std::vector<int> drums_ = std::vector<int>(12, -1);  // by entry, A to G sharp
  int drumTable_ = -1;
  std::map<std::pair<SymbolKind, int>, int> chosen_;  // (kind, number): the instrument
};

std::string_view Symbols::lineText(int file, std::int64_t line) const {
  // watch_.fileOf() can still number new files after Compile() has sized texts, so the number is
  // tested against texts. Such a file has no text, and its lines come back empty.
  if (file < 0 || static_cast<std::size_t>(file) >= result_.texts.size() || line < 1) return {};
  const std::string& text = result_.texts[static_cast<std::size_t>(file)];
  if (lineStarts_.size() < result_.texts.size()) lineStarts_.resize(result_.texts.size());
  std::vector<std::int64_t>& at = lineStarts_[static_cast<std::size_t>(file)];
  if (at.empty()) {
    at.push_back(0);
    for (std::size_t k = 0; k < text.size(); ++k)
      if (text[k] == '\n') at.push_back(static_cast<std::int64_t>(k) + 1);
  }
  if (static_cast<std::size_t>(line) > at.size()) return {};
  const auto begin = static_cast<std::size_t>(at[static_cast<std::size_t>(line - 1)]);
  std::size_t end = text.find('\n', begin);
  if (end == std::string::npos) end = text.size();
  // Leaves the carriage return of a CR LF line end out of the line.
  if (end > begin && text[end - 1] == '\r') --end;
  return std::string_view(text).substr(begin, end - begin);
}

Span Symbols::nameOn(int file, std::int64_t line, std::string_view name,
                     std::int64_t column) const {
  const std::string_view text = lineText(file, line);
  // Columns count from 1 and places in the text from 0.
  std::size_t from = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  while (!name.empty() && from < text.size()) {
    const std::size_t at = text.find(name, from);
    if (at == std::string_view::npos) break;
    const std::size_t end = at + name.size();
    // A match inside a longer word does not count: looking for loop in "loop2 loop" passes over
    // the first and gives column 7.
    if ((at == 0 || !isNameChar(text[at - 1])) && (end >= text.size() || !isNameChar(text[end])))
      return {file, line, static_cast<std::int64_t>(at) + 1,
              static_cast<std::int64_t>(name.size())};
    from = at + 1;
  }
  // An empty name comes straight here, which is how callers ask for a line's first word. A blank
  // line gives a span of length 0 just behind its end.
  std::size_t first = 0;
  while (first < text.size() && reader::isWS(static_cast<unsigned char>(text[first]))) ++first;
  std::size_t end = first;
  while (end < text.size() && !reader::isWS(static_cast<unsigned char>(text[end]))) ++end;
  return {file, line, static_cast<std::int64_t>(first) + 1, static_cast<std::int64_t>(end - first)};
}

void Symbols::tracks(const song::Song& song) {
  for (const auto& track : song.MMLTracks) {
    const int file = fileOf(track->where);
    // The search begins at column 2, so the line's first character is never taken as part of the
    // name.
    const int t = add({track->isSubTrack ? SymbolKind::SubTrack : SymbolKind::Track, track->name,
                       nameOn(file, track->where.line, track->name, 2), -1, track->number, -1});
    // Pushed for every track without exception, so the index stays the track's place in the song,
    // which macros() relies on.
    trackSymbols_.push_back(t);
    // try_emplace keeps the entry that is there, so among equal names the first added answers: a
    // track before its own channels, and both before a macro.
    otherLabels_.try_emplace(track->name, t);
    for (std::size_t n = 0; n < track->channels.size(); ++n) {
      const song::Channel* c = track->channels[n].get();
      // A slot may hold no channel. The others keep their slot as their number, so gaps are not
      // closed up.
      if (!c) continue;
      const int cf = fileOf(c->where);
      const int s = add({SymbolKind::Channel, c->name, nameOn(cf, c->where.line, c->name, 2), t,
                         static_cast<int>(n), -1});
      channels_.try_emplace({track->name, c->name}, s);
      otherLabels_.try_emplace(c->name, s);
    }
  }
}

void Symbols::macros(const FileContext& ctx) {
  for (const Stream& s : ctx.streams.streams()) {
    if (s.channel >= 0 || s.label.empty()) continue;
    const song::Macro* m = ctx.song.macros.find(s.label);
    // A macro gets one symbol, however many streams carry its label, and its parent is the track
    // of the first of them.
    if (!m || macros_.count(m->name)) continue;
    const int parent = s.track >= 0 && static_cast<std::size_t>(s.track) < trackSymbols_.size()
                           ? trackSymbols_[static_cast<std::size_t>(s.track)]
                           : -1;
    const int file = fileOf(m->where);
    const int symbol =
        add({SymbolKind::Macro, m->name, nameOn(file, m->where.line, m->name), parent, -1, -1});
    macros_.emplace(m->name, symbol);
    otherLabels_.try_emplace(m->name, symbol);
  }
}

void Symbols::labels() {
  for (const Watch::LabelLine& l : watch_.labels) {
    // Stays -1 when the stream the label stands in has no symbol.
    int parent = -1;
    if (l.macro) {
      if (auto it = macros_.find(l.stream); it != macros_.end()) parent = it->second;
    } else if (auto it = channels_.find({l.track, l.stream}); it != channels_.end()) {
      parent = it->second;
    }
    const int symbol = add({SymbolKind::Label, l.name, nameOn(l.file, l.line, l.name), parent});
    // Each label line has its own symbol, but a jump by name finds the first one.
    lineLabels_.try_emplace(l.name, symbol);
  }
}

void Symbols::instruments(const instruments::Instruments& inst) {
  // A kind's records, numbered as the commands choose them: those that take
  // a place in the table (withData: only those that hold data).
  auto kind = [&](const auto& list, SymbolKind k, bool withData) {
    int number = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& r = list[i];
      // A record without data gets -1 and does not use up a number. Of three records with the
      // second empty, the third is number 1, while its last field is still its index, 2.
      const bool placed = !withData || r.count > 0;
      const int file = fileOf(r.where);
      const int symbol = add({k, r.name, nameOn(file, r.where.line, r.name, 2), -1,
                              placed ? number : -1, static_cast<int>(i)});
      if (placed) chosen_.try_emplace({k, number++}, symbol);
    }
  };
  kind(inst.waves, SymbolKind::Wave, true);
  // Envelopes are numbered whether they hold data or not, so here number and index are the same.
  int number = 0;
  for (std::size_t i = 0; i < inst.freqs.size(); ++i) {
    const instruments::Freq& r = inst.freqs[i];
    const int file = fileOf(r.where);
    const int symbol = add({SymbolKind::Envelope, r.name, nameOn(file, r.where.line, r.name, 2), -1,
                            number, static_cast<int>(i)});
    chosen_.try_emplace({SymbolKind::Envelope, number++}, symbol);
  }
  kind(inst.modus, SymbolKind::Modulation, true);
  kind(inst.pitches, SymbolKind::Pitch, true);
  if (!inst.DrumTable) return;
  const instruments::Perc& perc = *inst.DrumTable;
  const int file = fileOf(perc.where);
  drumTable_ = add({SymbolKind::Drums, perc.name, nameOn(file, perc.where.line, perc.name, 2), -1,
                    perc.number, 0});
  static constexpr const char* kDrumNames[12] = {"A",  "A#", "B", "C",  "C#", "D",
                                                 "D#", "E",  "F", "F#", "G",  "G#"};
  for (std::size_t e = 0; e < 12; ++e) {
    const Location& where = perc.drumWhere[e];
    // A skipped entry stays -1 in drums_, so a note that would play it makes no reference.
    if (perc.itemCounts[e] == 0 || where.line == 0) continue;
    const int df = fileOf(where);
    Span at = nameOn(df, where.line, "");
    // The drum's note letter, when the line names it.
    const std::string_view text = lineText(df, where.line);
    const std::size_t colon = text.find(':');
    // colon + 1 is the colon's own column, so the span ends just before it: in "  A#: 5" the first
    // word is at column 3 and the colon at 5, which leaves the two characters of A#. With no colon
    // behind the first word's start, at most one character is marked.
    at.length = colon != std::string_view::npos && colon + 1 > static_cast<std::size_t>(at.column)
                    ? static_cast<std::int64_t>(colon) + 1 - at.column
                    : std::min<std::int64_t>(at.length, 1);
    // Entries count from A, the symbol's number from C: A is entry 0 and gets 9, C is entry 3 and
    // gets 0. streams() goes back from a note code, where C is 1, with (code + 2) % 12, so C gives
    // 3 and A, code 10, gives 0.
    drums_[e] =
        add({SymbolKind::Drum, kDrumNames[e], at, drumTable_, static_cast<int>((e + 9) % 12), 0});
  }
}

void Symbols::includes() {
  for (const Watch::Include& inc : watch_.includes) {
    // The line's first word serves when the line shows no quote.
    Span at = nameOn(inc.file, inc.line, "");
    const std::string_view text = lineText(inc.file, inc.line);
    // One step passes the quote and one turns a place into a column: a quote at place 9 puts the
    // name at column 11.
    if (const std::size_t quote = text.find('"'); quote != std::string_view::npos)
      at = {inc.file, inc.line, static_cast<std::int64_t>(quote) + 2,
            static_cast<std::int64_t>(inc.written.size())};
    add({SymbolKind::Include, inc.written, at, -1, inc.target, -1});
  }
}

int Symbols::labelNamed(std::string_view name) const {
  const std::string key(name);
  if (auto it = lineLabels_.find(key); it != lineLabels_.end()) return it->second;
  if (auto it = otherLabels_.find(key); it != otherLabels_.end()) return it->second;
  return -1;
}

void Symbols::streams(const StreamRecord& record, const observers::PlayChecks* plays) {
  // Commands by where they stand, to join the record's events to them.
  std::map<std::tuple<int, std::int64_t, std::int64_t>, int> commands;
  for (std::size_t k = 0; k < result_.commands.size(); ++k) {
    const Span& at = result_.commands[k].at;
    // When several commands share a place, the first one is kept, and the notes recorded there
    // join it.
    commands.try_emplace({at.file, at.line, at.column}, static_cast<int>(k));
  }
  std::vector<int> files;  // by the record's number of a file
  for (const Stream& s : record.streams()) {
    for (std::size_t i = 0; i < s.count; ++i) {
      const StreamEvent& e = record.event(s, i);
      if (e.step != Step::Note && e.step != Step::Call && e.step != Step::Jump) continue;
      const auto number = static_cast<std::size_t>(e.file);
      if (number >= files.size()) files.resize(number + 1, -1);
      // The record numbers files in its own way, so each of its numbers is translated once, by
      // name, and remembered in files.
      if (files[number] < 0) files[number] = fileOf(record.where(e));
      const int file = files[number];
      if (e.step == Step::Note) {
        auto found = commands.find({file, e.line, e.column});
        // A note whose place has no bytes in commands is left out of the result's notes.
        if (found == commands.end()) continue;
        Note note{e.value, e.ticks};
        // noteVoices() is indexed by the event's order in the whole record, not by its place in
        // the stream. Without plays, or past the end of that list, the note keeps its default
        // voice.
        if (plays && static_cast<std::size_t>(e.order) < plays->noteVoices().size()) {
          const observers::PlayChecks::NoteVoice& v =
              plays->noteVoices()[static_cast<std::size_t>(e.order)];
          note.played = v.played;
          note.octave = v.octave;
          note.mode = v.mode;
        }
        // Taken before the push below, so it is the index the note is about to get.
        result_.commands[static_cast<std::size_t>(found->second)].note =
            static_cast<int>(result_.notes.size());
        result_.notes.push_back(note);
        // A note played as a drum refers to its drum.
        if (note.mode == 2 && note.code >= 1 && note.code <= 12)
          refer(drums_[static_cast<std::size_t>((note.code + 2) % 12)],
                result_.commands[static_cast<std::size_t>(found->second)].at);
        continue;
      }
      // A call is looked up among the macros alone, while a jump may find a label line or any
      // other label of the pages.
      const std::string_view name = record.name(e);
      const int symbol = e.step == Step::Call ? [&] {
        auto it = macros_.find(std::string(name));
        return it == macros_.end() ? -1 : it->second;
      }()
                                              : labelNamed(name);
      // The name stands after the ( or the /.
      refer(symbol, nameOn(file, e.line, name, e.column + 1));
    }
  }
}

void Symbols::selections(const StreamRecord& record) {
  for (const Selection& s : record.selections()) {
    const Location where = record.where(s);
    const int file = fileOf(where);
    // The command: its letters, a sign, its digits.
    const std::string_view text = lineText(file, s.line);
    auto end = static_cast<std::size_t>(std::max<std::int64_t>(s.column - 1, 0));
    // From here end moves past the command. For "@e12" it passes the @ and the e, finds no sign,
    // then passes both digits, so the length is 4. Letters count only within the first three
    // characters, so a longer run of letters is not swallowed.
    const std::size_t begin = end;
    while (end < text.size() &&
           (text[end] == '@' || text[end] == '^' ||
            (std::isalpha(static_cast<unsigned char>(text[end])) && end < begin + 3)))
      ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const Span at{file, s.line, s.column,
                  static_cast<std::int64_t>(std::max(end - begin, std::size_t{1}))};
    SymbolKind kind = SymbolKind::Wave;
    switch (s.kind) {
      case Choice::Waveform: kind = SymbolKind::Wave; break;
      case Choice::Envelope: kind = SymbolKind::Envelope; break;
      case Choice::ModEnvelope: kind = SymbolKind::Modulation; break;
      case Choice::PitchEnvelope: kind = SymbolKind::Pitch; break;
      // There is one drum table, so the number is not looked at. The continue goes on to the next
      // selection, past the lookup below.
      case Choice::DrumMode: refer(drumTable_, at); continue;
    }
    // A number that no instrument has makes no reference.
    if (auto it = chosen_.find({kind, s.number}); it != chosen_.end()) refer(it->second, at);
  }
}

void Symbols::lengths(const song::Song& song, const observers::PlayChecks& plays) {
  const std::vector<observers::TrackLengths>& all = plays.lengths();
  std::size_t next = 0;
  for (const auto& track : song.MMLTracks) {
    // Both lists are walked in step, so they must be in the same order. With tracks A, B and C and
    // lengths for A and C only, B leaves next where it is and C then matches.
    if (next >= all.size() || all[next].track != track->name) continue;
    for (const observers::ChannelLength& c : all[next].channels) {
      auto it = channels_.find({track->name, c.channel});
      if (it == channels_.end()) continue;
      result_.lengths.push_back({it->second, c.known, c.ticks, c.loops, c.loop});
    }
    ++next;
  }
}

// The order matters. tracks() fills the tables in which macros(), labels() and lengths() find
// their parents and channels, and macros() must precede labels() for labels inside macros.
// streams() and selections() refer to macros, labels, drums and instruments, so they come after
// all of these.
void Symbols::collect(const FileContext& ctx, const observers::PlayChecks* plays) {
  tracks(ctx.song);
  macros(ctx);
  labels();
  instruments(ctx.inst);
  includes();
  streams(ctx.streams, plays);
  selections(ctx.streams);
  if (plays) lengths(ctx.song, *plays);
}

// A message with no length: the command it stands at, else the word there.
void fillLengths(CompileResult& result) {
  std::map<std::tuple<int, std::int64_t, std::int64_t>, std::int64_t> commands;
  for (const Command& c : result.commands)
    commands.try_emplace({c.at.file, c.at.line, c.at.column}, c.at.length);
  for (Diagnostic& d : result.diagnostics) {
    // Skips messages without a place and those that brought their own length.
    if (d.at.file < 0 || d.at.length > 0) continue;
    if (auto it = commands.find({d.at.file, d.at.line, d.at.column}); it != commands.end()) {
      d.at.length = it->second;
      continue;
    }
    const std::string& text = result.texts[static_cast<std::size_t>(d.at.file)];
    std::size_t begin = 0;
    for (std::int64_t line = 1; line < d.at.line && begin != std::string::npos; ++line) {
      begin = text.find('\n', begin);
      if (begin != std::string::npos) ++begin;
    }
    // The text has fewer lines than the message's line number, so the length stays 0.
    if (begin == std::string::npos) continue;
    // May lie behind the end of the text. The loop below then does not run and the length is 0, as
    // it is for a message that stands on white space.
    std::size_t at = begin + static_cast<std::size_t>(std::max<std::int64_t>(d.at.column - 1, 0));
    std::size_t end = at;
    while (end < text.size() && !reader::isWS(static_cast<unsigned char>(text[end]))) ++end;
    d.at.length = static_cast<std::int64_t>(end - std::min(at, end));
  }
}

}  // namespace

CompileResult Compile(const std::string& name, FileSystem& files, const Options& options) {
  CompileResult result;
  ReadOnlyFiles fs(files);
  StringSink printed;  // what the command line would print: not shown
  RunContext run(fs, printed);
  run.opt = options;
  // run.opt is a copy, so the caller's options stay as they were. The settings not named here,
  // such as the bank or the header, apply as given.
  run.opt.verbose = false;
  run.opt.silent = true;
  run.opt.listing = run.opt.stats = run.opt.wav = run.opt.vgm = run.opt.roll = false;
  // Entered before anything can be reported, so the song itself is file 0.
  result.files.push_back(name);
  auto ctx = std::make_unique<FileContext>(run);
  Watch watch(result, ctx->reader, ctx->out.prefix());
  run.diag.setListener(&watch);
  ctx->reader.setLineObserver(&watch);
  observers::LabelChecks labels(ctx->reader, ctx->names, ctx->out.prefix());
  ctx->out.addObserver(&labels);
  ctx->out.addObserver(&watch);
  // Stays empty when the compile stops before the sections are through. Then no channel lengths
  // are collected and notes keep their default voices.
  std::optional<observers::PlayChecks> plays;
  bool sections = false;
  try {
    reader::Reader& r = ctx->reader;
    if (!r.open(name)) {
      result.diagnostics.push_back({Level::Error, "Error Opening " + name, {}});
      return result;
    }
    r.ClearPushback();
    r.ReadNextLine();
    if (!r.AtEOF() && ctx->out.openFirstPage(OutputFileName(name))) {
      sections = ProcessSections(*ctx);
      if (sections) WriteTables(*ctx);
      // Made even when the sections failed, so that collect() can still use its note voices, but
      // it reports only after a success.
      plays.emplace(ctx->streams, ctx->song, ctx->inst);
      if (sections) {
        labels.report(run.diag);
        plays->report(run.diag);
      }
      // finish() stands first so that it runs in either case; behind the && it would be skipped
      // after a failure.
      sections = ctx->out.finish() && sections;
    } else {
      // A source without a single line counts as compiled. A first page that did not open does
      // not.
      sections = r.AtEOF();
    }
  } catch (const FileFailed&) {
    ctx->out.abandon();
    sections = false;
  } catch (const PageLimitAbort&) {
    ctx->out.abandon();
    Diagnostic d{Level::Error, "Output Exceeds 16K Limit! Aborting!", {}};
    Location at;
    // The reader still stands where the limit was met, so its location is the message's place. The
    // length of 0 is filled in by fillLengths().
    if (ctx->reader.location(at, true)) d.at = {watch.fileOf(at.file), at.line, at.column, 0};
    result.diagnostics.push_back(std::move(d));
    sections = false;
  } catch (const std::bad_alloc&) {
    ctx->out.abandon();
    result.diagnostics.push_back({Level::Error, "Error: Out Of Memory", {}});
    sections = false;
  }
  // Reached after the failures caught above as well, so the messages and symbols of the part that
  // was compiled are returned along with compiled being false.
  result.compiled = sections;
  // Keeps texts in step with files, with an empty text for a file that was named but not read.
  // This must come before Symbols, which looks for names in these lines.
  result.texts.resize(result.files.size());
  for (std::size_t k = 0; k < result.files.size(); ++k)
    if (auto it = fs.texts.find(result.files[k]); it != fs.texts.end())
      result.texts[k] = std::move(it->second);
  Symbols symbols(result, watch);
  symbols.collect(*ctx, plays ? &*plays : nullptr);
  // Needs the commands and the texts, and leaves the places of messages alone apart from their
  // length.
  fillLengths(result);
  // Moved out only now, since collect() reads the instruments from the context.
  result.instruments = std::move(ctx->inst);
  // watch is destroyed before run, so it is taken off while both still exist.
  run.diag.setListener(nullptr);
  return result;
}

}  // namespace sonabrix::front
