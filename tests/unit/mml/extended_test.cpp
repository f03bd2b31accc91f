// The @ and ^ command families: selectors, ranges, forced values, refusals
// and the diagnostics for selectors no command takes.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace sonabrix::test {
namespace {

TEST(ValueChange, Commands) {
  const MmlRow rows[] = {
      // Nothing is defined here: every choice is reported at the end of the file.
      {"@3 @0 @127", "e5 03 e5 00 e5 7f",
       "Warning: Waveform 3 Is Not Defined\nWarning: Waveform 0 Is Not Defined\nWarning: Waveform "
       "127 Is Not Defined\n"},
      {"@128", "e5 01", "Waveform: Bad value. Forcing to 1\nWarning: Waveform 1 Is Not Defined\n"},
      // The sign is no selector; the digit after it is then left over.
      {"@-1", "",
       "PVC: Channel 1 [Channel001]: Ignoring -\nChannel 1 [Channel001]: Ignoring 1 (49)\n"},
      {"@D-127 @D126 @d-1", "ec 81 ec 7e ec ff"},
      {"@D127", "ec 00", "Detune: Bad Value. forcing to 0\n"},
      {"@D-128", "ec 00", "Detune: Bad Value. forcing to 0\n"},
      {"@E0 @e127", "e6 00 e6 7f",
       "Warning: Envelope 0 Is Not Defined\nWarning: Envelope 127 Is Not Defined\n"},
      {"@E128", "e6 01", "@E: bad value. Forcing to 1\nWarning: Envelope 1 Is Not Defined\n"},
      {"@V-31 @v31 @V 5", "df e1 df 1f df 05"},
      {"@V32", "df 00", "@V: value out of range. Forcing to 0\n"},
      {"@V-32", "df 00", "@V: value out of range. Forcing to 0\n"},
  };
  CheckMml(rows);
}

TEST(ValueChange, Selectors) {
  const MmlRow rows[] = {
      // Only a space ends the family quietly; V5 is then a volume command.
      {"@ V5", "dc 05"},
      {"@", ""},
      {"@\t5", "",
       "PVC: Channel 1 [Channel001]: Ignoring \t\nChannel 1 [Channel001]: Ignoring 5 (53)\n"},
      // A letter that is no command begins a waveform's name.
      {"@X c", "10 30", "Error: Unknown Waveform [X]\n"},
      {"@! c", "10 30", "PVC: Channel 1 [Channel001]: Ignoring !\n"},
  };
  CheckMml(rows);
}

// Blocks chosen by the name on their header line: the number that selects
// each, counted as the tables count them; the names no block has.
TEST(ValueChange, InstrumentsByName) {
  const std::string blocks =
      ".WAVE 0 square\n 31 0\n.WAVE 1 empty\n.WAVE 2 saw\n 0 8\n"
      ".ENVELOPE\n.ADSR 0 pluck\n.ADSR 1 swell\n L8\n.MOD 0 none\n.MOD 1 vib\n 1 -1\n"
      ".PITCH 0 drop\n 0 -2\n.TRACK\n.CHANNEL 1\n";
  struct Row {
    const char* mml;
    const char* bytes;  // the channel's, after its call of channel 0
    const char* messages = "";
  };
  const Row rows[] = {
      {"@square @saw", "e5 00 e5 01"},  // a block without data takes no place
      {"@Epluck @eswell", "e6 00 e6 01"},
      {"^MEvib ^PEdrop", "e7 00 ea 00"},
      // Names keep their case: one no block has is read as before, its letters as music.
      {"^MEVib", "e7 00 dc 00 c0 30", "Channel 1 [Channel001]: Ignoring i (105)\n"},
      {"@flute c", "10 30", "Error: Unknown Waveform [flute]\n"},
      {"@sqare", "", "Error: Unknown Waveform [sqare]\nNote: Did You Mean [square]?\n"},
      {"@empty", "", "Error: Waveform [empty] Holds No Data\n"},
      {"^MEnone", "", "Error: Modulation Envelope [none] Holds No Data\n"},
      {"@later", "",
       "Error: Unknown Waveform [later]\nNote: Waveform [later] Is Defined Later, At Line 18\n"},
      {"^PEbend", "",
       "Error: Unknown Pitch Envelope [bend]\nNote: Pitch Envelope [bend] Is Defined Later, At "
       "Line 21\n"},
      // What a silent song holds keeps its reading: @E, ^ME and ^PE with a
      // letter after them read 0 unless a block has the name.
      {"@Ecade", "e6 00 10 30 a0 30 30 30 50 30"},
      {"^MEc4", "e7 00 10 30"},
      {"@E1", "e6 01"},
  };
  const std::string later = ".WAVE 3 later\n 1\n.ENVELOPE\n.PITCH bend\n 1\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mml);
    const SongRun run = RunSong(blocks + row.mml + "\n" + later);
    const auto dropped = run.dropped.find("song.asm");
    const std::string page =
        run.status != 0 && dropped != run.dropped.end() ? dropped->second : run.page();
    std::string stream = Streams(page);
    const std::string head = "Channel001: f0 LOW(Channel000) HIGH(Channel000)";
    const auto at = stream.find(head);
    ASSERT_NE(at, std::string::npos) << stream;
    stream = stream.substr(at + head.size());
    stream = stream.substr(0, stream.find(" ff WAVE_TAB:"));
    if (!stream.empty()) stream.erase(0, 1);
    EXPECT_EQ(stream, row.bytes);
    std::string messages = run.out;
    const std::string failed = "Error Processing file song.mml\n";
    if (messages.ends_with(failed)) messages.resize(messages.size() - failed.size());
    EXPECT_EQ(messages, row.messages);
  }
  // --permissive reads every one of them as before names were read.
  const SongRun old = RunSong(blocks + "@square\n", {"-s", "--permissive"});
  EXPECT_EQ(old.out,
            "PVC: Channel 1 [Channel001]: Ignoring s\n"
            "On/Off ratio (Q): Invalid Value. Forcing to 8\n"
            "Channel 1 [Channel001]: Ignoring u (117)\n");
}

TEST(ValueChange, ModeOnlyInChannels056) {
  const MmlRow rows[] = {
      {"@M0", "f8 00"},
      {"@M", "f8 00"},
      {"@M1", "f8 01", "", 0},
      {"@M1", "f8 01", "", 5},
      {"@m2", "f8 02", "Warning: No Drum Table For Drum Mode\n", 6},
      {"@M1", "", "SetMode Error: Bad Channel (3) for mode 1\n", 3},
      {"@M2", "", "SetMode Error: Bad Channel (4) for mode 2\n", 4},
      // The range check comes first, and mode 0 suits every channel.
      {"@M7", "f8 00", "@M: bad value. Forcing to 0\n", 3},
      {"@M-1", "f8 00", "@M: bad value. Forcing to 0\n"},
  };
  CheckMml(rows);
}

TEST(Extensions, TimeBase) {
  const MmlRow rows[] = {
      {"^D4 c4", "d0 04 1b"},
      {"^d15", "d0 0f"},
      {"^D16 c4", "d0 00 10 30", "Set Duration: Bad Value. forcing to 0\n"},
      {"^D-1", "d0 00", "Set Duration: Bad Value. forcing to 0\n"},
  };
  CheckMml(rows);
}

TEST(Extensions, SubFamilies) {
  const MmlRow rows[] = {
      {"^MC7 ^MC8", "e9 07 e9 00", "Set Modulation Correction: Bad Value. forcing to 0\n"},
      {"^MD254 ^MD255", "e8 fe e8 00", "Set Modulation Delay: Bad Value. forcing to 0\n"},
      {"^ME127 ^ME128", "e7 7f e7 00",
       "Set Modulation Envelope: Bad Value. forcing to 0\nWarning: Modulation Envelope 127 Is Not "
       "Defined\nWarning: Modulation Envelope 0 Is Not Defined\n"},
      {"^md5 ^MD 5 ^MD", "e8 05 e8 05 e8 00"},
      {"^PD255 ^PD256", "eb ff eb 00", "Set Pitch Delay: Bad Value. forcing to 0\n"},
      {"^PE127 ^pe-1", "ea 7f ea 00",
       "Set Pitch Envelope: Bad Value. forcing to 0\nWarning: Pitch Envelope 127 Is Not "
       "Defined\nWarning: Pitch Envelope 0 Is Not Defined\n"},
      {"^SC-128 ^SC127 ^SC128", "ed 80 ed 7f ed 00", "Set Sewwp Change: Bad Value. forcing to 0\n"},
      {"^ST255 ^ST-1", "ee ff ee 00", "Set Sweep Time: Bad Value. forcing to 0\n"},
      {"^T-3 ^T+3 ^T3 ^T-128", "f2 fd f2 03 f2 03 f2 80"},
      {"^T128", "f2 00", "Set Transpose Absolute: Bad Value. forcing to 0\n"},
      {"^TA-128 ^ta127 ^TA128", "f4 80 f4 7f f4 00",
       "Set Transpose All: Bad Value. forcing to 0\n"},
      {"^TR-5 ^TR128", "f3 fb f3 00", "Set Transpose Relative: Bad Value. forcing to 0\n"},
      {"^FL-128 ^FO127 ^FR1 ^fv-1", "f7 80 f9 7f f6 01 f5 ff"},
      {"^FL128 ^FO-129 ^FR200 ^FV128", "f7 00 f9 00 f6 00 f5 00",
       "Set Fade Left: Bad Value. forcing to 0\n"
       "Set Fade Out: Bad Value. forcing to 0\n"
       "Set Fade Right: Bad Value. forcing to 0\n"
       "Set Fade Volume: Bad Value. forcing to 0\n"},
  };
  CheckMml(rows);
}

TEST(Extensions, Selectors) {
  const MmlRow rows[] = {
      {"^", ""},
      {"^M", ""},
      {"^T", ""},
      // A space ends the family; D4 is then a note.
      {"^ D4", "30 30"},
      {"^M c", "10 30"},
      {"^\tD4", "30 30", "ProcessXtension: Channel 1 [Channel001]: Ignoring \t\n"},
      {"^X", "", "ProcessXtension: Channel 1 [Channel001]: Ignoring X\n"},
      {"^MX", "", "PX-Freq: Channel 1 [Channel001]: Ignoring X\n"},
      {"^M5", "", "PX-Freq: Channel 1 [Channel001]: Ignoring 5\n"},
      {"^PX", "", "PX-Pitch: Channel 1 [Channel001]: Ignoring X\n"},
      {"^SX", "", "PX-Sweep: Channel 1 [Channel001]: Ignoring X\n"},
      {"^TX", "", "PX-Transpose: Channel 1 [Channel001]: Ignoring X\n"},
      {"^T\t3", "",
       "PX-Transpose: Channel 1 [Channel001]: Ignoring \t\n"
       "Channel 1 [Channel001]: Ignoring 3 (51)\n"},
      {"^FX", "", "PX-Fade: Channel 1 [Channel001]: Ignoring X\n"},
      {"^FX", "", "PX-Fade: Channel 3 [Channel001]: Ignoring X\n", 3},
  };
  CheckMml(rows);
}

TEST(Families, TracesWithVerbose) {
  struct Traced {
    const char* mml;
    const char* trace;
  };
  const Traced rows[] = {
      {"@3", "Selecting Waveform 3"},
      {"@200", "Selecting Waveform 1"},
      {"@D-5", "Detune By -5"},
      {"@E2", "Selecting Envelope 2"},
      {"@V-3", "Change Volume By -3"},
      {"^D16", "Setting Time Base duration to 0"},
      {"^MC3", "Set Modulation correction To 3"},
      {"^MD9", "Set Modulation Delay To 9"},
      {"^ME4", "Set Modulation Envelope To 4"},
      {"^PD7", "Set Pitch Delay To 7"},
      {"^PE6", "Set Pitch Envelope To 6"},
      {"^SC-2", "Set Sweep Change To -2"},
      {"^ST8", "Set Sweep Time To 8"},
      {"^T-3", "Set Transpose Absoulte To -3"},
      {"^TA1", "Set Transpose All To 1"},
      {"^TR2", "Set Transpose Relative To 2"},
      {"^FL1", "Set Fade Left To 1"},
      {"^FO2", "Set Fade Out To 2"},
      {"^FR3", "Set Fade Right To 3"},
      {"^FV4", "Set Fade Volume To 4"},
  };
  for (const Traced& row : rows) {
    SCOPED_TRACE(row.mml);
    auto lines = Lines(CompileMml(row.mml, {.verbose = true}).messages);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), row.trace));
  }
}

TEST(Families, ModeTraceOncePerCommand) {
  auto lines = Lines(CompileMml("@M1 @M9", {.channel = 5, .verbose = true}).messages);
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Setting Mode to 1"));
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Setting Mode to 0"));
  // A refused mode is not traced.
  lines = Lines(CompileMml("@M1", {.channel = 2, .verbose = true}).messages);
  EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "Setting Mode to 1"));
}

}  // namespace
}  // namespace sonabrix::test
