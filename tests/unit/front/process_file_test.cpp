// The per-file run when outputs or inputs fail: the file fails in order and
// leaves every file as it was, the run goes on with the next file, and the
// exit status says so.
#include "front/process_file.h"

#include <gtest/gtest.h>

#include "support/support.h"

#include <map>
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

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, text] : files) names.push_back(name);
  return names;
}

TEST(ProcessFile, OutputFailures) {
  struct Case {
    const char* what;
    const char* full;         // a file whose writes fail
    const char* unwritable;   // a file that cannot be opened
    const char* unplaceable;  // a file that cannot be put in place
    std::string messages;
    int status;
    std::vector<std::string> written;  // outputs present after the run
  } cases[] = {
      {"first page cannot be opened",
       nullptr,
       "song.asm",
       nullptr,
       "Error Opening Output [song.asm]\nNote: Permission denied\nError Processing file song.mml\n",
       1,
       {"next.asm", "sngInit.c"}},
      {"first page write error",
       "song.asm",
       nullptr,
       nullptr,
       "Error Writing Output [song.asm]\nNote: No space left on device\n"
       "Error Processing file song.mml\n",
       1,
       {"next.asm", "sngInit.c"}},
      {"set-up file cannot be opened",
       nullptr,
       "sngInit.c",
       nullptr,
       "Error Opening sngInit.c\nNote: Permission denied\nError Processing file song.mml\n"
       "Error Opening sngInit.c\nNote: Permission denied\nError Processing file next.mml\n",
       1,
       {}},
      {"set-up file write error",
       "sngInit.c",
       nullptr,
       nullptr,
       "Error Writing Output [sngInit.c]\nNote: No space left on device\n"
       "Error Processing file song.mml\n"
       "Error Writing Output [sngInit.c]\nNote: No space left on device\n"
       "Error Processing file next.mml\n",
       1,
       {}},
      {"first page cannot be put in place: nothing is",
       nullptr,
       nullptr,
       "song.asm",
       "Error Writing Output [song.asm]\nNote: Input/output error\nError Processing file "
       "song.mml\n",
       1,
       {"next.asm", "sngInit.c"}},
      {"set-up file cannot be put in place: the pages go back",
       nullptr,
       nullptr,
       "sngInit.c",
       "Error Writing Output [sngInit.c]\nNote: Input/output error\n"
       "Error Processing file song.mml\n"
       "Error Writing Output [sngInit.c]\nNote: Input/output error\n"
       "Error Processing file next.mml\n",
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.inputs["song.mml"] = kSmall;
    fs.inputs["next.mml"] = kSmall;
    if (c.full) fs.full[c.full] = true;
    if (c.unwritable) fs.unwritable[c.unwritable] = true;
    if (c.unplaceable) fs.unplaceable[c.unplaceable] = true;
    const test::SongRun run = test::RunIn(fs, {"-s", "song.mml", "next.mml"});
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.messages, run.out);
    EXPECT_EQ(c.written, namesOf(fs.outputs));
    EXPECT_EQ(0, fs.pending);
  }
}

// A source or include whose size or time changes while it is read would
// compile what the reads happened to meet: the file fails instead.
TEST(ProcessFile, SourcesThatChangeWhileReadFail) {
  for (const char* changing : {"song.mml", "inst.mml"}) {
    SCOPED_TRACE(changing);
    MemoryFileSystem fs;
    fs.inputs["song.mml"] = kSmall + ".INCLUDE \"inst.mml\"\n";
    fs.inputs["inst.mml"] = " d4\n";
    fs.outputs["song.asm"] = "old\n";
    fs.changing[changing] = true;
    const test::SongRun run = test::RunIn(fs, {"-s", "song.mml"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(std::string("Error: Source [") + changing +
                  "] Changed While It Was Read\nError Processing file song.mml\n",
              run.out);
    EXPECT_EQ((std::vector<std::string>{"song.asm"}), namesOf(fs.outputs));
    EXPECT_EQ("old\n", fs.outputs["song.asm"]);
  }
}

TEST(ProcessFile, SecondPageFailureEndsOnlyThatFile) {
  for (bool cannotOpen : {true, false}) {
    SCOPED_TRACE(cannotOpen ? "second page cannot be opened" : "second page write error");
    MemoryFileSystem fs;
    fs.inputs["big.mml"] = bigSong();
    fs.inputs["next.mml"] = kSmall;
    (cannotOpen ? fs.unwritable : fs.full)["big2.asm"] = true;
    const test::SongRun run = test::RunIn(fs, {"-s", "big.mml", "next.mml"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(
        std::string("Page Overflow: Breaking File!\nNew File: [big2.asm]\n") +
            (cannotOpen ? "Error Opening Output [big2.asm]\nNote: Permission denied\n"
                        : "Error Writing Output [big2.asm]\nNote: No space left on device\n") +
            "Error Processing file big.mml\n",
        run.out);
    // Neither page of the failed file is put in place; the next file compiles
    // and its set-up file names only its own page.
    EXPECT_EQ((std::vector<std::string>{"next.asm", "sngInit.c"}), namesOf(fs.outputs));
    EXPECT_NE(std::string::npos, fs.outputs["sngInit.c"].find("\"next.asm\""));
    EXPECT_EQ(std::string::npos, fs.outputs["sngInit.c"].find("big"));
    EXPECT_EQ(0, fs.pending);
  }
}

// A run over two songs, the first with an include and a listing, over outputs
// that exist from an earlier run. Whatever fails, and wherever, each file
// either compiled and put all its outputs in place, or failed and left every
// output as it was (its listing excepted, which is written for a failed file
// too); sngInit.c is the last compiled file's. Two faults in one commit may
// leave an output new whose old file could not be exchanged back: the run
// says so and names where the old file is kept. Every temporary file left is
// named in the messages. (What b.mml writes depends on how far a.mml got:
// default names count on across the files of a run.)
class Faults : public ::testing::Test {
 protected:
  const std::vector<std::string> words{"-s", "--listing", "a.mml", "b.mml"};
  const std::map<std::string, std::string> old{{"a.asm", "old a\n"},
                                               {"a.lst", "old a listing\n"},
                                               {"b.asm", "old b\n"},
                                               {"b.lst", "old b listing\n"},
                                               {"sngInit.c", "old set-up\n"}};
  std::map<std::string, std::string> fresh;  // the outputs of a run without faults
  std::map<std::string, std::vector<std::string>> outputsOf{
      {"a.mml", {"a.asm", "a.lst", "sngInit.c"}}, {"b.mml", {"b.asm", "b.lst", "sngInit.c"}}};

  void prepare(MemoryFileSystem& fs) {
    fs.inputs["a.mml"] = ".TRACK 0 a\n.CHANNEL 1 x\n c4 d4\n.INCLUDE \"inst.mml\"\n";
    fs.inputs["inst.mml"] = ".WAVE 0 w\n 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n";
    fs.inputs["b.mml"] = kSmall;
    fs.outputs = old;
  }

  // What a file may have left of output: its old text, or the new one when
  // it compiled (or when the run says the old one could not be put back).
  void expectLeft(const std::string& source, const std::string& output, bool compiled,
                  const std::string& out, const std::string& now) {
    SCOPED_TRACE(source + ": " + output);
    const bool isNew = now == (output == "sngInit.c" ? setupOf[source] : alone[output]) ||
                       (fresh.count(output) && now == fresh.at(output));
    const bool keptNew =
        out.find("Error: Output [" + output + "] Could Not Be Put Back\n") != std::string::npos;
    if (compiled) {
      EXPECT_TRUE(isNew) << now;
    } else if (output.ends_with(".lst")) {
      EXPECT_TRUE(now == old.at(output) || now.rfind("; sonabrix listing of", 0) == 0) << now;
    } else {
      EXPECT_TRUE(now == old.at(output) || (keptNew && isNew)) << now;
    }
  }

  // Runs with the faults set by fault(); checks what every file left.
  std::string check(const std::function<void(MemoryFileSystem&)>& fault) {
    MemoryFileSystem fs;
    prepare(fs);
    fault(fs);
    std::map<std::string, bool> compiled;
    // sngInit.c as each file left it.
    std::map<std::string, std::string> setupAfter;
    std::string out;
    const test::SongRun run = test::RunIn(fs, words, [&](const std::string& source, bool ok) {
      compiled[source] = ok;
      setupAfter[source] = fs.outputs["sngInit.c"];
    });
    std::string before = old.at("sngInit.c");
    for (const auto& [source, outputs] : outputsOf) {
      SCOPED_TRACE(source);
      EXPECT_EQ(1u, compiled.count(source));
      for (const std::string& output : outputs) {
        const std::string& now = output == "sngInit.c" ? setupAfter[source] : fs.outputs[output];
        if (output == "sngInit.c" && !compiled[source] && now == before) continue;
        expectLeft(source, output, compiled[source], run.out, now);
      }
      before = setupAfter[source];
    }
    EXPECT_EQ(before, fs.outputs["sngInit.c"]);
    for (const auto& [name, text] : fs.outputs)
      if (name.find(".sonabrix-") != std::string::npos) {
        EXPECT_NE(std::string::npos, run.out.find("[" + name + "]")) << name << "\n" << run.out;
      }
    EXPECT_EQ(fs.inputs.size(), 3u);
    EXPECT_EQ(0, fs.pending);
    return run.out;
  }

  void SetUp() override {
    for (const std::string source : {"a.mml", "b.mml"}) {
      MemoryFileSystem fs;
      prepare(fs);
      const test::SongRun run = test::RunIn(fs, {"-s", "--listing", source});
      ASSERT_EQ(0, run.status) << run.out;
      setupOf[source] = fs.outputs["sngInit.c"];
      for (const std::string& output : outputsOf[source]) alone[output] = fs.outputs[output];
    }
    MemoryFileSystem fs;
    prepare(fs);
    const test::SongRun run = test::RunIn(fs, words);
    ASSERT_EQ(0, run.status) << run.out;
    fresh = fs.outputs;
    bytes = fs.bytesWritten;
    reads = fs.reads;
    steps = fs.steps;
  }

  std::map<std::string, std::string> setupOf, alone;  // of each file compiled alone
  long long bytes = 0;
  long reads = 0;
  long steps = 0;  // of the commits
};

TEST_F(Faults, WriteFailingAtAnyByte) {
  ASSERT_GT(bytes, 100);
  // Every third byte (outputs are written in whole blocks), and the last one.
  std::vector<long long> points;
  for (long long at = 0; at < bytes - 1; at += 3) points.push_back(at);
  points.push_back(bytes - 1);
  for (long long at : points) {
    SCOPED_TRACE("writes fail after byte " + std::to_string(at));
    const std::string out = check([&](MemoryFileSystem& fs) { fs.failWriteAfter = at; });
    EXPECT_NE(std::string::npos, out.find("Error Writing Output [")) << out;
  }
  EXPECT_EQ("", check([&](MemoryFileSystem& fs) { fs.failWriteAfter = bytes; }));
}

TEST_F(Faults, ReadFailingAtAnyCall) {
  ASSERT_GE(reads, 4);  // two sources, an include, and the ends of the files
  for (long call = 1; call <= reads; ++call) {
    SCOPED_TRACE("read " + std::to_string(call) + " fails");
    const std::string out = check([&](MemoryFileSystem& fs) { fs.failRead = call; });
    const std::string cause = "\nNote: Input/output error\n";
    EXPECT_TRUE(out.find("Error Reading [a.mml]" + cause + "Error Processing file a.mml\n") == 0 ||
                out.find("Error Reading [inst.mml]" + cause + "Error Processing file a.mml\n") ==
                    0 ||
                out == "Error Reading [b.mml]" + cause + "Error Processing file b.mml\n")
        << out;
  }
}

}  // namespace
}  // namespace sonabrix::front

namespace sonabrix::front {
namespace {

TEST_F(Faults, CommitStepsFailingOneOrTwoAtATime) {
  // Each file's commit is three exchanges and three removals.
  ASSERT_EQ(12, steps);
  std::map<std::string, int> seen;
  for (long first = 1; first <= steps + 3; ++first) {
    for (long second = first; second <= steps + 3; ++second) {
      SCOPED_TRACE("steps " + std::to_string(first) + " and " + std::to_string(second) + " fail");
      const std::string out = check([&](MemoryFileSystem& fs) { fs.failSteps = {first, second}; });
      for (const char* what : {"Error Writing Output [", "Could Not Be Put Back",
                               "Could Not Be Removed", "Its Old File Is Kept As"})
        if (out.find(what) != std::string::npos) ++seen[what];
    }
  }
  // Every path of the commit was taken.
  EXPECT_EQ(4u, seen.size());
}

}  // namespace
}  // namespace sonabrix::front
