// --vgm through the whole program, with files in memory: the file read back
// command by command and compared with the preview.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "preview/preview.h"
#include "preview/vgm.h"
#include "support/support.h"

namespace sonabrix::preview {
namespace {

std::uint32_t le(const std::string& s, std::size_t at, int size = 4) {
  std::uint32_t v = 0;
  for (int k = size; k-- > 0;)
    v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
  return v;
}

// A VGM file read back: its writes with their times, and what the header says.
struct Vgm {
  std::vector<TimedWrite> writes;
  std::int64_t samples = 0;        // counted over the waits
  std::int64_t headerSamples = 0;  // as the header gives them
  std::optional<std::int64_t> loopStart;
  std::size_t loopWrites = 0;  // the writes before the loop's offset
  std::int64_t loopSamples = 0;
  std::vector<std::string> tag;  // the GD3 strings, as UTF-16LE

  explicit Vgm(const std::string& f) {
    EXPECT_GE(f.size(), 0x100u);
    if (f.size() < 0x100) return;
    EXPECT_EQ(f.substr(0, 4), "Vgm ");
    EXPECT_EQ(le(f, 0x04) + 4, f.size());
    EXPECT_EQ(le(f, 0x08), 0x161u);
    EXPECT_EQ(le(f, 0xA4), 3579545u);
    headerSamples = le(f, 0x18);
    loopSamples = le(f, 0x20);
    const std::size_t loop = le(f, 0x1C) ? le(f, 0x1C) + 0x1C : 0;
    std::size_t at = le(f, 0x34) + 0x34;
    while (at < f.size()) {
      if (at == loop) {
        loopStart = samples;
        loopWrites = writes.size();
      }
      const auto c = static_cast<unsigned char>(f[at]);
      if (c == 0x66) break;
      if (c == 0xB9) {
        writes.push_back({static_cast<std::uint32_t>(samples), static_cast<std::uint8_t>(f[at + 1]),
                          static_cast<std::uint8_t>(f[at + 2])});
        at += 3;
      } else if (c == 0x61) {
        samples += le(f, at + 1, 2);
        at += 3;
      } else if (c == 0x62 || c == 0x63) {
        samples += c == 0x62 ? 735 : 882;
        ++at;
      } else {
        EXPECT_TRUE(c >= 0x70 && c <= 0x7F) << "command " << int(c) << " at " << at;
        if (c < 0x70 || c > 0x7F) return;
        samples += c - 0x6F;
        ++at;
      }
    }
    const std::size_t gd3 = le(f, 0x14) + 0x14;
    EXPECT_EQ(gd3, at + 1);
    EXPECT_EQ(f.substr(gd3, 8), std::string("Gd3 \0\1\0\0", 8));
    EXPECT_EQ(gd3 + 12 + le(f, gd3 + 8), f.size());
    std::string s;
    for (std::size_t k = gd3 + 12; k + 1 < f.size(); k += 2) {
      if (f[k] == 0 && f[k + 1] == 0) {
        tag.push_back(s);
        s.clear();
      } else {
        s += f.substr(k, 2);
      }
    }
    EXPECT_EQ(tag.size(), 11u);
  }
};

struct VgmRun : test::ProgramRun {
  using ProgramRun::ProgramRun;
  Vgm vgm(const std::string& name = "song.vgm") { return Vgm(file(name)); }
};

const char* kTwoTracks =
    ".TRACK 0 First\n"
    ".CHANNEL 1 A\n"
    "t120 o4 a4\n"
    ".TRACK 1 Second\n"
    ".CHANNEL 1 B\n"
    "o4 a2\n";

TEST(VgmCommand, WritesTheChosenTrackBesideTheFirstPage) {
  VgmRun first(kTwoTracks, "music/song.mml");
  first.go({"-s", "--vgm", "music/song.mml"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  EXPECT_FALSE(first.has("music/song.wav"));
  const Vgm a = first.vgm("music/song.vgm");
  EXPECT_EQ(a.headerSamples, 22050);
  EXPECT_EQ(a.samples, 22050);
  EXPECT_FALSE(a.loopStart);
  EXPECT_EQ(a.loopSamples, 0);
  ASSERT_EQ(a.tag.size(), 11u);
  const std::vector<std::string> tag{Utf16("First"),
                                     "",
                                     Utf16("song.mml"),
                                     "",
                                     Utf16("PC Engine"),
                                     "",
                                     "",
                                     "",
                                     "",
                                     Utf16(std::string("sonabrix ") + SONABRIX_VERSION),
                                     ""};
  EXPECT_EQ(a.tag, tag);

  VgmRun second(kTwoTracks);
  second.go({"-s", "--wav-track=1", "--vgm", "song.mml"});
  EXPECT_EQ(second.status, 0);
  const Vgm b = second.vgm();
  EXPECT_EQ(b.samples, 44100);
  ASSERT_EQ(b.tag.size(), 11u);
  EXPECT_EQ(b.tag[0], Utf16("Second"));
}

// Writes rendered through the chip model as the preview renders its own.
std::string rendered(const std::vector<TimedWrite>& writes, const Playback& playback) {
  std::string pcm;
  RenderTrack(writes, playback, [&](const std::int16_t* samples, std::size_t n) {
    pcm.append(reinterpret_cast<const char*>(samples), 4 * n);
    return true;
  });
  return pcm;
}

TEST(VgmCommand, HoldsWhatThePreviewPlays) {
  const std::string song =
      ".WAVE 0 saw\n 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"
      " 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31\n"
      ".ENVELOPE\n.ADSR 0 pluck\n R4 L31 D2,-1 D8,-2\n.MOD 0 vib\n 0 2 4 2 0 -2 -4 -2\n"
      ".PERC 0 kit\nC: T300 E0\nD: N12 E0 P15,12\n"
      ".TRACK 0 T\n.CHANNEL 0\nt150\n"
      ".CHANNEL 1 A\n@E0 ^ME0 v28 o4 c8 e8 g8 > c8 r4 ^FO2 c2\n"
      ".CHANNEL 2 B\n@0 p15,4 o3 c2 g2\n"
      ".CHANNEL 5 C\n@M1 v20 o5 c16 r16 c16 r16\n"
      ".CHANNEL 6 D\n@M2 c8 d8 c8 d8\n";
  VgmRun r(song);
  r.go({"-s", "--wav", "--vgm", "song.mml"});
  EXPECT_EQ(r.status, 0);
  const std::string& wav = r.fs.outputs["song.wav"];
  const auto frames = static_cast<std::int64_t>(wav.size() - 44) / 4;
  const Vgm vgm = r.vgm();
  EXPECT_GT(vgm.writes.size(), 100u);
  EXPECT_EQ(vgm.samples, frames);
  EXPECT_EQ(vgm.headerSamples, frames);
  Playback playback;
  playback.frames = frames;
  EXPECT_TRUE(rendered(vgm.writes, playback) == wav.substr(44));
  // Waveforms are loaded with the channel off and DDA off, after setting and
  // clearing DDA to reset the write index.
  int loads = 0;
  for (std::size_t k = 0; k + 2 < vgm.writes.size(); ++k) {
    const TimedWrite& w = vgm.writes[k];
    if (w.reg != 6) continue;
    EXPECT_TRUE(k >= 2) << k;
    if (vgm.writes[k - 1].reg == 4) {
      ++loads;
      EXPECT_EQ(vgm.writes[k - 1].value, 0x00);
      EXPECT_EQ(vgm.writes[k - 2].reg, 4);
      EXPECT_EQ(vgm.writes[k - 2].value, 0x40);
      for (int s = 0; s < 32; ++s) EXPECT_EQ(vgm.writes[k + static_cast<std::size_t>(s)].reg, 6);
    }
  }
  EXPECT_EQ(loads, 3);  // the saw in channels 1, 2 and 6; channel 5 plays noise
}

TEST(VgmCommand, LoopsWhereThePreviewDoes) {
  // Channel 1 loops 2 s from 0.5 s, channel 2 2 s from 1 s: the song has played
  // through once at 3 s, and the preview fades out from 5 s to 7 s.
  const std::string song =
      ".TRACK 0 T\n.CHANNEL 1 A\nt120 o4 c4\nloop:\ne4 g8 r8 a4 r4 /loop/\n"
      ".CHANNEL 2 B\nv28 o3 c2\nl2:\nc4 r4 g4 r4 /l2/\n";
  VgmRun r(song);
  r.go({"-s", "--wav", "--vgm", "song.mml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.fs.outputs["song.wav"].size(), 44u + 4 * 7 * 44100);
  Vgm vgm = r.vgm();
  EXPECT_EQ(vgm.samples, 5 * 44100);
  EXPECT_EQ(vgm.headerSamples, 5 * 44100);
  EXPECT_EQ(vgm.loopStart, 3 * 44100);
  EXPECT_EQ(vgm.loopSamples, 2 * 44100);
  // Played with its loop taken once and faded as the preview is, the file
  // gives the preview's samples.
  std::vector<TimedWrite> looped = vgm.writes;
  for (std::size_t k = vgm.loopWrites; k < vgm.writes.size(); ++k)
    looped.push_back({vgm.writes[k].sample + 2 * 44100, vgm.writes[k].reg, vgm.writes[k].value});
  Playback playback;
  playback.frames = 7 * 44100;
  playback.loopStart = 3 * 44100;
  playback.fadeStart = 5 * 44100;
  EXPECT_TRUE(rendered(looped, playback) == r.fs.outputs["song.wav"].substr(44));

  // The length option: a loop that ends within it is kept whole, also when
  // the preview is cut in its fade; one that does not is cut with the song.
  struct Case {
    const char* seconds;
    std::int64_t samples;
    bool loops;
  };
  for (const Case c :
       {Case{"--wav-seconds=6", 5 * 44100, true}, Case{"--wav-seconds=5", 5 * 44100, true},
        Case{"--wav-seconds=4.5", 198450, false}}) {
    SCOPED_TRACE(c.seconds);
    VgmRun cut(song);
    cut.go({"-s", c.seconds, "--vgm", "song.mml"});
    vgm = cut.vgm();
    EXPECT_EQ(vgm.samples, c.samples);
    EXPECT_EQ(vgm.loopStart.has_value(), c.loops);
    EXPECT_EQ(vgm.loopSamples, c.loops ? 2 * 44100 : 0);
  }
}

TEST(VgmCommand, ChannelsChooseWhatBothFilesHold) {
  const std::string song = ".TRACK 0 T\n.CHANNEL 1 A\no4 a2\n.CHANNEL 3 B\no5 c2\n";
  VgmRun one(song), all(song);
  one.go({"-s", "--wav-channels=3", "--vgm", "song.mml"});
  all.go({"-s", "--vgm", "song.mml"});
  auto selects = [](const Vgm& vgm) {
    std::vector<int> out;
    for (const TimedWrite& w : vgm.writes)
      if (w.reg == 0) out.push_back(w.value);
    return out;
  };
  EXPECT_EQ(selects(one.vgm()), std::vector<int>{2});
  EXPECT_EQ(selects(all.vgm()), (std::vector<int>{2, 0}));
}

TEST(VgmCommand, Failures) {
  VgmRun noTrack(kTwoTracks);
  noTrack.go({"-s", "--vgm", "--wav", "--wav-track=2", "song.mml"});
  EXPECT_EQ(noTrack.status, 1);
  EXPECT_EQ(noTrack.out, "Preview: No Track 2\nError Processing file song.mml\n");
  EXPECT_FALSE(noTrack.has("song.vgm"));
  EXPECT_FALSE(noTrack.has("song.asm"));

  // A VGM that cannot be written fails the file: no output is put in place.
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    VgmRun r(kTwoTracks);
    (full ? r.fs.full : r.fs.unwritable)["song.vgm"] = true;
    r.go({"-s", "--wav", "--vgm", "song.mml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              std::string(full ? "Error Writing Output" : "Error Opening Output") +
                  " [song.vgm]\nNote: " + (full ? "No space left on device" : "Permission denied") +
                  "\nError Processing file song.mml\n");
    EXPECT_TRUE(r.fs.outputs.empty());
  }

  VgmRun source(kTwoTracks, "song.vgm");
  source.go({"-s", "--vgm", "song.vgm"});
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(source.out,
            "Error: Output [song.vgm] Would Overwrite The Source\n"
            "Error Processing file song.vgm\n");
  EXPECT_TRUE(source.fs.outputs.empty());

  VgmRun bad("stray line\n.TRACK 0 T\n.CHANNEL 1 A\nc4\n");
  bad.go({"-s", "--vgm", "song.mml"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(bad.has("song.vgm"));
}

}  // namespace
}  // namespace sonabrix::preview
