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
#include "lang/facts.h"
#include "preview/preview.h"
#include "preview/psg.h"
#include "preview/roll.h"
#include "reader/lines.h"

namespace sonabrix::web {

using nlohmann::json;

namespace {

constexpr int kImageBytes = preview::kImageEnd - preview::kPage1Base;

// The place of every byte a channel or a macro wrote, as the reader stood
// when the byte was written: the line, the column where its command began and
// the column after the last character read.
//
// Until the compiler maps every byte to its source range itself, this is how
// the page finds the command behind a note.
class SourceMap final : public ItemObserver {
 public:
  // name: the song's; a byte written from another file (an include) has no place in it.
  SourceMap(const reader::Reader& reader, std::string name)
      : reader_(reader), name_(std::move(name)), places_(kImageBytes) {}

  void item(const Item& item, const Owner& owner) override {
    if (owner.kind != Owner::Channel && owner.kind != Owner::Macro) return;
    if (item.origin) return;
    const SourcePoint at = reader_.point();
    if (at.file != name_) return;
    const int address = PageAddress(item.page) + item.offset - preview::kPage1Base;
    SourcePlace place;
    place.line = static_cast<std::int32_t>(at.line);
    place.column = static_cast<std::int32_t>(at.column);
    const int read = reader_.InputBufferPosition - (reader_.Pushback != -1 ? 1 : 0);
    place.endColumn = static_cast<std::int32_t>(
        std::max<std::int64_t>(reader_.columnOffset() + read + 1, place.column + 1));
    for (int k = 0; k < item.bytes; ++k)
      if (address + k >= 0 && address + k < kImageBytes)
        places_[static_cast<std::size_t>(address + k)] = place;
  }

  ItemKinds wants() const override {
    return KindBit(ItemKind::Byte) | KindBit(ItemKind::RefLow) | KindBit(ItemKind::RefHigh) |
           KindBit(ItemKind::Word);
  }

  SourcePlace at(int address) const {
    const int k = address - preview::kPage1Base;
    return k >= 0 && k < kImageBytes ? places_[static_cast<std::size_t>(k)] : SourcePlace{};
  }

 private:
  const reader::Reader& reader_;
  std::string name_;
  std::vector<SourcePlace> places_;
};

// The waveforms as the tables hold them, in their order (the number `@`
// chooses), with their names and the line of their header.
class Waveforms final : public ItemObserver {
 public:
  struct Wave {
    std::string name;
    std::int64_t line = 0;
    std::vector<int> samples;
  };

  void item(const Item& item, const Owner& owner) override {
    if (owner.kind != Owner::Table || owner.track != "WAVE_TAB" || item.kind != ItemKind::Byte)
      return;
    if (waves.empty() || waves.back().name != owner.name || waves.back().samples.size() >= 32)
      waves.push_back({std::string(owner.name), item.origin ? item.origin->line : 0, {}});
    waves.back().samples.push_back(item.value & 31);
  }
  ItemKinds wants() const override { return KindBit(ItemKind::Byte); }

  std::vector<Wave> waves;
};

// What the player tells besides the notes the roll keeps: the notes with
// their addresses, each tick's start, each channel's loop and end.
class Course final : public preview::NoteListener {
 public:
  // Samples, and ticks: a channel ends or jumps at the start of a tick, which
  // is told after its channels have run.
  struct Channel {
    std::int64_t end = -1, endTick = -1, loopFrom = -1, loopAt = -1, loopAtTick = -1;
  };

  void note(const preview::PlayedNote& n) override { notes.push_back(n); }
  void tick(std::int64_t count, std::int64_t at, int /*tempo*/) override {
    if (count == static_cast<std::int64_t>(ticks.size())) ticks.push_back(at);
  }
  void looped(int channel, std::int64_t from, std::int64_t at) override {
    Channel& c = channels[static_cast<std::size_t>(channel - 1)];
    if (c.loopAt < 0) {
      c.loopFrom = from;
      c.loopAt = at;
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

struct Session::Watch {
  std::optional<preview::ImageBuilder> image;
  std::optional<SourceMap> places;
  Waveforms waves;
};

Session::Session() = default;
Session::~Session() = default;

int Session::run(const std::string& name, const std::string& source,
                 const std::vector<std::string>& options, bool* compiled) {
  return run(name, source, options, compiled, nullptr);
}

int Session::run(const std::string& name, const std::string& source,
                 const std::vector<std::string>& options, bool* compiled, Watch* watch,
                 MessageListener* messages) {
  MemoryFileSystem fs;
  fs.inputs[name] = source;
  StringSink out;
  std::vector<std::string> words = options;
  words.push_back(name);
  front::FileWatch observe;
  if (watch)
    observe = [watch, &name](Emitter& emitter, const reader::Reader& reader) {
      emitter.addObserver(&watch->image.emplace());
      emitter.addObserver(&watch->places.emplace(reader, name));
      emitter.addObserver(&watch->waves);
    };
  const int status = front::RunCommandLine(
      words, fs, out,
      [compiled](const std::string&, bool ok) {
        if (compiled) *compiled = ok;
      },
      observe, messages);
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
    if (!m.at || m.at->line <= 0 || m.at->file != name_) return;
    std::string_view text = WithoutLevel(m.text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    static constexpr const char* kLevels[] = {"error", "warning", "note"};
    list.push_back({{"line", m.at->line},
                    {"column", m.at->column},
                    {"length", m.at->length},
                    {"level", kLevels[static_cast<int>(m.level)]},
                    {"text", std::string(text)}});
  }

  json list = json::array();

 private:
  const std::string& name_;
};

std::string Session::compile(const std::string& name, const std::string& source) {
  name_ = name;
  source_ = source;
  facts_.reset();
  compiled_ = false;
  MessageList messages(name);
  run(name, source, {"-s"}, &compiled_, nullptr, &messages);
  return json{{"compiled", compiled_}, {"messages", std::move(messages.list)}}.dump();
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
  if (!compiled_) return summary.dump();
  bool compiled = false;
  watch_ = std::make_unique<Watch>();
  run(name_, source_, {"-s"}, &compiled, watch_.get());
  summary["printed"] = printed_;
  summary["outputs"] = outputNames();
  if (!compiled || !watch_->image) return summary.dump();
  const std::string& name = name_;
  const preview::Image image = watch_->image->build();
  const std::string_view prefix;
  json tracks = json::array();
  for (int place = 0;; ++place) {
    auto entry = preview::FindTrack(image, prefix, place);
    if (!entry) break;
    tracks.push_back(
        {{"place", place}, {"name", preview::LabelName(image, entry->address, prefix)}});
  }
  summary["tracks"] = tracks;
  auto entry = preview::FindTrack(image, prefix, track);
  if (!entry) return summary.dump();

  const Options defaults;
  const auto maxFrames =
      static_cast<std::int64_t>(std::llround(defaults.seconds * preview::kSampleRate));
  preview::WriteLog log;
  Course course;
  preview::Roll roll(preview::RollChannels(image, *entry, prefix, defaults.channels));
  const preview::Playback playback = preview::PlayTrack(
      image, *entry, prefix, maxFrames, defaults.channels, {{&log}, {&roll, &course}});
  writes_ = std::move(log.writes);
  const std::string trackName = preview::LabelName(image, entry->address, prefix);
  std::string title = name + " \xC2\xB7 track " + std::to_string(track);
  if (!trackName.empty()) title += " " + trackName;
  svg_ = roll.svg(playback.frames, title);

  notes_.clear();
  for (const preview::PlayedNote& n : course.notes) {
    PageNote p{n.channel,
               static_cast<std::int32_t>(n.start),
               static_cast<std::int32_t>(n.end),
               static_cast<std::int32_t>(n.lengthEnd),
               n.semitone,
               n.drum,
               (n.noise ? kNoteNoise : 0) | (n.tied ? kNoteTied : 0),
               watch_->places->at(n.address)};
    notes_.push_back(p);
  }
  ticks_.assign(course.ticks.begin(), course.ticks.end());

  json channels = json::array();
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
  json waves = json::array();
  for (const Waveforms::Wave& w : watch_->waves.waves)
    waves.push_back({{"name", w.name}, {"line", w.line}, {"samples", w.samples}});
  json rows = json::array();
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
  chip.addListener(&log);
  preview::Voice voice;
  voice.on = true;
  voice.divider = preview::NoteDivider(45);
  if (watch_ && wave >= 0 && wave < static_cast<int>(watch_->waves.waves.size())) {
    const auto& samples = watch_->waves.waves[static_cast<std::size_t>(wave)].samples;
    for (std::size_t k = 0; k < samples.size() && k < voice.wave.size(); ++k)
      voice.wave[k] = static_cast<std::uint8_t>(samples[k]);
  }
  chip.setMainBalance(0, 15, 15);
  chip.set(0, 0, voice);
  const auto end = static_cast<std::int64_t>(seconds * preview::kSampleRate);
  voice.on = false;
  chip.set(end, 0, voice);
  tone_ = std::move(log.writes);
  return tone_;
}

}  // namespace sonabrix::web
