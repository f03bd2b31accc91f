// The assembly writer: line forms, the label prefix, counting, the page split,
// the song header and write errors.
#include "core/emitter.h"

#include <gtest/gtest.h>

#include "support/support.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sonabrix {
namespace {

// Data lines of a page: what the assembler turns into bytes.
int dataLines(const std::string& page) {
  // Only the start of a line is matched, so labels, equates and comments are left out. A .dw line
  // adds one here although it holds two bytes, so the result equals the byte count only for pages
  // without .dw lines.
  int n = 0;
  for (const auto& line : test::Lines(page))
    if (line.rfind("\t\t.db\t\t", 0) == 0 || line.rfind("\t\t.dw\t\t", 0) == 0) ++n;
  return n;
}

std::string byteLine(int value) {
  char text[16];
  // The mask keeps the low 8 bits: 256 gives $00 and -1 gives $ff. Unmasked, a negative value
  // would print eight hex digits and be cut short by the 16-character buffer.
  std::snprintf(text, sizeof text, "\t\t.db\t\t$%02x\n", value & 0xFF);
  return text;
}

// Gives each test an emitter with song.asm already open, writing through a batch into a file
// system held in memory. Pages can be read from fs.outputs only after endPages has finished and
// committed them; messages are read through messages().
class EmitterTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;
  OutputBatch batch{fs};
  Options opt;
  StringSink sink;
  Diag diag{opt, sink};
  // Built from batch, diag and opt, so it must stay declared after them: members are initialised
  // in the order of declaration.
  Emitter out{batch, diag, opt.hdrName};

  void SetUp() override { ASSERT_TRUE(out.openFirstPage("song.asm")); }

  // Ends the pages and puts them in place, as the end of a file does.
  void endPages() {
    // The pages are finished before any is committed, and a second page is committed only if a
    // split made one. A failed ASSERT here leaves this helper but not the calling test, which goes
    // on to its own checks.
    ASSERT_TRUE(out.finish());
    ASSERT_TRUE(batch.commit({out.outputName()}).placed);
    if (out.outputName2()) {
      ASSERT_TRUE(batch.commit({*out.outputName2()}).placed);
    }
  }

  // n byte lines; the k-th of them holds the low 8 bits of first + k.
  void bytes(int n, int first = 0) {
    for (int k = 0; k < n; ++k) out.OutputByteCode(first + k);
  }

  // The flush comes first so that the sink has the text of every message so far. Nothing clears
  // the sink, so a later call returns the earlier messages as well.
  std::string messages() {
    diag.flush();
    return sink.text;
  }
};

TEST_F(EmitterTest, LineFormsWithAndWithoutPrefix) {
  struct Case {
    const char* what;
    std::function<void(Emitter&)> write;
    std::string plain, prefixed;
    // What outBytes() must report after the write: one for each .db line, hence 2 for a reference,
    // and 0 for labels, equates and comments.
    int counted;
  } cases[] = {
      {"label", [](Emitter& e) { e.OutputLabel("x"); }, "x:", "tune_x:", 0},
      {"label line", [](Emitter& e) { e.OutputLabelCR("TRACK"); }, "TRACK:\n", "tune_TRACK:\n", 0},
      {"index label", [](Emitter& e) { e.OutputIndexLabel("TRACK"); }, "TRACK_IX:\n",
       "tune_TRACK_IX:\n", 0},
      {"equate", [](Emitter& e) { e.Equate("TEMPO", "\t\t\t=\t\t$0000\n"); },
       "TEMPO:\t\t\t=\t\t$0000\n", "tune_TEMPO:\t\t\t=\t\t$0000\n", 0},
      {"comment", [](Emitter& e) { e.Text(";--------Begin t--------\n"); },
       ";--------Begin t--------\n", ";--------Begin t--------\n", 0},
      {"byte", [](Emitter& e) { e.OutputByteCode(0xdb); }, "\t\t.db\t\t$db\n", "\t\t.db\t\t$db\n",
       1},
      {"byte 256", [](Emitter& e) { e.OutputByteCode(256); }, "\t\t.db\t\t$00\n",
       "\t\t.db\t\t$00\n", 1},
      {"byte -1", [](Emitter& e) { e.OutputByteCode(-1); }, "\t\t.db\t\t$ff\n", "\t\t.db\t\t$ff\n",
       1},
      {"byte 0x1234", [](Emitter& e) { e.OutputByteCode(0x1234); }, "\t\t.db\t\t$34\n",
       "\t\t.db\t\t$34\n", 1},
      {"byte -129", [](Emitter& e) { e.OutputByteCode(-129); }, "\t\t.db\t\t$7f\n",
       "\t\t.db\t\t$7f\n", 1},
      {"reference", [](Emitter& e) { e.OutputReference("TRACK"); },
       "\t\t.db\t\tLOW(TRACK)\n\t\t.db\t\tHIGH(TRACK)\n",
       "\t\t.db\t\tLOW(tune_TRACK)\n\t\t.db\t\tHIGH(tune_TRACK)\n", 2},
  };
  // Each form is written twice into a file system of its own, so neither text nor counts carry
  // over. The prefix goes before label names, also inside LOW() and HIGH(), but leaves comments
  // and byte values alone. For the bytes, -129 is ...ff7f in two's complement, so its low 8 bits
  // print as $7f.
  for (const Case& c : cases) {
    for (bool prefix : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (prefix ? " with -h=tune" : ""));
      MemoryFileSystem files;
      OutputBatch pages(files);
      Options o;
      if (prefix) o.hdrName = "tune";
      Emitter e(pages, diag, o.hdrName);
      ASSERT_TRUE(e.openFirstPage("x.asm"));
      c.write(e);
      EXPECT_EQ(c.counted, e.outBytes());
      ASSERT_TRUE(e.finish());
      ASSERT_TRUE(pages.commit({"x.asm"}).placed);
      EXPECT_EQ(prefix ? c.prefixed : c.plain, files.outputs["x.asm"]);
    }
  }
  // The emitters above all share the fixture's diag, so this one check covers every run of the
  // loop.
  EXPECT_EQ("", messages());
}

TEST_F(EmitterTest, SongHeader) {
  const std::string plain =
      ";----------header-----------\n"
      "hdr:\n"
      "\t\t.db\t\tLOW(TRACK_IX)\n\t\t.db\t\tHIGH(TRACK_IX)\n"
      "\t\t.db\t\tLOW(PITCH_IX)\n\t\t.db\t\tHIGH(PITCH_IX)\n"
      "\t\t.db\t\tLOW(FREQ_IX)\n\t\t.db\t\tHIGH(FREQ_IX)\n"
      "\t\t.db\t\tLOW(MODU_IX)\n\t\t.db\t\tHIGH(MODU_IX)\n"
      "\t\t.db\t\tLOW(DRUM_TAB)\n\t\t.db\t\tHIGH(DRUM_TAB)\n"
      "\t\t.dw\t\tTEMPO\n"
      "\t\t.dw\t\tN_WAVES\n"
      "\t\t.db\t\tLOW(WAVE_BASE)\n\t\t.db\t\tHIGH(WAVE_BASE)\n"
      ";--------end header ---------\n";
  // The prefix is added to the header's own label and to every name it refers to, the .dw operands
  // included. Only the two comment lines are the same in both forms.
  const std::string prefixed =
      ";----------header-----------\n"
      "tune_hdr:\n"
      "\t\t.db\t\tLOW(tune_TRACK_IX)\n\t\t.db\t\tHIGH(tune_TRACK_IX)\n"
      "\t\t.db\t\tLOW(tune_PITCH_IX)\n\t\t.db\t\tHIGH(tune_PITCH_IX)\n"
      "\t\t.db\t\tLOW(tune_FREQ_IX)\n\t\t.db\t\tHIGH(tune_FREQ_IX)\n"
      "\t\t.db\t\tLOW(tune_MODU_IX)\n\t\t.db\t\tHIGH(tune_MODU_IX)\n"
      "\t\t.db\t\tLOW(tune_DRUM_TAB)\n\t\t.db\t\tHIGH(tune_DRUM_TAB)\n"
      "\t\t.dw\t\ttune_TEMPO\n"
      "\t\t.dw\t\ttune_N_WAVES\n"
      "\t\t.db\t\tLOW(tune_WAVE_BASE)\n\t\t.db\t\tHIGH(tune_WAVE_BASE)\n"
      ";--------end header ---------\n";
  // The 14 is made of six references at two .db lines each, plus the .dw lines for TEMPO and
  // N_WAVES.
  out.OutputHeader();
  EXPECT_EQ(14, out.outBytes());  // the two .dw lines count one each
  endPages();
  EXPECT_EQ(plain, fs.outputs["song.asm"]);

  OutputBatch tuneBatch(fs);
  Emitter tune(tuneBatch, diag, "tune");
  ASSERT_TRUE(tune.openFirstPage("tune.asm"));
  tune.OutputHeader();
  ASSERT_TRUE(tune.finish());
  ASSERT_TRUE(tuneBatch.commit({"tune.asm"}).placed);
  EXPECT_EQ(prefixed, fs.outputs["tune.asm"]);
}

// What observers are handed: the owner, the origin and the bytes of each item.
TEST_F(EmitterTest, ItemsCarryTheirScopesOwnerAndOriginAndTheirBytes) {
  struct Seen final : ItemObserver {
    std::vector<std::string> items;
    void item(const Item& item, const Owner& owner) override {
      items.push_back(std::string(owner.name) + " " +
                      (item.origin ? std::to_string(item.origin->line) : "-") + " " +
                      std::to_string(item.bytes));
    }
  } seen;
  out.addObserver(&seen);
  const Location header{"song.mml", 3, 1}, entry{"song.mml", 7, 1};
  out.OutputByteCode(1);
  {
    // A scope lasts until its variable goes out of the block, and then the one around it applies
    // again. The braces therefore decide which items belong to TAB and which to rec.
    const Emitter::Scope table(out, {Owner::Table, "", "TAB"}, &header);
    out.OutputLabelCR("TAB");
    {
      const Emitter::Scope record(out, {Owner::Table, "TAB", "rec"});
      out.OutputReference("rec");
      const Emitter::Scope at(out, &entry);
      out.Equate("N", "\t\t=\t\t1\n");
    }
    out.Text(";\n");
  }
  out.OutputHeader();
  out.OutputByteCode(2);
  // In order: the byte outside any scope, the TAB label, the LOW and HIGH lines of the reference,
  // the equate, the closing comment back in TAB's scope, then the header's comment, its label and
  // its first reference.
  EXPECT_EQ((std::vector<std::string>{" - 1", "TAB 3 0", "rec 3 1", "rec 3 1", "rec 7 0", "TAB 3 0",
                                      "hdr 0 0", "hdr 0 0", "hdr 0 1", "hdr 0 1"}),
            std::vector<std::string>(seen.items.begin(), seen.items.begin() + 10));
  // The header starts at item 6 with a comment and a label. Five references fill items 8 to 17, so
  // item 18 is the .dw line for TEMPO.
  EXPECT_EQ("hdr 0 2", seen.items[18]);  // a .dw line holds two bytes
  EXPECT_EQ(" - 1", seen.items.back());  // the header's scope is over
}

TEST_F(EmitterTest, OnePageHolds8191Bytes) {
  bytes(8191);
  out.OutputLabelCR("tail");  // uncounted lines never split
  out.Text("\n");
  EXPECT_EQ(8191, out.outBytes());
  // The two counts agree because every counted line here is a .db of one byte; a .dw line would
  // set them apart.
  EXPECT_EQ(8191, out.pageBytes());
  EXPECT_FALSE(out.outputName2());
  endPages();
  EXPECT_EQ(1u, fs.outputs.size());
  EXPECT_EQ(8191, dataLines(fs.outputs["song.asm"]));
  EXPECT_EQ("", messages());
}

TEST_F(EmitterTest, The8192ndByteStaysAndWhatFollowsGoesToTheSecondPage) {
  bytes(8191);
  out.OutputLabelCR("before");  // written before the splitting line: stays on page 1
  out.OutputByteCode(0xab);     // the 8192nd byte fills the bank
  // The split happens as the 8192nd byte is written, not when the next one arrives. The count is
  // already back at 0, and even an uncounted label goes to the second page.
  EXPECT_EQ(0, out.outBytes());
  ASSERT_TRUE(out.outputName2());
  EXPECT_EQ("song2.asm", *out.outputName2());
  EXPECT_EQ(2, out.page());
  out.OutputLabelCR("after");
  out.OutputByteCode(0xcd);
  EXPECT_EQ(1, out.outBytes());
  endPages();

  const std::string& first = fs.outputs["song.asm"];
  EXPECT_EQ(8192, dataLines(first));
  const std::string ending = "before:\n" + byteLine(0xab);
  EXPECT_EQ(ending, first.substr(first.size() - ending.size()));
  EXPECT_EQ("after:\n" + byteLine(0xcd), fs.outputs["song2.asm"]);
  EXPECT_EQ("Page Overflow: Breaking File!\nNew File: [song2.asm]\n", messages());
}

TEST_F(EmitterTest, SplitBetweenTheLowAndHighLinesOfAReference) {
  bytes(8191);
  // A reference is two lines counted one by one. LOW is byte 8192 and fills the first page, so its
  // HIGH half opens the second.
  out.OutputReference("x");
  EXPECT_EQ(1, out.outBytes());  // the HIGH line counts on the second page
  endPages();
  const std::string& first = fs.outputs["song.asm"];
  const std::string low = "\t\t.db\t\tLOW(x)\n";
  EXPECT_EQ(low, first.substr(first.size() - low.size()));
  EXPECT_EQ("\t\t.db\t\tHIGH(x)\n", fs.outputs["song2.asm"]);
}

// The header's 14 counted lines are 16 bytes: the split stays at the 8190th counted line.
TEST_F(EmitterTest, HeaderLeaves8176BytesOnTheFirstPage) {
  out.OutputHeader();
  EXPECT_EQ(16, out.pageBytes());
  // 16 header bytes and 8175 more make 8191, one short of a full bank.
  bytes(8175);
  EXPECT_FALSE(out.outputName2());
  out.OutputByteCode(0x11);  // the 8176th after the header fills the bank, and stays
  ASSERT_TRUE(out.outputName2());
  out.OutputByteCode(0x22);
  endPages();
  // Lines are counted here, not bytes: 8190 lines hold 8192 bytes because the two .dw lines hold
  // two each.
  EXPECT_EQ(14 + 8176, dataLines(fs.outputs["song.asm"]));
  EXPECT_EQ(byteLine(0x22), fs.outputs["song2.asm"]);
}

TEST_F(EmitterTest, SecondPageFullAborts) {
  bytes(8192);
  // With 8192 bytes on the first page and 8191 on this one, 16383 bytes are out and both pages
  // still stand. The next byte would fill the second page, and that already aborts.
  bytes(8191, 1);
  EXPECT_EQ(8191, out.outBytes());
  EXPECT_THROW(out.OutputByteCode(0x5a), PageLimitAbort);
  EXPECT_EQ(
      "Page Overflow: Breaking File!\nNew File: [song2.asm]\n"
      "Output Exceeds 16K Limit! Aborting!\n",
      messages());
  // The pages are dropped with the file: nothing is put in place.
  std::vector<std::string> opened;
  // The batch still lists both pages as opened after the abort, but without a commit none of them
  // reaches fs.outputs.
  for (const auto& o : batch.opened()) opened.push_back(o.name);
  EXPECT_EQ((std::vector<std::string>{"song.asm", "song2.asm"}), opened);
  EXPECT_TRUE(fs.outputs.empty());
}

TEST_F(EmitterTest, SecondPageNameKeepsTheDirectoryAndInnerDots) {
  for (const char* name : {"music.new/a.b.asm", "./x.asm"}) {
    SCOPED_TRACE(name);
    // The same emitter is used for each name, so opening a first page must start the count and the
    // page number anew. Were it still on the second page, the 8192 bytes below would abort instead
    // of splitting.
    ASSERT_TRUE(out.openFirstPage(name));
    bytes(8192);
    ASSERT_TRUE(out.outputName2());
    std::string want(name);
    // The 2 goes before the last four characters, ".asm": music.new/a.b.asm becomes
    // music.new/a.b2.asm. The dots in the folder and in the stem are not taken for the extension.
    want.insert(want.size() - 4, "2");
    EXPECT_EQ(want, *out.outputName2());
    endPages();
    EXPECT_EQ(1u, fs.outputs.count(want));
  }
}

TEST_F(EmitterTest, WriteErrors) {
  struct Case {
    const char* what;
    const char* full;        // page whose writes fail
    const char* unwritable;  // page that cannot be opened
    // 10 lines stay on the first page, 8192 reach the split exactly, and 8195 put three lines on
    // the second page.
    int lines;
    bool fileFails;  // the error ends the file at the split
    std::string messages;
  } cases[] = {
      {"first page", "song.asm", nullptr, 10, false,
       "Error Writing Output [song.asm]\nNote: No space left on device\n"},
      {"second page", "song2.asm", nullptr, 8195, false,
       "Page Overflow: Breaking File!\nNew File: [song2.asm]\nError Writing Output [song2.asm]\n"
       "Note: No space left on device\n"},
      {"first page, found at the split", "song.asm", nullptr, 8192, true,
       "Page Overflow: Breaking File!\nNew File: [song2.asm]\nError Writing Output [song.asm]\n"
       "Note: No space left on device\n"},
      {"second page cannot be opened", nullptr, "song2.asm", 8192, true,
       "Page Overflow: Breaking File!\nNew File: [song2.asm]\nError Opening Output [song2.asm]\n"
       "Note: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    if (c.full) files.full[c.full] = true;
    if (c.unwritable) files.unwritable[c.unwritable] = true;
    StringSink text;
    Diag d(opt, text);
    Emitter e(files, d, opt.hdrName);
    ASSERT_TRUE(e.openFirstPage("song.asm"));
    if (c.fileFails) {
      // The error surfaces at the split, inside the write of the 8192nd byte. The split's own two
      // messages are printed before it, and the file is then given up with abandon() rather than
      // finished.
      EXPECT_THROW(for (int k = 0; k < c.lines; ++k) e.OutputByteCode(k), FileFailed);
      e.abandon();
    } else {
      for (int k = 0; k < c.lines; ++k) e.OutputByteCode(k);
      // The loop above runs through without an exception although the writes fail; here it is
      // finish() that returns the failure.
      EXPECT_FALSE(e.finish());
    }
    d.flush();
    EXPECT_EQ(c.messages, text.text);
  }
}

}  // namespace
}  // namespace sonabrix
