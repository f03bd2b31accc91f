// The player set-up file: its comment frame, the driver calls in their fixed
// order, and the includes of one or two pages.
#include <gtest/gtest.h>

#include "support/support.h"

namespace sonabrix::test {
namespace {

// Two characters, 64 dashes and two characters make the 68 of a frame line.
const std::string kBorder = "/*" + std::string(64, '-') + "*/";

// The file after its 16-line frame and the two empty lines that follow it.
std::string AfterFrame(const std::string& file) {
  std::size_t at = 0;
  for (int k = 0; k < 16 && at != std::string::npos; ++k) at = file.find('\n', at + (k > 0));
  if (at == std::string::npos || file.compare(at, 3, "\n\n\n") != 0) return "no frame: " + file;
  return file.substr(at + 3);
}

// Stops before the high byte <_ah and the jsr, because these depend on the number of pages: a test
// appends stz for one page or the bank of _sngBank2 for two.
const std::string kBankCall =
    ";-----------------\n"
    "; set bank values \n"
    ";\n"
    "\tlda \t#$03\n"
    "\tsta\t<_dh\n"
    "\tlda\t#BANK(_sngBank1)\n"
    "\tsta\t<_al\n";
// A complete call with its closing empty line, so that the next call can be appended directly. The
// other calls are expected right behind it.
const std::string kTrackCall =
    ";--------------------------------\n"
    "; set track index table location \n"
    ";\n"
    "\tlda    #$04\n"
    "\tsta    <_dh\n"
    "\tlda\t#LOW(TRACK_IX)\n"
    "\tsta\t<_al\n"
    "\tlda\t#HIGH(TRACK_IX)\n"
    "\tsta\t<_ah\n"
    "\tjsr\tpsg_bios\n"
    "\n";
// Closes the assembler block and the body of sngInit(), then opens a new block for the song data.
// As it directly follows the last driver call, matching it there proves that no further call was
// written.
const std::string kIncludesHead =
    "#endasm\n"
    "}\n"
    "/*---------------------------------*/\n"
    "/* includes for song data          */\n"
    "/*---------------------------------*/\n"
    "\n"
    "#asm\n";

TEST(SetupFile, FrameOf16LinesOf68Characters) {
  SongRun run = RunSong(".TRACK\n");
  auto lines = Lines(run.files["sngInit.c"]);
  // An ASSERT, because the lines are indexed up to 18 below.
  ASSERT_GE(lines.size(), 19u);
  for (std::size_t k = 0; k < 16; ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + lines[k]);
    EXPECT_EQ(68u, lines[k].size());
    bool border = k == 0 || k == 4 || k == 6 || k == 12 || k == 15;
    if (border) {
      EXPECT_EQ(kBorder, lines[k]);
    } else {
      EXPECT_NE(kBorder, lines[k]);
      EXPECT_EQ("/*", lines[k].substr(0, 2));
      // The last two of 68 characters.
      EXPECT_EQ("*/", lines[k].substr(66));
    }
  }
  EXPECT_NE(std::string::npos, lines[1].find("sonabrix"));
  EXPECT_EQ("", lines[16]);
  EXPECT_EQ("", lines[17]);
  EXPECT_EQ("sngInit()", lines[18]);
}

// With one page the second bank is cleared by stz and no second include is written. No -b is
// passed here, and the page goes to bank 9. A song without a tempo gets no tempo call.
TEST(SetupFile, TracksOnly) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 1\nc\n");
  EXPECT_EQ("sngInit()\n{\n#asm\n" + kBankCall + "\tstz\t<_ah\n\tjsr\tpsg_bios\n\n" + kTrackCall +
                kIncludesHead +
                "    .data\n"
                "    .bank   9\n"
                "    .org    $8000\n"
                "_sngBank1:\n"
                "    .include  \"song.asm\"\n"
                "    .code\n"
                "\n"
                "#endasm\n",
            AfterFrame(run.files["sngInit.c"]));
}

// The tracks set 120 and 150, and the file loads 150 alone.
TEST(SetupFile, TempoCallLoadsTheSongTempo) {
  SongRun run = RunSong(".TRACK\n.CHANNEL 1\nt120\n.TRACK\n.CHANNEL 2\nt150\n");
  const std::string tempoCall =
      ";--------------------\n"
      "; Set Tempo \n"
      ";\n"
      "\tlda\t#10\n"
      "\tsta\t<_dh\n"
      "\n"
      "\tlda\t#150\n"
      "\tsta\t<_al\n"
      "\tjsr\tpsg_bios\n"
      "\n";
  std::string text = AfterFrame(run.files["sngInit.c"]);
  // Searching for the three parts joined together checks the place of the tempo call as well as
  // its text: after the track table, before the includes, with nothing between.
  EXPECT_NE(std::string::npos, text.find(kTrackCall + tempoCall + kIncludesHead)) << text;
}

TEST(SetupFile, SplitOutputUsesTwoBanks) {
  std::string source = ".TRACK\n.CHANNEL 1\n";
  // 41 lines of 100 notes are 4100 notes. At two bytes a note that is 8200 bytes, more than the
  // 8192 between $8000 and $A000, so a second page is needed.
  for (int k = 0; k < 41; ++k) source += std::string(100, 'c') + "\n";
  SongRun run = RunSong(source, {"-s", "-b12"});
  ASSERT_EQ(0, run.status) << run.out;
  ASSERT_EQ(1u, run.files.count("song2.asm"));
  // The second page takes the bank after the one given by -b, 12 + 1 = 13, and its own origin at
  // $A000.
  EXPECT_EQ("sngInit()\n{\n#asm\n" + kBankCall +
                "\tlda\t#BANK(_sngBank2)\n\tsta\t<_ah\n\tjsr\tpsg_bios\n\n" + kTrackCall +
                kIncludesHead +
                "    .data\n"
                "    .bank   12\n"
                "    .org    $8000\n"
                "_sngBank1:\n"
                "    .include  \"song.asm\"\n"
                "    .code\n"
                "\n"
                "    .data\n"
                "    .bank   13\n"
                "    .org    $A000\n"
                "_sngBank2:\n"
                "    .include  \"song2.asm\"\n"
                "    .code\n"
                "\n"
                "#endasm\n",
            AfterFrame(run.files["sngInit.c"]));
}

// The source gives its sections in another order than the calls, which are neither in source order
// nor sorted by driver number: 5, 8, 6, 7, 9, 10. The tempo loaded is the track's 140, not the
// drum's 300.
TEST(SetupFile, RegistrationOrderIsFixed) {
  const std::string source =
      ".PERC 0 kit\n"
      "C: T300 E0 W1\n"
      ".ENVELOPE\n"
      ".MOD 0 m\n"
      " 0 1 2\n"
      ".ADSR 0 a\n"
      " R4 L31 D2,-1\n"
      ".PITCH 0 p\n"
      " 0 -2\n"
      ".TRACK\n"
      ".CHANNEL 1\n"
      "t140\n"
      ".WAVE 0 w0\n"
      ".WAVE 1 w1\n"
      ".WAVE 2 w2\n"
      " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31\n";
  // The drum's W1 chooses a waveform without data, an error: --permissive keeps the file.
  SongRun run = RunSong(source, {"-s", "--permissive"});
  ASSERT_EQ(0, run.status) << run.out;
  std::string text = AfterFrame(run.files["sngInit.c"]);
  std::size_t at = text.find(kTrackCall);
  ASSERT_NE(std::string::npos, at);
  // Only the first waveform that holds data is registered.
  const char* calls[] = {
      ";--------------------\n; register wave forms\n;\n\tlda\t#5\n\tsta\t<_dh\n\n"
      "\tlda\t#LOW(w2)\n\tsta\t<_al\n\tlda\t#HIGH(w2)\n\tsta\t<_ah\n\tjsr\tpsg_bios\n\n",
      ";--------------------------\n; register pitch envelopes \n;\n\tlda\t#8\n\tsta\t<_dh\n\n"
      "\tlda\t#LOW(PITCH_IX)\n\tsta\t<_al\n\tlda\t#HIGH(PITCH_IX)\n\tsta\t<_ah\n\tjsr\tpsg_"
      "bios\n\n",
      ";--------------------\n; register envelopes \n;\n\tlda\t#6\n\tsta\t<_dh\n\n"
      "\tlda\t#LOW(FREQ_IX)\n\tsta\t<_al\n\tlda\t#HIGH(FREQ_IX)\n\tsta\t<_ah\n\tjsr\tpsg_bios\n\n",
      ";--------------------\n; register modulation \n;\n\tlda\t#7\n\tsta\t<_dh\n\n"
      "\tlda\t#LOW(MODU_IX)\n\tsta\t<_al\n\tlda\t#HIGH(MODU_IX)\n\tsta\t<_ah\n\tjsr\tpsg_bios\n\n",
      ";--------------------\n; register percussion \n;\n\tlda\t#9\n\tsta\t<_dh\n\n"
      "\tlda\t#LOW(DRUM_TAB)\n\tsta\t<_al\n\tlda\t#HIGH(DRUM_TAB)\n\tsta\t<_ah\n\tjsr\tpsg_"
      "bios\n\n",
      ";--------------------\n; Set Tempo \n;\n\tlda\t#10\n\tsta\t<_dh\n\n"
      "\tlda\t#140\n\tsta\t<_al\n\tjsr\tpsg_bios\n\n",
  };
  // From here at moves on by the length of each call, so the calls must follow one another without
  // a gap.
  at += kTrackCall.size();
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    // Stops at the first mismatch, since the offsets of the later calls would be wrong as well.
    ASSERT_EQ(call, text.substr(at, std::string(call).size()));
    at += std::string(call).size();
  }
  EXPECT_EQ(kIncludesHead, text.substr(at, kIncludesHead.size()));
}

// Leaving the file out is a normal result under -h, so the status stays 0.
TEST(SetupFile, NotWrittenWithHeaderOption) {
  SongRun run = RunSong(".TRACK\n", {"-s", "-h"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(0u, run.files.count("sngInit.c"));
}

// Two failures in turn: the file can't be opened, then it opens but can't be written. Both end
// with status 1.
TEST(SetupFile, OpenAndWriteFailures) {
  MemoryFileSystem fs;
  fs.inputs["song.mml"] = ".TRACK\n.CHANNEL 1\nt120\n";
  fs.unwritable["sngInit.c"] = true;
  // Nothing of the file is made when it cannot be opened, and the song fails.
  SongRun run = RunIn(fs, {"-s", "-v", "song.mml"});
  EXPECT_EQ(1, run.status);
  auto lines = Lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  // Counted from the end, because -v puts traces of varying number before the messages.
  EXPECT_EQ("Error Opening sngInit.c", lines[lines.size() - 3]);
  EXPECT_EQ("Note: Permission denied", lines[lines.size() - 2]);
  EXPECT_EQ("Error Processing file song.mml", lines.back());
  // The missing trace shows that generation of the calls was never reached.
  EXPECT_EQ(std::string::npos, run.out.find("genSetTempo"));
  EXPECT_EQ(0u, run.files.count("song.asm"));

  // Lifts the first failure so that the open succeeds and only the write fails. Without -v the
  // output holds nothing but the messages and can be compared whole.
  fs.unwritable.clear();
  fs.full["sngInit.c"] = true;
  run = RunIn(fs, {"-s", "song.mml"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "Error Writing Output [sngInit.c]\nNote: No space left on device\n"
      "Error Processing file song.mml\n",
      run.out);
}

// A page name goes between the quotes of an .include line as it is: one that
// would end the quotes, escape, or start a line of its own fails the file
// before the set-up file is made, and leaves the old one; under -h no set-up
// file is written and any name will do.
TEST(SetupFile, PageNamesItCannotHoldFailTheFile) {
  // Control characters such as tab and DEL are refused along with quote, backslash and line feed.
  // Bytes from 0x80 up, slashes, apostrophes and brackets pass.
  const struct {
    std::string source;
    bool refused;
  } cases[] = {
      {"a\"b.mml", true},      {"a\\b.mml", true},       {"a\nb.mml", true},
      {"tab\there.mml", true}, {"del\x7f.mml", true},    {"m\xc3\xbasica.mml", false},
      {"dir/song.mml", false}, {"it's [ok].mml", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    MemoryFileSystem fs;
    fs.inputs[c.source] = ".TRACK 0 t\n.CHANNEL 1 a\n c4\n";
    // An existing set-up file, so that a refusal which came after opening it would show as lost
    // contents.
    fs.outputs["sngInit.c"] = "old\n";
    const SongRun run = RunIn(fs, {"-s", c.source});
    // The page name is the source name with its four characters ".mml" replaced: dir/song.mml
    // gives dir/song.asm, directory included.
    const std::string page = c.source.substr(0, c.source.size() - 4) + ".asm";
    if (c.refused) {
      EXPECT_EQ(1, run.status);
      EXPECT_EQ("Error: File Name [" + page + "] Cannot Be Written Into sngInit.c\n" +
                    "Error Processing file " + c.source + "\n",
                run.out);
      EXPECT_EQ("old\n", run.file("sngInit.c"));
      EXPECT_EQ(0u, run.files.count(page));
    } else {
      EXPECT_EQ(0, run.status) << run.out;
      EXPECT_NE(std::string::npos, run.file("sngInit.c").find("\"" + page + "\""));
    }
    // Run for the refused names too: the same source must succeed once no set-up file has to hold
    // its name.
    EXPECT_EQ(0, RunIn(fs, {"-s", "-h", c.source}).status);
  }
}

}  // namespace
}  // namespace sonabrix::test
