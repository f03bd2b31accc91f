// Running out of memory at any allocation of a run: the whole program, in
// process, over files in memory, with operator new failing at its N-th call
// (once, or from there on) for every N a run makes. Each file either compiles
// and puts its outputs in place, or fails with "Error: Out Of Memory" (or a
// commit that could not take a new name: "Cannot allocate memory") and leaves
// them; nothing escapes, nothing is left half made. This program replaces
// operator new for itself, which is why it is a program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/files.h"
#include "front/command_line.h"

namespace {

bool gCounting = false;  // during a run
long gCalls = 0;         // calls of operator new in the run
long gFailAt = 0;        // the call that fails; 0 for none
bool gFailFrom = false;  // and every call after it

}  // namespace

void* operator new(std::size_t n) {
  if (gCounting && (++gCalls == gFailAt || (gFailFrom && gFailAt > 0 && gCalls > gFailAt)))
    throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Files = std::map<std::string, std::string>;

const Files kOld = {{"a.asm", "old a\n"},         {"a.lst", "old a listing\n"},
                    {"a.wav", "old a wav\n"},     {"a.vgm", "old a vgm\n"},
                    {"a.svg", "old a roll\n"},    {"b.asm", "old b\n"},
                    {"sngInit.c", "old set-up\n"}};
const std::vector<std::string> kWords{
    "-s", "--listing", "--wav", "--vgm", "--roll", "--seconds=0.1", "a.mml", "-v", "b.mml"};

struct Result {
  int status;
  std::string out;
  Files outputs;
  std::map<std::string, bool> compiled;
  int pending;
};

// The run, with allocation failAt failing (and every one after it, with from).
Result run(long failAt, bool from, const std::vector<std::string>& words = kWords) {
  sonabrix::MemoryFileSystem fs;
  fs.inputs["a.mml"] = ".TRACK 0 a\n.CHANNEL 1 x\n t120 c4 d4\n.INCLUDE \"inst.mml\"\n";
  fs.inputs["inst.mml"] = ".WAVE 0 w\n 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n";
  fs.inputs["b.mml"] = ".TRACK 0 b\n.CHANNEL 2 y\n e4 [2 f8 g8 ]\n";
  fs.outputs = kOld;
  sonabrix::StringSink sink;
  sink.text.reserve(1 << 20);  // standard output takes no memory of the run's
  Result r;
  std::vector<std::pair<std::string, bool>> compiled;
  compiled.reserve(4);
  gCalls = 0;
  gFailFrom = from;
  gFailAt = failAt;
  gCounting = true;
  r.status = sonabrix::front::RunCommandLine(
      words, fs, sink,
      [&](const std::string& source, bool ok) { compiled.emplace_back(source, ok); });
  gCounting = false;
  r.out = sink.text;
  r.outputs = fs.outputs;
  for (const auto& [source, ok] : compiled) r.compiled[source] = ok;
  r.pending = fs.pending;
  return r;
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    const Result clean = run(0, false);
    ASSERT_EQ(0, clean.status) << clean.out;
    fresh = clean.outputs;
    total = gCalls;
    // What b.mml writes when a.mml fails: default names count on across the files of a run.
    std::vector<std::string> alone = kWords;
    std::erase(alone, "a.mml");
    bAlone = run(0, false, alone).outputs.at("b.asm");
  }

  // The outputs each file left are all new or all old, as it compiled or not.
  void check(const Result& r) {
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    EXPECT_EQ(0, r.pending);
    const bool told = r.out.find("Error: Out Of Memory\n") != std::string::npos ||
                      r.out.find("Note: Cannot allocate memory\n") != std::string::npos;
    if (r.status == 1) {
      EXPECT_TRUE(told) << r.out;
    }
    for (const auto& [name, old] : kOld) {
      SCOPED_TRACE(name);
      const std::string source = name[0] == 'a' ? "a.mml" : "b.mml";
      const auto it = r.outputs.find(name);
      ASSERT_NE(it, r.outputs.end());
      const bool compiled = r.compiled.count(source) && r.compiled.at(source);
      if (name == "sngInit.c") {
        EXPECT_TRUE(it->second == old || it->second.find("#asm") != std::string::npos);
      } else if (compiled) {
        EXPECT_TRUE(it->second == fresh.at(name) || (name == "b.asm" && it->second == bAlone));
      } else if (name != "a.lst") {  // a failed file puts its listing in place
        EXPECT_EQ(old, it->second);
      }
    }
  }

  Files fresh;
  std::string bAlone;
  long total = 0;  // allocations of a run
};

TEST_F(OutOfMemory, AtAnyAllocationOnce) {
  ASSERT_GT(total, 100);
  int failed = 0;
  for (long n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    const Result r = run(n, false);
    check(r);
    failed += r.status;
    // Running out fails the file, and the run goes on with the next one.
    if (r.compiled.count("a.mml")) {
      EXPECT_EQ(1u, r.compiled.count("b.mml")) << r.out;
    }
  }
  EXPECT_GT(failed, 0);
}

TEST_F(OutOfMemory, AtAnyAllocationAndEveryOneAfter) {
  int failed = 0;
  for (long n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("allocations from " + std::to_string(n) + " of " + std::to_string(total));
    const Result r = run(n, true);
    check(r);
    failed += r.status;
  }
  // All but the last few (the files in memory keep a log of what they put in
  // place, which they may leave short).
  EXPECT_GT(failed, total - 10);
}

}  // namespace
