// What the tests share: the whole program run in process on files held in
// memory, the lines of a text, the streams and table entries of a page as
// tokens, MML data lines compiled alone, a song read through the section pass
// only, and the checks of tables of rows.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"
#include "front/context.h"
#include "front/sections.h"

namespace sonabrix::test {

// What a run of the program left.
struct SongRun {
  int status = -1;
  std::string out;                             // standard output
  std::map<std::string, std::string> files;    // every file put in place, by name
  std::map<std::string, std::string> dropped;  // what a failed file wrote, not put in place

  // A file put in place; empty when there is none.
  std::string file(const std::string& name) const {
    auto it = files.find(name);
    return it == files.end() ? std::string() : it->second;
  }
  std::string page() const { return file("song.asm"); }
};

// Runs the program on the words over fs, which holds the inputs (and may
// refuse outputs); done is told after each file, as the command line tells it.
inline SongRun RunIn(MemoryFileSystem& fs, const std::vector<std::string>& words,
                     const front::FileDone& done = {}) {
  StringSink sink;
  SongRun run;
  run.status = front::RunCommandLine(words, fs, sink, done);
  run.out = sink.text;
  run.files = fs.outputs;
  run.dropped = fs.dropped;
  return run;
}

inline SongRun RunFiles(const std::map<std::string, std::string>& inputs,
                        const std::vector<std::string>& words) {
  MemoryFileSystem fs;
  fs.inputs = inputs;
  return RunIn(fs, words);
}

// A song in a file system that a test may set up first (files that cannot be
// written, inputs beside it), and the program run on it with each go()'s words.
struct ProgramRun {
  MemoryFileSystem fs;
  std::string out;  // standard output of the last run
  int status = -1;

  explicit ProgramRun(const std::string& song, const std::string& name = "song.mml") {
    fs.inputs[name] = song;
  }
  ProgramRun& go(const std::vector<std::string>& words) {
    const SongRun run = RunIn(fs, words);
    status = run.status;
    out = run.out;
    return *this;
  }
  bool has(const std::string& name) const { return fs.outputs.count(name) > 0; }
  const std::string& file(const std::string& name) { return fs.outputs[name]; }
};

// Compiles song.mml; the options come before the file name.
inline SongRun RunSong(const std::string& source, std::vector<std::string> options = {"-s"}) {
  options.push_back("song.mml");
  return RunFiles({{"song.mml", source}}, options);
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The streams at the top of a page as one line of tokens: "name:" for a label,
// two hex digits for a byte, LOW(name) and HIGH(name) for the halves of a
// reference. The first line of another form (the tables) ends it.
inline std::string Streams(const std::string& page) {
  std::istringstream in(page);
  std::string line, tokens;
  const std::string db = "\t\t.db\t\t";
  while (std::getline(in, line)) {
    std::string token;
    if (line.rfind(db + "$", 0) == 0 && line.size() == db.size() + 3) {
      token = line.substr(db.size() + 1);
    } else if (line.rfind(db + "LOW(", 0) == 0 || line.rfind(db + "HIGH(", 0) == 0) {
      token = line.substr(db.size());
    } else if (!line.empty() && line.back() == ':' && line.find('\t') == std::string::npos) {
      token = line;
    } else {
      break;
    }
    if (!tokens.empty()) tokens += ' ';
    tokens += token;
  }
  return tokens;
}

// The bytes of the .db lines right after the line "label:" (a comment may
// follow the colon), as upper-case hex separated by blanks.
inline std::string EntryBytes(const std::string& page, const std::string& label) {
  auto lines = Lines(page);
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind(label + ":", 0) != 0) ++k;
  if (k == lines.size()) return "<no " + label + ">";
  std::string bytes;
  for (++k; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    auto dollar = l.find('$');
    if (l.find(".db") == std::string::npos || dollar == std::string::npos) break;
    if (!bytes.empty()) bytes += ' ';
    for (char ch : l.substr(dollar + 1)) bytes += static_cast<char>(std::toupper(ch));
  }
  return bytes;
}

struct Compiled {
  std::string bytes;     // what the data lines wrote, between the block's opening and its end
  std::string messages;  // standard output (under -s: the diagnostics only)
};

struct Block {
  int channel = 1;
  bool subTrack = false;
  bool verbose = false;
};

// Compiles MML data lines as the only block of a fresh track.
inline Compiled CompileMml(const std::string& lines, Block block = {}) {
  std::string source = block.subTrack ? ".SUBTRACK\n" : ".TRACK\n";
  source += ".CHANNEL " + std::to_string(block.channel) + "\n" + lines + "\n";
  std::vector<std::string> options{"-s"};
  if (block.verbose) options.push_back("-v");
  const SongRun run = RunSong(source, options);
  // A line that prints an error fails the file: its page is what it wrote.
  const auto dropped = run.dropped.find("song.asm");
  const std::string stream =
      Streams(run.status != 0 && dropped != run.dropped.end() ? dropped->second : run.page());
  std::string opening = "Channel000:", ending = " f1 ff";
  if (block.channel != 0) {
    opening = "Channel000: d4 dd ff d0 00 dc 08 f1 Channel001: f0 LOW(Channel000) HIGH(Channel000)";
    ending = " ff";
  }
  Compiled result;
  result.messages = run.out;
  // Which messages are errors is the cases' business: the line's own messages are compared.
  const std::string failed = "Error Processing file song.mml\n";
  if (result.messages.ends_with(failed))
    result.messages.resize(result.messages.size() - failed.size());
  if (stream.rfind(opening, 0) != 0 || stream.size() < opening.size() + ending.size() ||
      stream.compare(stream.size() - ending.size(), ending.size(), ending) != 0) {
    result.bytes = "unexpected stream: " + stream;
    return result;
  }
  result.bytes = stream.substr(opening.size(), stream.size() - opening.size() - ending.size());
  if (!result.bytes.empty()) result.bytes.erase(0, 1);
  return result;
}

// A song read through the section pass alone, its records kept for inspection.
struct ReadSong {
  MemoryFileSystem fs;
  StringSink sink;
  front::RunContext run{fs, sink};
  std::unique_ptr<front::FileContext> ctx;
  bool result = false;  // what the section pass returned

  explicit ReadSong(const std::string& text, bool verbose = false, bool silent = true) {
    run.opt.verbose = verbose;
    run.opt.silent = silent;
    fs.inputs["song.mml"] = text;
    ctx = std::make_unique<front::FileContext>(run);
    ctx->reader.open("song.mml");
    ctx->reader.ReadNextLine();
    result = front::ProcessSections(*ctx);
  }
  const instruments::Instruments& inst() const { return ctx->inst; }
  // Everything printed so far.
  std::string out() {
    run.diag.flush();
    return sink.text;
  }
};

// A data line compiled alone into a channel: the bytes it writes and every message.
struct MmlRow {
  const char* mml;
  const char* bytes;
  const char* messages = "";
  int channel = 1;
};

// Compiles each row in its channel, as a track or (block.subTrack) a sub-track.
inline void CheckMml(std::span<const MmlRow> rows, Block block = {}) {
  for (const MmlRow& row : rows) {
    SCOPED_TRACE(std::string("mml: ") + row.mml + " in channel " + std::to_string(row.channel));
    const Compiled got = CompileMml(row.mml, {row.channel, block.subTrack, block.verbose});
    EXPECT_EQ(row.bytes, got.bytes);
    EXPECT_EQ(row.messages, got.messages);
  }
}

// A whole song and the messages it gives.
struct SongRow {
  const char* what;
  std::string song;
  std::string messages;
};

// messagesOf(song): the messages the row is about.
template <typename MessagesOf>
void CheckSongs(std::span<const SongRow> rows, MessagesOf messagesOf) {
  for (const SongRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.messages, messagesOf(row.song));
  }
}

}  // namespace sonabrix::test
