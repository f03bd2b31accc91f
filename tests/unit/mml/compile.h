// Test helpers: run the whole program in process on songs given as strings,
// and read the channel streams of the page back as short token lines.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/process_file.h"

namespace sonabrix::test {

struct SongRun {
  int status = -1;
  std::string out;                           // standard output
  std::map<std::string, std::string> files;  // every file put in place, by name
  std::map<std::string, std::string> dropped;  // what a failed file wrote, not put in place
};

// Runs the program over fs, which holds the inputs (and may refuse outputs).
inline SongRun RunIn(MemoryFileSystem& fs, const std::vector<std::string>& words) {
  StringSink sink;
  SongRun run;
  run.status = front::RunCommandLine(words, fs, sink);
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

// Compiles song.mml; the options come before the file name.
inline SongRun RunSong(const std::string& source, std::vector<std::string> options = {"-s"}) {
  options.push_back("song.mml");
  return RunFiles({{"song.mml", source}}, options);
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
  SongRun run = RunSong(source, options);
  std::string stream = Streams(run.files["song.asm"]);
  std::string opening = "Channel000:", ending = " f1 ff";
  if (block.channel != 0) {
    opening = "Channel000: d4 dd ff d0 00 dc 08 f1 Channel001: f0 LOW(Channel000) HIGH(Channel000)";
    ending = " ff";
  }
  Compiled result;
  result.messages = run.out;
  if (stream.rfind(opening, 0) != 0 || stream.size() < opening.size() + ending.size() ||
      stream.compare(stream.size() - ending.size(), ending.size(), ending) != 0) {
    result.bytes = "unexpected stream: " + stream;
    return result;
  }
  result.bytes = stream.substr(opening.size(), stream.size() - opening.size() - ending.size());
  if (!result.bytes.empty()) result.bytes.erase(0, 1);
  return result;
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace sonabrix::test
