// Plays one track of the compiled song: walks each channel's byte code tick
// by tick, from the track's entry in TRACK_IX, works out what each channel
// sounds during the tick (its note, envelope, modulation, pitch envelope,
// sweep, fades, drum) and drives the chip with the register writes that get
// it there. docs/MML.md ("Preview") tells how each command and table is read;
// the console's driver is outside this program, so this is our own reading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preview/chip.h"
#include "preview/image.h"
#include "preview/psg.h"

namespace sonabrix::preview {

// A track entry: its channels (1..6) and the address of each one's stream.
struct TrackEntry {
  struct Stream {
    int channel;
    int address;
  };
  int address = -1;  // of the entry itself
  std::vector<Stream> streams;
};

// The entry at a place (from 0) of TRACK_IX; none when the table has no such place.
std::optional<TrackEntry> FindTrack(const Image& image, std::string_view prefix, int place);

inline constexpr int kTicksPerQuarter = 48;
inline constexpr int kFadeSamples = 2 * kSampleRate;

// A note as it was played, for listeners that show the song.
struct PlayedNote {
  int channel = 0;             // 1..6
  std::int64_t start = 0;      // samples: the key on
  std::int64_t tick = 0;       // the tick of the key on
  std::int64_t end = -1;       // the key off; an envelope's release may ring on after it
  std::int64_t lengthEnd = 0;  // where its length ends and the next note or rest begins
  int semitone = 0;            // from octave 1's C, transpositions included
  int divider = 0;             // at the key on
  int volume = 0;              // the channel volume at the key on, 0..31
  int ratio = 8;               // on/off ratio in eighths
  int drum = -1;               // drum mode: the drum 0..11 (C to B); else -1
  bool noise = false;          // the chip plays noise for it (channels 5 and 6)
  bool tied = false;           // joined to the note before it by a tie
  int address = -1;            // of its first byte in the image
};

// Told what the player plays, in time order. Times are in samples.
class NoteListener {
 public:
  virtual ~NoteListener() = default;
  // Each note once its length has ended (or its channel ends, or closeNotes cuts it).
  virtual void note(const PlayedNote& note) = 0;
  // Each note as it starts (its key-off and lengths not known yet; its
  // divider 0), with the calls it was reached through: the address each of
  // them returns to, the outermost first.
  virtual void started(const PlayedNote& /*note*/, std::span<const int> /*returns*/) {}
  // Tick `count` (from 0) begins at `at`, at the tempo it runs at.
  virtual void tick(std::int64_t /*count*/, std::int64_t /*at*/, int /*tempo*/) {}
  // A jump backwards of the channel at `at`, into the part first played at `from`.
  virtual void looped(int /*channel*/, std::int64_t /*from*/, std::int64_t /*at*/) {}
  // The channel ended at `at`.
  virtual void ended(int /*channel*/, std::int64_t /*at*/) {}
};

class Player {
 public:
  // prefix: the label prefix of -h=NAME with its underscore, or empty.
  // channelMask: bit n - 1 for each channel n the chip is given; the others
  // are played (their tempo and transposition count) but never sound.
  Player(const Image& image, const TrackEntry& track, std::string_view prefix,
         unsigned channelMask = 0x3F);

  void addListener(ChipListener* listener) { chip_.addListener(listener); }
  void addNoteListener(NoteListener* listener) { noteListeners_.push_back(listener); }

  // Runs every command due at the start of the next tick and writes the
  // chip's registers for the tick; false when every channel has ended (the
  // tick is then not played).
  bool startTick();
  // The samples of the tick that startTick began, at the tempo it left.
  int tickSamples() const { return tickSamples_; }
  // Counts the tick as played: notes, envelopes and fades run on.
  void endTick();

  // The waveforms as the player reads them from WAVE_BASE, in the order the
  // commands choose them (its built-in sine alone when the song has none).
  const std::vector<std::array<std::uint8_t, 32>>& waves() const { return waves_; }
  // What chip channel 0..5 sounds during the current tick.
  const Voice& voice(int chipChannel) const {
    return voices_[static_cast<std::size_t>(chipChannel)];
  }
  // The main balance level during the current tick, 0..15.
  int mainLevel() const { return mainLevel_; }
  // Samples played before the current tick.
  std::int64_t now() const { return now_; }
  // Ticks played before the current tick, and the tempo it runs at.
  std::int64_t ticks() const { return ticks_; }
  int tempo() const { return tempo_; }
  // Writes the chip's registers as they stand to the listeners, for a chip
  // model that has heard heard's writes (none: a chip at power-on) and is
  // given this player's from here on.
  void rewriteChip(const Player* heard) {
    chip_.rewrite(now_, heard ? heard->chip_ : ChipWriter{});
  }
  // Set once every channel has jumped backwards or ended, some channel having
  // jumped: where the fade begins, its longest loop played once more.
  std::optional<std::int64_t> fadeStart() const { return fadeStart_; }
  // Reports the notes still sounding as cut at `at`, when the playing stops
  // before they end.
  void closeNotes(std::int64_t at);
  // Calls f(note, calls) for each channel's note whose length has not ended,
  // with the calls it was reached through as started() told them (a
  // channel's calls change only once its note's length has ended).
  template <class F>
  void forEachNote(F&& f) const {
    for (const Channel& c : channels_)
      if (c.played) f(*c.played, std::span<const int>(c.calls));
  }

 private:
  struct Repeat {
    int body;  // address of the first byte of the body
    int left;  // times the body is still to be played
  };
  struct Section {
    int start;  // address of the first byte after the section start
    bool returned = false;
  };
  // A modulation or pitch envelope: its first value and how many there are.
  struct Table {
    int address = -1;
    int length = 0;
  };
  // What a drum entry sets; -1 where it sets nothing.
  struct Drum {
    int tone = -1, envelope = -1, pan = -1, wave = -1, noise = -1;
    bool any = false;
  };
  // A volume envelope as it plays.
  struct EnvelopeState {
    int pc = -1;  // the next step's byte; -1 once the steps are done
    int level = 31;
    int ticksLeft = 0;  // of the current decay
    int rate = 0;
    int release = 0;  // levels per tick after the key off; 0: the sound stops
  };
  struct Fade {
    int rate = 0;  // ticks per step; its sign gives the direction
    int count = 0;
    // Every |rate| ticks the value moves by one towards the rate's sign, within 0..top.
    void step(int& value, int top);
  };
  struct Channel {
    int number = 0;  // 1..6
    bool active = true;
    int pc = 0;
    std::vector<int> calls;
    std::vector<Repeat> repeats;
    std::vector<Section> sections;
    int wait = 0;  // ticks until the next command is due
    int gate = 0;  // ticks until the key off
    int octave = 4, timeBase = 0, volume = 31, panLeft = 15, panRight = 15, ratio = 8;
    int transpose = 0, detune = 0, mode = 0, wave = 0;
    int envelope = -1;  // FREQ_TAB entry; -1 none
    Table modulation, pitch;
    int modDelay = 0, modCorrection = 0, pitchDelay = 0;
    int sweepChange = 0, sweepTime = 0;
    Fade fadeVolume, fadeLeft, fadeRight;
    // The note that sounds.
    bool keyOn = false;     // the gate is open
    bool sounding = false;  // the gate is open or the release rings on
    bool released = false;
    bool tiedOver = false;  // the last note is tied to the next
    int semitone = 45;
    int age = 0;  // ticks since the key on
    Drum drum;
    bool isDrum = false;
    EnvelopeState env;
    std::optional<PlayedNote> played;
    std::vector<std::int64_t> seen;  // first visit of each address, in samples; -1 never
    std::int64_t loopLength = 0;     // samples, once the channel has jumped backwards
  };

  int fetch(Channel& c);
  void run(Channel& c);
  bool command(Channel& c, int at, int b);
  bool operandCommand(Channel& c, int b, int op);
  void note(Channel& c, int at, int first);
  void keyOff(Channel& c);
  void endNote(Channel& c, std::int64_t at);
  void report(Channel& c);
  void jump(Channel& c, int at, int target);
  void stop(Channel& c);
  void findLoop();
  Table table(const std::vector<int>& index, int number) const;
  Drum drumOf(int code) const;
  void startEnvelope(EnvelopeState& env, int entry) const;
  void nextEnvelopeStep(EnvelopeState& env) const;
  void advance(Channel& c);
  int pitchOffset(const Channel& c) const;
  Voice voiceOf(const Channel& c) const;

  const Image& image_;
  std::vector<std::array<std::uint8_t, 32>> waves_;
  std::vector<int> envelopes_, modulations_, pitches_, drums_;
  std::vector<Channel> channels_;
  std::array<Voice, kChannels> voices_{};
  ChipWriter chip_;
  std::vector<NoteListener*> noteListeners_;
  int tempo_ = 120;
  int transposeAll_ = 0;
  int mainLevel_ = 15;
  Fade fadeOut_;
  int tickRemainder_ = 0;
  int tickSamples_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t now_ = 0;
  std::optional<std::int64_t> fadeStart_;
};

}  // namespace sonabrix::preview
