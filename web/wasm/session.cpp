/*
 * Runs the command-line compiler over a song kept in an in-memory file system, then plays the
 * compiled image through listeners to gather what the page draws and sounds. compile() remembers
 * the name and source; hover(), complete() and analyse() work from that remembered song, so it has
 * to come first. Language facts are built on first need and kept until the next compile() drops
 * them. analyse() makes a separate image compile, plays one track and fills the writes, notes,
 * ticks, waveforms and SVG that the accessors return, and waveTone() reads the waveforms it left.
 */
#include "session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/diag.h"
#include "core/files.h"
#include "core/options.h"
#include "front/command_line.h"
#include "front/image_compile.h"
#include "lang/facts.h"
#include "preview/preview.h"
#include "preview/psg.h"
#include "preview/roll.h"

namespace sonabrix::web {

using nlohmann::json;

namespace {

// What the player tells besides the notes the roll keeps: the notes with
// their addresses, each tick's start, each channel's loop and end.
class Course final : public preview::NoteListener {
 public:
  // Samples, and ticks: a channel ends or jumps at the start of a tick, which
  // is told after its channels have run.
  struct Channel {
    // -1 stands for "never happened"; orNull() turns it into a JSON null.
    std::int64_t end = -1, endTick = -1, loopFrom = -1, loopAt = -1, loopAtTick = -1;
  };

  void note(const preview::PlayedNote& n) override { notes.push_back(n); }
  void tick(std::int64_t count, std::int64_t at, int /*tempo*/) override {
    // Taking only the count that equals the size keeps ticks[i] the start of tick i, and keeps the
    // list unchanged when a count comes again.
    if (count == static_cast<std::int64_t>(ticks.size())) ticks.push_back(at);
  }
  void looped(int channel, std::int64_t from, std::int64_t at) override {
    Channel& c = channels[static_cast<std::size_t>(channel - 1)];
    // Only the first jump is kept: loopAt stays at or above 0 afterwards, so later rounds of the
    // same loop change nothing.
    if (c.loopAt < 0) {
      c.loopFrom = from;
      c.loopAt = at;
      // The current tick is not in the list yet, so the size is its index: with ticks 0 to 4
      // recorded, the jump belongs to tick 5.
      c.loopAtTick = static_cast<std::int64_t>(ticks.size());
    }
  }
  void ended(int channel, std::int64_t at) override {
    Channel& c = channels[static_cast<std::size_t>(channel - 1)];
    c.end = at;
    c.endTick = static_cast<std::int64_t>(ticks.size());
  }

  // The tick that begins at or before `at`, a time the run has passed.
  std::int64_t tickAt(std::int64_t at) const {
    if (at < 0) return -1;
    // upper_bound finds the first tick past the time, and the one before it holds the time. With
    // ticks at 0, 100 and 200, time 100 gives index 2, less one: tick 1. A time before the first
    // tick gives -1, the same as none.
    auto it = std::upper_bound(ticks.begin(), ticks.end(), at);
    return static_cast<std::int64_t>(it - ticks.begin()) - 1;
  }

  std::vector<preview::PlayedNote> notes;
  std::vector<std::int64_t> ticks;
  std::array<Channel, preview::kChannels> channels{};
};

json orNull(std::int64_t value) { return value < 0 ? json(nullptr) : json(value); }
json orNull(const std::optional<std::int64_t>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

Session::Session() = default;
Session::~Session() = default;

int Session::run(const std::string& name, const std::string& source,
                 const std::vector<std::string>& options, bool* compiled,
                 MessageListener* messages) {
  MemoryFileSystem fs;
  fs.inputs[name] = source;
  StringSink out;
  std::vector<std::string> words = options;
  // The song's name goes after the options, as the last word of the command line.
  words.push_back(name);
  const int status = front::RunCommandLine(
      words, fs, out,
      [compiled](const std::string&, bool ok) {
        // The flag is written only when this callback runs, so a caller sets it beforehand, as
        // compile() does with false.
        if (compiled) *compiled = ok;
      },
      messages);
  // The whole map is replaced, so a pointer got from output() does not outlive the next run.
  outputs_ = std::move(fs.outputs);
  printed_ = std::move(out.text);
  return status;
}

const std::string* Session::output(const std::string& name) const {
  auto it = outputs_.find(name);
  return it == outputs_.end() ? nullptr : &it->second;
}

std::vector<std::string> Session::outputNames() const {
  std::vector<std::string> names;
  for (const auto& entry : outputs_) names.push_back(entry.first);
  return names;
}

// The errors, warnings and notes of a run about places of the song, as the
// page lists them: with the words the located form prints.
class MessageList final : public MessageListener {
 public:
  explicit MessageList(const std::string& name) : name_(name) {}

  void message(const Message& m) override {
    // Drops messages without a place, with a line below 1, or about another file, since the page
    // can only mark lines of this song.
    if (!m.at || m.at->line <= 0 || m.at->file != name_) return;
    std::string_view text = WithoutLevel(m.text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Indexed by the numeric value of the level, so the order has to follow that of the enum.
    static constexpr const char* kLevels[] = {"error", "warning", "note"};
    list.push_back({{"line", m.at->line},
                    {"column", m.at->column},
                    {"length", m.at->length},
                    {"level", kLevels[static_cast<int>(m.level)]},
                    {"text", std::string(text)}});
  }

  json list = json::array();

 private:
  // A reference, not a copy: the name passed in has to outlive the list.
  const std::string& name_;
};

std::string Session::compile(const std::string& name, const std::string& source) {
  name_ = name;
  source_ = source;
  // Facts of the earlier source would give hover and completion wrong places, so they go before
  // the new compile.
  facts_.reset();
  compiled_ = false;
  MessageList messages(name);
  run(name, source, {"-s"}, &compiled_, &messages);
  return json{{"compiled", compiled_},
              {"messages", std::move(messages.list)},
              {"printed", printed_},
              {"outputs", outputNames()}}
      .dump();
}

const front::CompileResult& Session::facts() {
  if (!facts_) {
    MemoryFileSystem fs;
    fs.inputs[name_] = source_;
    facts_ = std::make_unique<front::CompileResult>(front::Compile(name_, fs));
  }
  return *facts_;
}

std::string Session::hover(std::int64_t line, std::int64_t column) {
  const lang::Hover h = lang::HoverAt(facts(), {0, line, column}, {false, false});
  return json{
      {"text", h.text}, {"line", h.at.line}, {"column", h.at.column}, {"length", h.at.length}}
      .dump();
}

std::string Session::complete(std::int64_t line, std::int64_t column) {
  json items = json::array();
  // Indexed by the numeric value of the completion's kind; a kind added to the enum needs its word
  // here, in the same position.
  static constexpr const char* kKinds[] = {"command", "note", "instrument", "macro", "label"};
  for (const lang::Completion& c : lang::CompletionsAt(facts(), {0, line, column}).items)
    items.push_back({{"label", c.label},
                     {"insert", c.insert},
                     {"detail", c.detail},
                     {"kind", kKinds[static_cast<int>(c.kind)]},
                     {"line", c.replace.line},
                     {"column", c.replace.column},
                     {"length", c.replace.length}});
  return items.dump();
}

std::string Session::analyse(int track) {
  json summary = {{"played", false}};
  // This and the other early returns leave the writes, notes, ticks, waveforms and SVG of the last
  // played track in place, so the page has to look at "played" before reading them.
  if (!compiled_) return summary.dump();
  // The compile the live player makes: the image with the place of each byte.
  MemoryFileSystem fs;
  fs.inputs[name_] = source_;
  Options options;
  options.silent = true;
  image_ = std::make_unique<front::CompiledImage>(front::CompileImage(fs, options, name_));
  if (!image_->compiled) return summary.dump();
  const std::string& name = name_;
  const preview::Image& image = image_->image;
  const std::string_view prefix = image_->prefix;
  json tracks = json::array();
  // Places are tried from 0 until one has no track. The list is put in the summary before the
  // asked track is looked up, so it is there even when that track does not exist.
  for (int place = 0;; ++place) {
    auto entry = preview::FindTrack(image, prefix, place);
    if (!entry) break;
    tracks.push_back(
        {{"place", place}, {"name", preview::LabelName(image, entry->address, prefix)}});
  }
  summary["tracks"] = tracks;
  auto entry = preview::FindTrack(image, prefix, track);
  if (!entry) return summary.dump();

  const Options& defaults = options;
  const auto maxFrames =
      static_cast<std::int64_t>(std::llround(defaults.seconds * preview::kSampleRate));
  preview::WriteLog log;
  Course course;
  preview::Roll roll(preview::RollChannels(image, *entry, prefix, defaults.channels));
  // One playing feeds both lists of listeners: the log takes the register writes, the roll and the
  // course take the notes. The log, the SVG and the course are complete only after this call.
  const preview::Playback playback = preview::PlayTrack(
      image, *entry, prefix, maxFrames, defaults.channels, {{&log}, {&roll, &course}});
  writes_ = std::move(log.writes);
  const std::string trackName = preview::LabelName(image, entry->address, prefix);
  std::string title = name + " \xC2\xB7 track " + std::to_string(track);
  if (!trackName.empty()) title += " " + trackName;
  svg_ = roll.svg(playback.frames, title);

  // Each note at the command that wrote its first byte (when the song's own
  // file holds it).
  notes_.clear();
  for (const preview::PlayedNote& n : course.notes) {
    SourcePlace place;
    const int k = n.address - preview::kPage1Base;
    if (k >= 0 && static_cast<std::size_t>(k) < image_->spans.size()) {
      const front::Span& at = image_->spans[static_cast<std::size_t>(k)];
      if (at.file == 0)
        place = {static_cast<std::int32_t>(at.line), static_cast<std::int32_t>(at.column),
                 static_cast<std::int32_t>(at.column + at.length)};
    }
    // Both flags can be set at once: a tied noise note has 1 | 2 = 3.
    notes_.push_back({n.channel, static_cast<std::int32_t>(n.start),
                      static_cast<std::int32_t>(n.end), static_cast<std::int32_t>(n.lengthEnd),
                      n.semitone, n.drum, (n.noise ? kNoteNoise : 0) | (n.tied ? kNoteTied : 0),
                      place});
  }
  // Narrows the 64-bit sample times to the 32-bit numbers the page reads.
  ticks_.assign(course.ticks.begin(), course.ticks.end());

  json channels = json::array();
  // The mask 0x3F asks for all six channels, whatever the default options choose for the roll.
  // Channel numbers start at 1, hence the less one for the index.
  for (const preview::RollChannel& c : preview::RollChannels(image, *entry, prefix, 0x3F)) {
    const Course::Channel& k = course.channels[static_cast<std::size_t>(c.number - 1)];
    channels.push_back({{"number", c.number},
                        {"name", c.name},
                        {"end", orNull(k.end)},
                        {"loopFrom", orNull(k.loopFrom)},
                        {"loopAt", orNull(k.loopAt)},
                        {"endTick", orNull(k.endTick)},
                        {"loopFromTick", orNull(course.tickAt(k.loopFrom))},
                        {"loopAtTick", orNull(k.loopAtTick)}});
  }
  // The waveforms as the player holds them, named as the language's facts
  // name the number that chooses each (none when the song defines none and
  // the player plays its own sine).
  waves_.clear();
  json waves = json::array();
  const auto base = image.value(std::string(prefix) + "WAVE_BASE");
  if (base && *base != 0) {
    // This player is made only to read its waveforms; nothing is played on it.
    waves_ = preview::Player(image, *entry, prefix).waves();
    std::vector<std::string> names(waves_.size());
    // May start the language compile if nothing has asked for it since the last compile(). A
    // waveform that no symbol numbers keeps an empty name.
    for (const front::Symbol& symbol : facts().symbols)
      if (symbol.kind == front::SymbolKind::Wave && symbol.number >= 0 &&
          static_cast<std::size_t>(symbol.number) < names.size())
        names[static_cast<std::size_t>(symbol.number)] = symbol.name;
    for (std::size_t n = 0; n < waves_.size(); ++n)
      waves.push_back({{"name", names[n]}, {"samples", waves_[n]}});
  }
  json rows = json::array();
  // Uses the same length as the SVG above, so the rows describe the picture as drawn.
  for (const preview::RollRow& r : roll.rows(playback.frames))
    rows.push_back({{"from", r.from},
                    {"to", r.to},
                    {"top", r.top},
                    {"bottom", r.bottom},
                    {"left", r.left},
                    {"pixelsPerFrame", r.pixelsPerFrame}});

  summary["played"] = true;
  summary["track"] = track;
  summary["trackName"] = trackName;
  summary["frames"] = playback.frames;
  summary["loopStart"] = orNull(playback.loopStart);
  summary["fadeStart"] = orNull(playback.fadeStart);
  summary["channels"] = channels;
  summary["waves"] = waves;
  summary["rows"] = rows;
  summary["ticksPerQuarter"] = preview::kTicksPerQuarter;
  summary["sampleRate"] = preview::kSampleRate;
  return summary.dump();
}

const std::vector<preview::TimedWrite>& Session::waveTone(int wave, double seconds) {
  tone_.clear();
  preview::WriteLog log;
  preview::ChipWriter chip(1);
  // Attached before the first setting, so the log holds the balance and voice writes too.
  chip.addListener(&log);
  preview::Voice voice;
  voice.on = true;
  voice.divider = preview::NoteDivider(45);
  if (wave >= 0 && static_cast<std::size_t>(wave) < waves_.size())
    voice.wave = waves_[static_cast<std::size_t>(wave)];
  chip.setMainBalance(0, 15, 15);
  chip.set(0, 0, voice);
  // The cast drops the fraction of a sample. The same voice is then set again with on false at
  // that time, which ends the tone.
  const auto end = static_cast<std::int64_t>(seconds * preview::kSampleRate);
  voice.on = false;
  chip.set(end, 0, voice);
  tone_ = std::move(log.writes);
  return tone_;
}

}  // namespace sonabrix::web
