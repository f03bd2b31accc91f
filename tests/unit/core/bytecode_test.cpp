// The table of the channel byte code against what the compiler writes and
// what the language reference says: every command the MML commands write
// takes the operand bytes the table gives (the preview decodes by it), and
// the reference's table of commands names each byte as the table does.
#include "core/bytecode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/support.h"

namespace sonabrix::test {
namespace {

using bytecode::FindCommand;
using bytecode::kCommands;

// The number of tokens of a stream ("f0 LOW(x) HIGH(x)" is three).
int TokenCount(const std::string& tokens) {
  std::istringstream in(tokens);
  int n = 0;
  for (std::string t; in >> t;) ++n;
  return n;
}

TEST(ByteCode, CommandsWriteTheOperandsOfTheTable) {
  struct Row {
    const char* mml;
    int command;
  };
  const Row rows[] = {
      {"^D5", 0xD0},  {"o1", 0xD1},   {"o2", 0xD2},   {"o3", 0xD3},   {"o4", 0xD4},
      {"o5", 0xD5},   {"o6", 0xD6},   {"o7", 0xD7},   {">", 0xD8},    {"<", 0xD9},
      {"&", 0xDA},    {"t120", 0xDB}, {"v5", 0xDC},   {"p1,2", 0xDD}, {"q4", 0xDE},
      {"@V1", 0xDF},  {"}", 0xE1},    {"{", 0xE2},    {"[2", 0xE3},   {"]", 0xE4},
      {"@1", 0xE5},   {"@E1", 0xE6},  {"^ME1", 0xE7}, {"^MD1", 0xE8}, {"^MC1", 0xE9},
      {"^PE1", 0xEA}, {"^PD1", 0xEB}, {"@D1", 0xEC},  {"^SC1", 0xED}, {"^ST1", 0xEE},
      {"/x/", 0xEF},  {"'", 0xF1},    {"^T1", 0xF2},  {"^TR1", 0xF3}, {"^TA1", 0xF4},
      {"^FV1", 0xF5}, {"^FR1", 0xF6}, {"^FL1", 0xF7}, {"@M0", 0xF8},  {"^FO1", 0xF9},
  };
  std::set<int> written = {bytecode::kCall, bytecode::kEnd};  // every channel's frame
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mml);
    const std::string bytes = CompileMml(row.mml).bytes;
    const bytecode::CommandInfo* info = FindCommand(row.command);
    ASSERT_NE(info, nullptr);
    char first[3];
    std::snprintf(first, sizeof first, "%02x", row.command);
    EXPECT_EQ(bytes.substr(0, 2), first) << bytes;
    EXPECT_EQ(TokenCount(bytes), 1 + info->operandBytes) << bytes;
    written.insert(row.command);
  }
  // A channel's first command calls channel 0: the address follows it.
  EXPECT_EQ(FindCommand(bytecode::kCall)->operandBytes, 2);
  EXPECT_EQ(FindCommand(bytecode::kEnd)->operandBytes, 0);
  for (const bytecode::CommandInfo& info : kCommands) {
    if (!info.name) continue;
    EXPECT_TRUE(written.count(info.byte)) << info.name << " is written by no row";
  }
}

TEST(ByteCode, BytesThatBeginNothing) {
  for (int b = 0; b < bytecode::kFirstCommand; ++b) EXPECT_EQ(FindCommand(b), nullptr) << b;
  for (int b : {0xE0, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}) EXPECT_EQ(FindCommand(b), nullptr) << b;
}

// The rows of the preview's table of commands in docs/MML.md: byte, name.
std::map<int, std::string> DocumentedCommands() {
  std::ifstream in(SONABRIX_SOURCE_DIR "/docs/MML.md");
  std::string line;
  while (std::getline(in, line) && line != "### Commands") {
  }
  std::map<int, std::string> names;
  // "| $D8, $D9 | octave up, octave down | ..." or "| $D1-$D7 | octave | ..."
  const std::regex row(R"(^\| (\$[0-9A-F]{2}(?:(?:, |-)\$[0-9A-F]{2})*) \| ([^|]+) \|)");
  while (std::getline(in, line) && (line.empty() || line[0] == '|' || names.empty())) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    std::vector<int> bytes;
    const std::string list = m[1];
    const std::regex byte(R"(\$([0-9A-F]{2}))");
    for (std::sregex_iterator b(list.begin(), list.end(), byte), end; b != end; ++b)
      bytes.push_back(std::stoi((*b)[1], nullptr, 16));
    if (list.find('-') != std::string::npos) {
      const int from = bytes.front(), to = bytes.back();
      bytes.clear();
      for (int b = from; b <= to; ++b) bytes.push_back(b);
    }
    std::vector<std::string> words;
    std::istringstream parts(m[2].str());
    for (std::string w; std::getline(parts, w, ',');) {
      w.erase(0, w.find_first_not_of(' '));
      w.erase(w.find_last_not_of(' ') + 1);
      words.push_back(w);
    }
    for (std::size_t k = 0; k < bytes.size(); ++k)
      names[bytes[k]] = words.size() == bytes.size() ? words[k] : words.front();
  }
  return names;
}

TEST(ByteCode, TheReferenceNamesEveryCommand) {
  std::map<int, std::string> documented = DocumentedCommands();
  ASSERT_FALSE(documented.empty()) << "no table of commands in docs/MML.md";
  for (const bytecode::CommandInfo& info : kCommands) {
    SCOPED_TRACE(info.byte);
    auto it = documented.find(info.byte);
    if (!info.name) {
      EXPECT_EQ(it, documented.end());
      continue;
    }
    ASSERT_NE(it, documented.end()) << info.name;
    EXPECT_EQ(it->second, info.name);
  }
}

}  // namespace
}  // namespace sonabrix::test
