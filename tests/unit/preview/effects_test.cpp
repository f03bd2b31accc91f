// The player's reading of the commands that shape a sound: volume envelopes,
// modulation, pitch envelopes, sweeps, fades and drums, tick by tick.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "item_stream.h"
#include "preview/player.h"

namespace sonabrix::preview {
namespace {

using test::ItemStream;
using Bytes = std::vector<int>;

// Envelope steps as the table holds them.
Bytes word(int marker, int v) { return {marker, v & 0xFF, v >> 8 & 0xFF}; }
Bytes L(int v) { return word(0xFC, v); }
Bytes R(int v) { return word(0xFB, v); }
Bytes D(int time, int rate) { return {time, rate & 0xFF, rate >> 8 & 0xFF}; }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Tables {
  std::vector<Bytes> envelopes, modulations, pitches, drums, waves;
};
Tables envelope(const Bytes& entry) {
  Tables t;
  t.envelopes = {entry};
  return t;
}

// Entries under their own labels, then the index label with a reference to each.
void table(ItemStream& s, const std::string& index, const std::vector<Bytes>& entries) {
  if (entries.empty()) return;
  for (std::size_t k = 0; k < entries.size(); ++k)
    s.label(index + std::to_string(k)).bytes(entries[k]);
  s.label(index);
  for (std::size_t k = 0; k < entries.size(); ++k) s.ref(index + std::to_string(k));
}

Image songOf(const Tables& t, int channel, const Bytes& stream) {
  ItemStream s;
  if (!t.waves.empty()) {
    s.label("WAVE_TAB");
    for (std::size_t k = 0; k < t.waves.size(); ++k)
      s.label("w" + std::to_string(k)).bytes(t.waves[k]);
    s.equate("WAVE_BASE", "\t\t=\t\tw0\n");
    for (std::size_t k = 0; k < t.waves.size(); ++k) s.ref("w" + std::to_string(k));
  }
  table(s, "FREQ_IX", t.envelopes);
  table(s, "MODU_IX", t.modulations);
  table(s, "PITCH_IX", t.pitches);
  table(s, "DRUM_TAB", t.drums);
  s.label("C" + std::to_string(channel)).bytes(stream);
  s.trackTable({channel});
  return s.image();
}

using Reading = std::function<int(const Player&, int chip)>;

// What `read` gives during each tick of the stream, played in the channel.
std::vector<int> ticks(const Tables& t, const Bytes& stream, const Reading& read, int channel = 1,
                       int most = 64) {
  const Image image = songOf(t, channel, stream);
  auto track = FindTrack(image, "", 0);
  std::vector<int> out;
  if (!track) return out;
  Player player(image, *track, "");
  while (static_cast<int>(out.size()) < most && player.startTick()) {
    out.push_back(read(player, channel - 1));
    player.endTick();
  }
  return out;
}

// The channel level while the channel sounds, -1 while it is silent.
int level(const Player& p, int chip) { return p.voice(chip).on ? p.voice(chip).volume : -1; }
int divider(const Player& p, int chip) { return p.voice(chip).divider; }

struct Case {
  const char* what;
  Tables tables;
  Bytes stream;
  std::vector<int> expected;
};

void check(const std::vector<Case>& cases, const Reading& read) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ticks(c.tables, c.stream, read), c.expected);
  }
}

TEST(PreviewEffects, VolumeEnvelopes) {
  const Bytes pluck = cat({L(31), D(2, -1), D(3, -2), {0xFF}});
  check({{"levels and decays in order, then the last level holds",
          envelope(pluck),
          {0xE6, 0, 0xA0, 8, 0xFF},
          {31, 30, 29, 27, 25, 23, 23, 23}},
         {"the volume lowers the envelope by its distance from 31",
          envelope(pluck),
          {0xDC, 26, 0xE6, 0, 0xA0, 8, 0xFF},
          {26, 25, 24, 22, 20, 18, 18, 18}},
         {"a release dies away after the key off",
          envelope(cat({R(10), L(31), {0xFF}})),
          {0xDE, 4, 0xE6, 0, 0xA0, 8, 0x00, 4, 0xFF},
          {31, 31, 31, 31, 21, 11, 1, -1, -1, -1, -1, -1}},
         {"without a release the sound stops at the key off",
          envelope(cat({L(31), {0xFF}})),
          {0xDE, 4, 0xE6, 0, 0xA0, 8, 0xFF},
          {31, 31, 31, 31, -1, -1, -1, -1}},
         {"a rest cuts no release short",
          envelope(cat({R(16), L(31), {0xFF}})),
          {0xE6, 0, 0xA0, 2, 0x00, 3, 0xFF},
          {31, 31, 15, -1, -1}},
         {"a number with no entry plays no envelope",
          envelope(pluck),
          {0xE6, 9, 0xA0, 4, 0xFF},
          {31, 31, 31, 31}},
         {"levels stay within 0 to 31",
          envelope(cat({L(40), D(4, -10), {0xFF}})),
          {0xE6, 0, 0xA0, 6, 0xFF},
          {31, 21, 11, 1, 0, 0}},
         {"a decay of time 0 takes no time",
          envelope(cat({D(0, -5), L(20), D(1, -1), {0xFF}})),
          {0xE6, 0, 0xA0, 3, 0xFF},
          {20, 19, 19}},
         {"without a first level the envelope starts from 31",
          envelope(cat({D(2, -3), {0xFF}})),
          {0xE6, 0, 0xA0, 4, 0xFF},
          {31, 28, 25, 25}},
         {"each note starts it again; a tied note carries it on",
          envelope(pluck),
          {0xE6, 0, 0xA0, 3, 0xA0, 3, 0xDA, 0xA0, 3, 0xFF},
          {31, 30, 29, 31, 30, 29, 27, 25, 23}}},
        level);
}

TEST(PreviewEffects, ModulationPitchEnvelopesAndSweeps) {
  const Bytes wobble{0x00, 0x04, 0x00, 0xFC, 0x80};  // 0 4 0 -4
  const Bytes fall{0x00, 0xFE, 0xFC, 0x80};          // 0 -2 -4
  Tables mod, pitch;
  mod.modulations = {wobble};
  pitch.pitches = {fall};
  // Octave 4's A is divider 254; a positive value raises the pitch, so it lowers the divider.
  check({{"modulation cycles through its values after its delay",
          mod,
          {0xE7, 0, 0xE8, 2, 0xA0, 8, 0xFF},
          {254, 254, 254, 250, 254, 258, 254, 250}},
         {"each step of correction doubles the depth",
          mod,
          {0xE7, 0, 0xE9, 1, 0xA0, 6, 0xFF},
          {254, 246, 254, 262, 254, 246}},
         {"each note starts the delay again",
          mod,
          {0xE7, 0, 0xE8, 1, 0xA0, 3, 0xA0, 3, 0xFF},
          {254, 254, 250, 254, 254, 250}},
         {"a modulation number with no entry switches it off",
          mod,
          {0xE7, 0, 0xE7, 5, 0xA0, 3, 0xFF},
          {254, 254, 254}},
         {"a pitch envelope runs once after its delay and holds its last value",
          pitch,
          {0xEA, 0, 0xEB, 1, 0xA0, 6, 0xFF},
          {254, 254, 256, 258, 258, 258}},
         {"a sweep moves the divider for its time",
          {},
          {0xED, 3, 0xEE, 2, 0xA0, 5, 0xFF},
          {254, 251, 248, 248, 248}},
         {"a sweep time of 0 sweeps the whole note",
          {},
          {0xED, 0xFD, 0xA0, 4, 0xFF},
          {254, 257, 260, 263}},
         {"detune, pitch envelope and sweep add up",
          pitch,
          {0xEC, 1, 0xEA, 0, 0xED, 1, 0xEE, 1, 0xA0, 3, 0xFF},
          {253, 254, 256}},
         {"the divider stays within 1 to 4095",
          {},
          {0xED, 127, 0xA0, 4, 0xD1, 0xED, 0x81, 0x10, 7, 0xFF},
          {254, 127, 1, 1, 3420, 3547, 3674, 3801, 3928, 4055, 4095}}},
        divider);
}

TEST(PreviewEffects, Fades) {
  check({{"fade volume -2: a level down every 2 ticks",
          {},
          {0xF5, 0xFE, 0xA0, 6, 0xFF},
          {31, 31, 30, 30, 29, 29}},
         {"fading up stops at 31", {}, {0xDC, 29, 0xF5, 1, 0xA0, 4, 0xFF}, {29, 30, 31, 31}},
         {"a fade runs on through rests",
          {},
          {0xF5, 0xFF, 0xA0, 2, 0x00, 2, 0xA0, 2, 0xFF},
          {31, 30, -1, -1, 27, 26}},
         {"fade volume 0 stops the fade",
          {},
          {0xF5, 0xFF, 0xA0, 2, 0xF5, 0, 0xA0, 2, 0xFF},
          {31, 30, 29, 29}}},
        level);
  auto pans = [](const Player& p, int chip) {
    return p.voice(chip).panLeft * 16 + p.voice(chip).panRight;
  };
  check({{"fade left -1: the left side a step down each tick",
          {},
          {0xF7, 0xFF, 0xA0, 3, 0xFF},
          {0xFF, 0xEF, 0xDF}},
         {"fade right -2", {}, {0xF6, 0xFE, 0xA0, 4, 0xFF}, {0xFF, 0xFF, 0xFE, 0xFE}},
         {"a panning command sets where the fade goes on from",
          {},
          {0xF6, 1, 0xDD, 0x8C, 0xA0, 3, 0xFF},
          {0x8C, 0x8D, 0x8E}}},
        pans);
  check({{"fade out lowers the main level", {}, {0xF9, 2, 0xA0, 6, 0xFF}, {15, 15, 14, 14, 13, 13}},
         {"a negative fade out fades back in",
          {},
          {0xF9, 1, 0xA0, 3, 0xF9, 0xFF, 0xA0, 3, 0xFF},
          {15, 14, 13, 12, 13, 14}}},
        [](const Player& p, int) { return p.mainLevel(); });
}

TEST(PreviewEffects, DrumsPlayTheEntryOfTheirNote) {
  Tables kit;
  kit.waves = {Bytes(32, 1), Bytes(32, 7)};
  kit.envelopes = {cat({L(31), D(4, -2), {0xFF}})};
  kit.drums.assign(12, Bytes{0xF0});
  kit.drums[0] = {0xB1, 0x2C, 0xF0};          // C: tone 300
  kit.drums[1] = {0x0C, 0xD0, 0xFC, 0xF0};    // C sharp: noise 12, panning 15,12
  kit.drums[2] = {0xE0, 1, 0xC0, 0, 0xF0};    // D: waveform 1, envelope 0
  kit.drums[4] = {0xE0, 5, 0xB0, 100, 0xF0};  // E: a waveform with no entry, tone 100
  // Mode 2: C, C sharp, D, D sharp, E; transposed by 2: C; mode 0: C.
  const Bytes stream{0xF8, 2,    0x10, 2,    0x20, 2,    0x30, 2,    0x40, 2,   0x50,
                     2,    0xF2, 2,    0x10, 2,    0xF8, 0,    0x10, 2,    0xFF};
  auto voices = [&](int channel) {
    std::vector<Voice> out;
    auto keep = [&](const Player& p, int chip) {
      out.push_back(p.voice(chip));
      return 0;
    };
    ticks(kit, stream, keep, channel);
    return out;
  };
  const std::vector<Voice> six = voices(6);
  ASSERT_EQ(six.size(), 14u);
  // C: the drum's tone, the channel's waveform and panning.
  EXPECT_TRUE(six[0].on);
  EXPECT_EQ(six[0].divider, 300);
  EXPECT_FALSE(six[0].noise);
  EXPECT_EQ(six[0].wave[0], 1);
  // C sharp: noise of period 12, panned.
  EXPECT_TRUE(six[2].noise);
  EXPECT_EQ(six[2].noiseField, 31 - 12);
  EXPECT_EQ(six[2].panLeft, 15);
  EXPECT_EQ(six[2].panRight, 12);
  // D: the note's own pitch, the drum's waveform and envelope; its panning is the channel's again.
  EXPECT_EQ(six[4].divider, NoteDivider(3 * 12 + 2));
  EXPECT_EQ(six[4].wave[0], 7);
  EXPECT_EQ(six[4].volume, 31);
  EXPECT_EQ(six[5].volume, 29);
  EXPECT_EQ(six[4].panRight, 15);
  // D sharp has no items: silence.
  EXPECT_FALSE(six[6].on);
  // E: a waveform without an entry leaves the channel's.
  EXPECT_EQ(six[8].divider, 100);
  EXPECT_EQ(six[8].wave[0], 1);
  // Transposition does not change which drum a note names.
  EXPECT_EQ(six[10].divider, 300);
  // Back in mode 0 the note is a tone again, transposed.
  EXPECT_EQ(six[12].divider, NoteDivider(3 * 12 + 2));
  // A channel without noise plays a noise drum at the note's pitch, still panned.
  const std::vector<Voice> one = voices(1);
  ASSERT_EQ(one.size(), 14u);
  EXPECT_FALSE(one[2].noise);
  EXPECT_EQ(one[2].divider, NoteDivider(3 * 12 + 1));
  EXPECT_EQ(one[2].panRight, 12);
  // A song without a drum table plays its drum notes as silence.
  EXPECT_EQ(ticks({}, stream, level, 6),
            (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 31, 31}));
}

TEST(PreviewEffects, SectionsPlayTwice) {
  auto length = [](const Bytes& stream) { return ticks({}, stream, level, 1, 1000).size(); };
  EXPECT_EQ(length({0xE2, 0xA0, 4, 0xE1, 0xA0, 1, 0xFF}), 9u);
  EXPECT_EQ(length({0xE2, 0xE2, 0xA0, 4, 0xE1, 0xE1, 0xFF}), 16u);
  EXPECT_EQ(length({0xE2, 0xA0, 4, 0xE1, 0xE2, 0xA0, 2, 0xE1, 0xFF}), 12u);
  // A section return with no section start is passed over.
  EXPECT_EQ(length({0xA0, 4, 0xE1, 0xA0, 4, 0xFF}), 8u);
}

struct NoteLog final : NoteListener {
  std::vector<PlayedNote> notes;
  void note(const PlayedNote& n) override { notes.push_back(n); }
};

TEST(PreviewEffects, ListenersHearEveryNote) {
  // A, then with ratio 4 a C tied to a D, a rest and a drum.
  Tables kit;
  kit.drums.assign(12, Bytes{0xB1, 0x2C, 0xF0});
  const Image image = songOf(
      kit, 6,
      {0xA0, 48, 0xDE, 4, 0xDC, 20, 0x10, 8, 0xDA, 0x30, 8, 0x00, 8, 0xF8, 2, 0x30, 8, 0xFF});
  auto track = FindTrack(image, "", 0);
  ASSERT_TRUE(track);
  Player player(image, *track, "");
  NoteLog log;
  player.addNoteListener(&log);
  while (player.startTick()) player.endTick();
  auto at = [](std::int64_t tick) { return tick * 55125 / 120; };  // samples at tempo 120
  ASSERT_EQ(log.notes.size(), 4u);
  const PlayedNote& a = log.notes[0];
  EXPECT_EQ(a.channel, 6);
  EXPECT_EQ(a.start, 0);
  EXPECT_EQ(a.end, at(48));
  EXPECT_EQ(a.semitone, 45);
  EXPECT_EQ(a.divider, 254);
  EXPECT_EQ(a.volume, 31);
  EXPECT_EQ(a.ratio, 8);
  EXPECT_EQ(a.drum, -1);
  const PlayedNote& c = log.notes[1];
  EXPECT_EQ(c.start, at(48));
  EXPECT_EQ(c.end, at(56));  // held into the D by the tie
  EXPECT_EQ(c.volume, 20);
  EXPECT_EQ(c.ratio, 4);
  EXPECT_FALSE(c.tied);
  const PlayedNote& d = log.notes[2];
  EXPECT_EQ(d.start, at(56));
  EXPECT_EQ(d.end, at(60));
  EXPECT_TRUE(d.tied);
  const PlayedNote& drum = log.notes[3];
  EXPECT_EQ(drum.start, at(72));
  EXPECT_EQ(drum.drum, 2);  // D
  EXPECT_EQ(drum.divider, 300);
  EXPECT_FALSE(drum.noise);  // its kit has a tone and no noise
  // The length goes on after the key off, to the next note or rest.
  const std::int64_t keyOffs[] = {at(48), at(56), at(60), at(76)};
  const std::int64_t lengths[] = {at(48), at(56), at(64), at(80)};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(log.notes[k].end, keyOffs[k]) << k;
    EXPECT_EQ(log.notes[k].lengthEnd, lengths[k]) << k;
  }
}

TEST(PreviewEffects, ListenersHearNoise) {
  Tables kit;
  kit.drums.assign(12, Bytes{0x02, 0xF0});  // noise only
  auto noiseOf = [&](int channel, const Bytes& stream) {
    const Image image = songOf(kit, channel, stream);
    Player player(image, *FindTrack(image, "", 0), "");
    NoteLog log;
    player.addNoteListener(&log);
    while (player.startTick()) player.endTick();
    return log.notes.size() == 1 ? log.notes[0].noise : false;
  };
  EXPECT_TRUE(noiseOf(5, {0xF8, 1, 0xA0, 8, 0xFF}));
  EXPECT_FALSE(noiseOf(4, {0xF8, 1, 0xA0, 8, 0xFF}));  // channels 1 to 4 have no noise
  EXPECT_TRUE(noiseOf(6, {0xF8, 2, 0x10, 8, 0xFF}));   // a drum with a noise item
  EXPECT_FALSE(noiseOf(6, {0xA0, 8, 0xFF}));
}

// Ticks, jumps backwards and ends as the player reports them.
struct CourseLog final : NoteListener {
  std::vector<PlayedNote> notes;
  std::vector<std::int64_t> ticks;
  std::vector<int> tempos;
  std::vector<std::array<std::int64_t, 3>> loops, ends;
  void note(const PlayedNote& n) override { notes.push_back(n); }
  void tick(std::int64_t count, std::int64_t at, int tempo) override {
    EXPECT_EQ(count, static_cast<std::int64_t>(ticks.size()));
    ticks.push_back(at);
    tempos.push_back(tempo);
  }
  void looped(int channel, std::int64_t from, std::int64_t at) override {
    loops.push_back({channel, from, at});
  }
  void ended(int channel, std::int64_t at) override { ends.push_back({channel, at, 0}); }
};

TEST(PreviewEffects, ListenersHearTicksLoopsEndsAndNotesCutShort) {
  // Channel 1: a quarter, then a half note again and again from the half; channel 2: a
  // quarter rest, a tempo of 150 and a quarter, then the end.
  ItemStream s;
  s.label("C1").bytes({0xA0, 48}).label("again").bytes({0xC0, 96, 0xEF}).ref("again");
  s.label("C2").bytes({0x00, 48, 0xDB, 150, 0xA0, 48, 0xFF});
  s.trackTable({1, 2});
  const Image image = s.image();
  Player player(image, *FindTrack(image, "", 0), "");
  CourseLog log;
  player.addNoteListener(&log);
  for (int k = 0; k < 48 + 96 + 96 + 10; ++k) {
    ASSERT_TRUE(player.startTick());
    player.endTick();
  }
  const std::int64_t quarter120 = 22050, quarter150 = 17640, tick150 = 17640 / 48;
  ASSERT_EQ(log.ticks.size(), 250u);
  EXPECT_EQ(log.ticks[48], quarter120);
  EXPECT_EQ(log.tempos[47], 120);
  EXPECT_EQ(log.tempos[48], 150);
  EXPECT_EQ(log.ticks[49] - log.ticks[48], tick150);
  EXPECT_EQ(log.ends, (std::vector<std::array<std::int64_t, 3>>{{2, quarter120 + quarter150, 0}}));
  // Every jump back is reported, each into the part that began after the first quarter.
  const std::int64_t from = quarter120, first = from + 2 * quarter150;
  EXPECT_EQ(log.loops, (std::vector<std::array<std::int64_t, 3>>{
                           {1, from, first}, {1, from, first + 2 * quarter150}}));
  // The half note sounding when the playing stops is reported once cut there.
  const std::size_t heard = log.notes.size();
  player.closeNotes(player.now());
  ASSERT_EQ(log.notes.size(), heard + 1);
  EXPECT_EQ(log.notes.back().start, first + 2 * quarter150);
  EXPECT_EQ(log.notes.back().end, player.now());
  EXPECT_EQ(log.notes.back().lengthEnd, player.now());
  player.closeNotes(player.now());
  EXPECT_EQ(log.notes.size(), heard + 1);
}

}  // namespace
}  // namespace sonabrix::preview
