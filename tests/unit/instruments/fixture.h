// Helpers for the instrument tests: read a song into a file context, or
// compile it whole in memory and pick table entries out of the page.
#pragma once

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "front/process_file.h"
#include "front/sections.h"

namespace sonabrix::testing {

// A song read through the section pass, its records kept for inspection.
struct ReadSong {
  MemoryFileSystem fs;
  StringSink sink;
  front::RunContext run{fs, sink};
  std::unique_ptr<front::FileContext> ctx;
  bool result = false;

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

// A whole run in memory.
struct Compiled {
  int status = 0;
  std::string out;
  MemoryFileSystem fs;

  std::string file(const std::string& name) const {
    auto it = fs.outputs.find(name);
    return it == fs.outputs.end() ? std::string() : it->second;
  }
  std::string page() const { return file("song.asm"); }
};

inline Compiled Compile(const std::string& song, std::vector<std::string> words = {"-s",
                                                                                   "song.mml"}) {
  Compiled c;
  c.fs.inputs["song.mml"] = song;
  StringSink sink;
  c.status = front::RunCommandLine(words, c.fs, sink);
  c.out = sink.text;
  return c;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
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

}  // namespace sonabrix::testing
