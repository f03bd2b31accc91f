// The per-file run when an output cannot be opened or written: the file fails
// in order, the run goes on with the next file, and the exit status says so.
#include "front/process_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonabrix::front {
namespace {

const std::string kSmall = ".TRACK 0 t\n.CHANNEL 1 a\n c4\n";

// About 8900 data lines: the first page fills up inside the channel.
std::string bigSong() {
  std::string text = ".TRACK 0 big\n.CHANNEL 1 a\n";
  for (int k = 0; k < 1100; ++k) text += " c4 d4 e4 f4\n";
  return text;
}

int dataLines(const std::string& page) {
  int n = 0;
  for (std::size_t at = page.find("\t\t.db\t\t"); at != std::string::npos;
       at = page.find("\t\t.db\t\t", at + 1))
    ++n;
  return n;
}

TEST(ProcessFile, OutputFailures) {
  struct Case {
    const char* what;
    const char* full;        // a file whose writes fail
    const char* unwritable;  // a file that cannot be opened
    std::string messages;
    int status;
    std::vector<std::string> written;  // outputs present after the run
  } cases[] = {
      {"first page cannot be opened",
       nullptr,
       "song.asm",
       "Error Opening Output [song.asm]\nError Processing file song.mml\n",
       1,
       {"next.asm", "sngInit.c"}},
      {"first page write error",
       "song.asm",
       nullptr,
       "Error Writing Output [song.asm]\nError Processing file song.mml\n",
       1,
       {"next.asm", "sngInit.c", "song.asm"}},
      {"set-up file cannot be opened: the file still compiled",
       nullptr,
       "sngInit.c",
       "Error Opening sngInit.c\nError Opening sngInit.c\n",
       0,
       {"next.asm", "song.asm"}},
      {"set-up file write error",
       "sngInit.c",
       nullptr,
       "Error Writing Output [sngInit.c]\nError Processing file song.mml\n"
       "Error Writing Output [sngInit.c]\nError Processing file next.mml\n",
       1,
       {"next.asm", "sngInit.c", "song.asm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.inputs["song.mml"] = kSmall;
    fs.inputs["next.mml"] = kSmall;
    if (c.full) fs.full[c.full] = true;
    if (c.unwritable) fs.unwritable[c.unwritable] = true;
    StringSink out;
    EXPECT_EQ(c.status, RunCommandLine({"-s", "song.mml", "next.mml"}, fs, out));
    EXPECT_EQ(c.messages, out.text);
    std::vector<std::string> written;
    for (const auto& [name, text] : fs.outputs) written.push_back(name);
    EXPECT_EQ(c.written, written);
  }
}

TEST(ProcessFile, SecondPageFailureEndsOnlyThatFile) {
  for (bool cannotOpen : {true, false}) {
    SCOPED_TRACE(cannotOpen ? "second page cannot be opened" : "second page write error");
    MemoryFileSystem fs;
    fs.inputs["big.mml"] = bigSong();
    fs.inputs["next.mml"] = kSmall;
    (cannotOpen ? fs.unwritable : fs.full)["big2.asm"] = true;
    StringSink out;
    EXPECT_EQ(1, RunCommandLine({"-s", "big.mml", "next.mml"}, fs, out));
    EXPECT_EQ(std::string("Page Overflow: Breaking File!\nNew File: [big2.asm]\n") +
                  (cannotOpen ? "Error Opening Output [big2.asm]\n"
                              : "Error Writing Output [big2.asm]\n") +
                  "Error Processing file big.mml\n",
              out.text);
    EXPECT_EQ(8192, dataLines(fs.outputs["big.asm"]));
    // The next file compiles and its set-up file names only its own page.
    ASSERT_EQ(1u, fs.outputs.count("next.asm"));
    ASSERT_EQ(1u, fs.outputs.count("sngInit.c"));
    EXPECT_NE(std::string::npos, fs.outputs["sngInit.c"].find("\"next.asm\""));
    EXPECT_EQ(std::string::npos, fs.outputs["sngInit.c"].find("big"));
  }
}

}  // namespace
}  // namespace sonabrix::front
