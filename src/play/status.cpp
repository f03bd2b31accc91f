/*
 * Formats playback as text and keeps no state between calls. StatusLine turns a snapshot of the
 * player into one terminal line, and FollowLine turns a note that starts into one JSON object.
 * Both name pitches through PitchName, and drums take their names from the same table of twelve.
 */
#include "play/status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace sonabrix::play {

namespace {

constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int kMeterWidth = 6;
constexpr double kMeterFloorDb = -48;  // the empty meter; each mark 8 dB

// Maps a level to marks on a decibel scale: 1 is 0 dB and fills all 6; 0.5 is about -6 dB, (48 -
// 6) / 48 × 6 = 5.25, so 5 marks. Zero takes the floor directly because its logarithm is minus
// infinity, and the clamp holds levels above 1 or below the floor.
std::string meter(float level) {
  const double db = level > 0 ? 20 * std::log10(level) : kMeterFloorDb;
  const int marks =
      static_cast<int>(std::lround((db - kMeterFloorDb) / -kMeterFloorDb * kMeterWidth));
  const int n = std::clamp(marks, 0, kMeterWidth);
  return std::string(static_cast<std::size_t>(n), '#') +
         std::string(static_cast<std::size_t>(kMeterWidth - n), ' ');
}

}  // namespace

std::string PitchName(int semitone) {
  // Integer division rounds toward zero, so negative semitones are shifted by 11 to round down: -1
  // gives octave 0 and step 11, which is B0. This keeps step within 0 to 11, the bounds of kNames.
  const int octave = (semitone >= 0 ? semitone / 12 : (semitone - 11) / 12) + 1;
  const int step = semitone - (octave - 1) * 12;
  return kNames[step] + std::to_string(octave);
}

std::string NoteName(const preview::PlayedNote& note) {
  if (note.drum >= 0) return std::string("*") + kNames[note.drum];
  return (note.noise ? "~" : "") + PitchName(note.semitone);
}

std::string StatusLine(const Status& s, unsigned muted, unsigned soloed) {
  const char* state = s.ended ? "." : s.paused ? "||" : ">";
  const double seconds = static_cast<double>(s.sample) / preview::kSampleRate;
  const auto minutes = static_cast<long long>(seconds / 60);
  char head[96];
  std::snprintf(head, sizeof head, "%-2s %lld:%04.1f  bar %lld:%lld  t%d", state, minutes,
                seconds - 60.0 * static_cast<double>(minutes), static_cast<long long>(s.bar.bar),
                static_cast<long long>(s.bar.beat), s.tempo);
  std::string line = head;
  for (int n = 1; n <= preview::kChannels; ++n) {
    const Status::Channel& c = s.channels[static_cast<std::size_t>(n - 1)];
    if (!c.present) continue;
    const unsigned bit = 1u << (n - 1);
    // Solo is tested first, so a channel both soloed and muted shows s.
    const char mark = soloed & bit ? 's' : muted & bit ? 'm' : ' ';
    char cell[48];
    std::snprintf(cell, sizeof cell, "  %d%c%-4s %s", n, mark,
                  c.note ? NoteName(*c.note).c_str() : "-", meter(c.level).c_str());
    line += cell;
  }
  return line;
}

std::string FollowLine(const StartedNote& started) {
  const preview::PlayedNote& n = started.note;
  nlohmann::json j;
  j["channel"] = n.channel;
  j["tick"] = started.tick;
  // Rounding to microseconds still tells samples apart, as one lasts about 22.7 of them.
  j["seconds"] = std::round(static_cast<double>(n.start) / preview::kSampleRate * 1e6) / 1e6;
  if (n.drum >= 0) {
    j["drum"] = kNames[n.drum];
  } else {
    j["pitch"] = PitchName(n.semitone);
    j["midi"] = n.semitone + 24;  // semitone 45 is A4, MIDI note 69
  }
  if (n.noise) j["noise"] = true;
  if (n.tied) j["tied"] = true;
  j["volume"] = n.volume;
  // Spans index this song's file list, so without a song both source and calls are left out.
  if (const Song* song = started.song.get()) {
    auto range = [&](const front::Span& s) {
      return nlohmann::json{{"file", song->files[static_cast<std::size_t>(s.file)]},
                            {"line", s.line},
                            {"column", s.column},
                            {"length", s.length}};
    };
    const NoteSource source = SourceOf(started);
    if (source.note) j["source"] = range(*source.note);
    nlohmann::json calls = nlohmann::json::array();
    for (const front::Span* at : source.calls)
      if (at) calls.push_back(range(*at));
    if (!calls.empty()) j["calls"] = std::move(calls);
  }
  return j.dump();
}

}  // namespace sonabrix::play
