// Physical lines as the reader cuts them from a source that arrives in blocks
// of any size: a line feed ends a line, a carriage return right before it is
// dropped, any other carriage return is a character, and a line stops after
// 255 characters, the rest being read as the next line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "reader/lines.h"

namespace {

using sonabrix::reader::Reader;

// Hands the source out at most `chunk` bytes per read.
class ChunkedInput final : public sonabrix::InputFile {
 public:
  ChunkedInput(const std::string& text, std::size_t chunk) : text_(text), chunk_(chunk) {}
  long read(char* buf, std::size_t n) override {
    n = std::min({n, chunk_, text_.size() - pos_});
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& text_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

class ChunkedFiles final : public sonabrix::FileSystem {
 public:
  ChunkedFiles(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}
  std::unique_ptr<sonabrix::InputFile> openRead(const std::string&) override {
    return std::make_unique<ChunkedInput>(text_, chunk_);
  }
  std::unique_ptr<sonabrix::OutputFile> openWrite(const std::string&) override { return nullptr; }
  sonabrix::FileId identify(const std::string&) override { return {}; }

 private:
  std::string text_;
  std::size_t chunk_;
};

std::vector<std::string> readLines(const std::string& text, std::size_t chunk) {
  ChunkedFiles files(text, chunk);
  sonabrix::Options opt;
  sonabrix::StringSink sink;
  sonabrix::Diag diag(opt, sink);
  Reader r(files, diag);
  EXPECT_TRUE(r.open("song.mml"));
  std::vector<std::string> lines;
  for (;;) {
    int n = r.ReadALine();
    if (r.AtEOF()) break;
    lines.emplace_back(r.line(), static_cast<std::size_t>(n));
  }
  return lines;
}

// The rules above, one byte at a time.
std::vector<std::string> cutByHand(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' || (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
      k += text[k] == '\r';
      lines.push_back(line);
      line.clear();
      continue;
    }
    line += text[k];
    if (line.size() == Reader::kLineMax) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

const std::size_t kChunks[] = {1, 2, 3, 7, 254, 255, 256, 1 << 16};

TEST(ReaderLines, CutsAtLineEndsAndAt255Characters) {
  const std::string x254(254, 'x'), x255(255, 'x');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r\r\n", {"a\rb\r"}},
      {"end\r", {"end\r"}},
      {"\n\r\n", {"", ""}},
      {x254 + "\r\nnext", {x254, "next"}},
      {x254 + "\rnext", {x254 + "\r", "next"}},
      {x255 + "\n", {x255, ""}},
      {x255 + "\r\n", {x255, ""}},
      {x255 + x255 + "abc", {x255, x255, "abc"}},
      {x255, {x255}},
  };
  for (const Case& c : cases)
    for (std::size_t chunk : kChunks)
      EXPECT_EQ(readLines(c.text, chunk), c.lines)
          << "chunk " << chunk << ", text " << c.text.substr(0, 20);
}

TEST(ReaderLines, BlockEndsAnywhereGiveTheSameLines) {
  // Lines near 255 characters, with carriage returns where they matter most.
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 200000) {
    std::size_t len =
        std::uniform_int_distribution<std::size_t>(0, 9)(rng) < 7 ? 250 + rng() % 12 : rng() % 600;
    for (std::size_t k = 0; k < len; ++k) text += rng() % 23 == 0 ? '\r' : "abc ;:"[rng() % 6];
    text += rng() % 3 == 0 ? "\r\n" : "\n";
  }
  const auto expected = cutByHand(text);
  for (std::size_t chunk : kChunks) EXPECT_EQ(readLines(text, chunk), expected) << chunk;
}

// Every delivered line with where it stands, then the messages.
std::string deliverLines(const std::string& text, std::size_t chunk) {
  ChunkedFiles files(text, chunk);
  sonabrix::Options opt;
  opt.locations = true;
  sonabrix::StringSink sink;
  std::string got;
  {
    sonabrix::Diag diag(opt, sink);
    Reader r(files, diag);
    EXPECT_TRUE(r.open("song.mml"));
    for (r.ReadNextLine(); !r.AtEOF(); r.ReadNextLine()) {
      const sonabrix::SourcePoint at = r.point(true);
      got += std::to_string(at.line) + ":" + std::to_string(at.column) + " [";
      got.append(r.line(), static_cast<std::size_t>(r.InputBufferNRead));
      got += "]\n";
    }
    const sonabrix::SourcePoint end = r.point(true);
    got += "end " + std::to_string(end.line) + "\n";
  }
  return got + sink.text;
}

TEST(ReaderLines, SkippedLinesAreTheSameWhereverBlocksEnd) {
  // Blank and comment lines of every shape between lines that are delivered:
  // white space of every kind (bytes $80 and up count as white space), 0
  // bytes, carriage returns, runs of blanks about 64 long, and lines near and
  // past 255 characters whose rest is read as a line of its own; more than
  // two full blocks.
  const std::string pieces[] = {"",
                                " ",
                                "\t \t",
                                "\r",
                                "; note",
                                "   ;indented",
                                std::string("\0tail", 5),
                                std::string(" \0x", 3),
                                "\x80\xff\xa0",
                                "\xff;x",
                                "c d e",
                                " label:",
                                ";" + std::string(253, 'x'),
                                ";" + std::string(254, 'x'),
                                ";" + std::string(300, 'x') + " c d",
                                std::string(63, ' ') + ";x",
                                std::string(64, '\t') + ";",
                                std::string(65, ' ') + "c",
                                std::string(254, ' '),
                                std::string(260, ' ') + "c",
                                std::string(300, ' ')};
  std::mt19937 rng(11);
  std::string text;
  while (text.size() < 140000) {
    text += pieces[rng() % std::size(pieces)];
    text += rng() % 4 == 0 ? "\r\n" : "\n";
  }
  text += "; no line feed at the end";
  // One byte per read never holds a whole line: every line is copied and judged.
  const std::string expected = deliverLines(text, 1);
  for (std::size_t chunk : kChunks) EXPECT_EQ(deliverLines(text, chunk), expected) << chunk;
}

}  // namespace
