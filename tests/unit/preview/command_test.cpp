// --wav through the whole program, with files in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/support.h"

namespace sonabrix {
namespace {

// kTwoTracks chooses instruments it does not define, an error that fails a
// file unless --permissive: these runs are about the preview, which plays such
// a song all the same.
struct WavRun : test::ProgramRun {
  using ProgramRun::ProgramRun;
  // The option goes in front because options count only for the files named after them. The list
  // is taken by value, so the caller's own stays as it was.
  WavRun& go(std::vector<std::string> words) {
    words.insert(words.begin(), "--permissive");
    ProgramRun::go(words);
    return *this;
  }
};

// Lowest byte first in the file, so the loop shifts in the highest one first: 44 AC 00 00 gives
// 0xAC44, which is 44100. The cast keeps a byte of 0x80 or more from turning negative and filling
// the upper bits. The caller makes sure that at + 3 lies inside the string.
std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k)
    v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
  return v;
}
std::uint32_t le16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

// Frames of a WAV file, after checking its header.
std::int64_t wavFrames(const std::string& wav) {
  EXPECT_GE(wav.size(), 44u);
  // EXPECT_GE records a failure and goes on, so this return keeps the reads below inside the
  // string. The ASSERT macros cannot stand here, as they need a function that returns void.
  if (wav.size() < 44) return -1;
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1u);  // PCM
  EXPECT_EQ(le16(wav, 22), 2u);  // stereo
  EXPECT_EQ(le32(wav, 24), 44100u);
  EXPECT_EQ(le32(wav, 28), 44100u * 4);
  EXPECT_EQ(le16(wav, 32), 4u);
  EXPECT_EQ(le16(wav, 34), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le32(wav, 40), wav.size() - 44);
  // A frame is two samples of two bytes, so 88200 bytes after the 44 of header are 22050 frames.
  return static_cast<std::int64_t>(wav.size() - 44) / 4;
}

// The lengths differ so that a frame count shows which track was played: at tempo 120 the first
// track's quarter note is half a second, 22050 frames, and the second track's half note is a full
// second, 44100.
const char* kTwoTracks =
    ".TRACK 0 First\n"
    ".CHANNEL 1 A\n"
    "t120 o4 a4\n"
    ".TRACK 1 Second\n"
    ".CHANNEL 1 B\n"
    "o4 a2 @E0 ^ME1\n";
// The song defines no instruments: the checks at its end report the two it chooses.
const std::string kUndefined =
    "Warning: Envelope 0 Is Not Defined\nWarning: Modulation Envelope 1 Is Not Defined\n";

// With no track option the preview plays track 0. The warnings are the same in both runs, as they
// concern the whole song and not the track played.
TEST(PreviewCommand, WritesTheChosenTrackBesideTheFirstPage) {
  WavRun first(kTwoTracks);
  first.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, kUndefined);
  EXPECT_EQ(wavFrames(first.file("song.wav")), 22050);

  WavRun second(kTwoTracks);
  second.go({"-s", "--wav", "--wav-track=1", "song.mml"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(wavFrames(second.file("song.wav")), 44100);
  EXPECT_EQ(second.out, kUndefined);
}

TEST(PreviewCommand, OptionsApplyToTheFilesAfterThem) {
  WavRun r(kTwoTracks);
  r.fs.inputs["other.mml"] = kTwoTracks;
  r.go({"-s", "song.mml", "--wav", "other.mml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.has("song.wav"));
  EXPECT_TRUE(r.has("other.wav"));
}

TEST(PreviewCommand, SecondsCapTheLength) {
  WavRun r(".TRACK 0 T\n.CHANNEL 1 A\nloop:\no4 a1 /loop/\n");
  r.go({"-s", "--wav-seconds=1", "--wav", "song.mml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(wavFrames(r.file("song.wav")), 44100);
  // Without the cap: the loop once more after the first pass, then two seconds of fade.
  WavRun full(".TRACK 0 T\n.CHANNEL 1 A\nloop:\no4 a1 /loop/\n");
  // A whole note at tempo 120 is two seconds, so the first pass, the repeat and the fade make 2 +
  // 2 + 2 = 6.
  full.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(wavFrames(full.file("song.wav")), 6 * 44100);
}

TEST(PreviewCommand, SecondsTakeDecimals) {
  const char* song = ".TRACK 0 T\n.CHANNEL 1 A\nloop:\no4 a1 /loop/\n";
  // Each count is the seconds times 44100, as 1.5 gives 66150. A cap of 0 is a real cap: it leaves
  // a header with no frames after it. The first entry must spell out std::pair, since the bare
  // braces after it take their type from it.
  for (auto [word, frames] : {std::pair{"--wav-seconds=1.5", 66150},
                              {"--wav-seconds=0.25", 11025},
                              {"--wav-seconds=2.0", 88200},
                              {"--wav-seconds=0", 0}}) {
    SCOPED_TRACE(word);
    WavRun r(song);
    r.go({"-s", word, "--wav", "song.mml"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(wavFrames(r.file("song.wav")), frames);
  }
}

TEST(PreviewCommand, ChannelsSoundOnlyTheListedVoices) {
  // Channel 1 fills six beats with a half note, a half rest and a half note, and channel 3 fills
  // six too, so the added voices do not lengthen the song and whole files can be compared.
  const std::string one = ".TRACK 0 T\n.CHANNEL 1 A\nt150 o4 a2 r2 ^TA12 a2\n";
  const std::string both = one + ".CHANNEL 3 B\no5 c1 c2\n.CHANNEL 6 C\n@M1 v20 c1\n";
  WavRun alone(one), first(both), all(both);
  alone.go({"-s", "--wav", "song.mml"});
  first.go({"-s", "--wav-channels=1", "--wav", "song.mml"});
  all.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(first.status, 0);
  // The other channels still take part in time and transposition, but never sound.
  EXPECT_EQ(first.file("song.wav"), alone.file("song.wav"));
  // Shows that the added voices are heard when nothing mutes them; otherwise the equality above
  // would prove nothing.
  EXPECT_NE(all.file("song.wav"), alone.file("song.wav"));
  WavRun listed(both), reordered(both);
  listed.go({"-s", "--wav-channels=1,3,6", "--wav", "song.mml"});
  // Neither the order nor a repeated number matters.
  reordered.go({"-s", "--wav-channels=6,3,1,1", "--wav", "song.mml"});
  EXPECT_EQ(listed.file("song.wav"), all.file("song.wav"));
  EXPECT_EQ(reordered.file("song.wav"), all.file("song.wav"));
}

TEST(PreviewCommand, WorksWithALabelPrefixAndIsDeterministic) {
  WavRun plain(kTwoTracks), prefixed(kTwoTracks), again(kTwoTracks);
  plain.go({"-s", "--wav", "song.mml"});
  prefixed.go({"-s", "-h=tune", "--wav", "song.mml"});
  again.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(prefixed.status, 0);
  EXPECT_EQ(prefixed.file("song.wav"), plain.file("song.wav"));
  EXPECT_EQ(again.file("song.wav"), plain.file("song.wav"));
}

TEST(PreviewCommand, Failures) {
  WavRun noTrack(kTwoTracks);
  noTrack.go({"-s", "--wav", "--wav-track=2", "song.mml"});
  EXPECT_EQ(noTrack.status, 1);
  EXPECT_EQ(noTrack.out, kUndefined + "Preview: No Track 2\nError Processing file song.mml\n");
  EXPECT_FALSE(noTrack.has("song.wav"));

  WavRun full(kTwoTracks);
  // Here the file opens and the writing fails, while the unwritable case below fails at the
  // opening; the messages tell the two apart.
  full.fs.full["song.wav"] = true;
  full.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, kUndefined +
                          "Error Writing Output [song.wav]\nNote: No space left on device\n"
                          "Error Processing file song.mml\n");

  WavRun closed(kTwoTracks);
  closed.fs.unwritable["song.wav"] = true;
  closed.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.out, kUndefined +
                            "Error Opening Output [song.wav]\nNote: Permission denied\n"
                            "Error Processing file song.mml\n");

  // The preview never replaces the source.
  WavRun source(kTwoTracks);
  // The preview takes the source's name with .wav, so this source would be its own output. The
  // expected text has no warnings: the refusal comes before the song's checks report.
  source.fs.inputs["song.wav"] = kTwoTracks;
  source.go({"-s", "--wav", "song.wav"});
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(
      source.out,
      "Error: Output [song.wav] Would Overwrite The Source\nError Processing file song.wav\n");
  EXPECT_FALSE(source.has("song.wav"));

  // A song that failed to compile gets no preview.
  WavRun bad("stray line\n.TRACK 0 T\n.CHANNEL 1 A\nc4\n");
  bad.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(bad.has("song.wav"));
}

TEST(PreviewCommand, BadSecondsAndChannelsAreReportedAndIgnored) {
  // Seconds need digits on both sides of a point and take no minus sign, exponent or unit.
  // Channels run from 1 to 6 and a list has no empty places; 12 is not short for channels 1 and 2.
  const char* bad[] = {
      "--wav-seconds=1.",  "--wav-seconds=.5",    "--wav-seconds=1.5s", "--wav-seconds=-1",
      "--wav-seconds=1e3", "--wav-channels=",     "--wav-channels=7",   "--wav-channels=0",
      "--wav-channels=12", "--wav-channels=1,,2", "--wav-channels=1,",  "--wav-channels=,1"};
  std::vector<std::string> words{"-s"};
  std::string expected;
  for (const char* word : bad) {
    words.push_back(word);
    expected += std::string("Bad Value In Option [") + word + "]\n";
  }
  words.insert(words.end(), {"--wav", "song.mml"});
  WavRun r(kTwoTracks);
  r.go(words);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected + kUndefined);
  // The defaults stand: the whole track, every channel.
  WavRun plain(kTwoTracks);
  plain.go({"-s", "--wav", "song.mml"});
  EXPECT_EQ(r.file("song.wav"), plain.file("song.wav"));
}

TEST(PreviewCommand, BadOptionValuesAreReportedAndIgnored) {
  WavRun r(kTwoTracks);
  // A valid track stands between two bad ones, so the 44100 frames at the end show that the later
  // bad value leaves track 1 chosen.
  r.go({"-s", "--wav-track=x", "--wav-seconds=", "--wav-track=1", "--wav-track=-1", "--wav",
        "song.mml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Bad Value In Option [--wav-track=x]\n"
            "Bad Value In Option [--wav-seconds=]\n"
            "Bad Value In Option [--wav-track=-1]\n" +
                kUndefined);
  EXPECT_EQ(wavFrames(r.file("song.wav")), 44100);
}

// The options that choose what the preview's files play have two spellings:
// --track, --seconds and --channels, and the older --wav-track, --wav-seconds
// and --wav-channels. Both choose the same for the WAV, the roll and the VGM.
TEST(PreviewCommand, BothSpellingsChooseTheSame) {
  const std::vector<std::string> newer{"--track=1", "--seconds=0.25", "--channels=1"};
  const std::vector<std::string> older{"--wav-track=1", "--wav-seconds=0.25", "--wav-channels=1"};
  auto play = [](const std::vector<std::string>& options) {
    WavRun r(kTwoTracks);
    std::vector<std::string> words{"-s"};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {"--wav", "--roll", "--vgm", "song.mml"});
    r.go(words);
    EXPECT_EQ(r.status, 0);
    return r;
  };
  WavRun a = play(newer), b = play(older);
  // Track 1 lasts a full second, so a quarter of 44100 shows that the cap took hold.
  EXPECT_EQ(wavFrames(a.file("song.wav")), 11025);
  for (const char* name : {"song.wav", "song.svg", "song.vgm"}) {
    SCOPED_TRACE(name);
    // Two empty files would also compare equal, so the comparison below needs this check.
    EXPECT_FALSE(a.file(name).empty());
    EXPECT_EQ(a.file(name), b.file(name));
  }
  // The newer spelling names itself in a bad value's message.
  WavRun bad(kTwoTracks);
  bad.go({"-s", "--track=x", "--channels=9", "--wav", "song.mml"});
  EXPECT_EQ(bad.out,
            "Bad Value In Option [--track=x]\nBad Value In Option [--channels=9]\n" + kUndefined);
}

}  // namespace
}  // namespace sonabrix
