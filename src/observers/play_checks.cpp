#include "observers/play_checks.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace sonabrix::observers {

namespace {

constexpr int kUnknown = INT_MIN;
// An octave this far out is no longer followed: it cannot come back into
// range unnoticed, and a loop that drifts stops drifting.
constexpr int kFarOctave = 40;
constexpr std::size_t kMaxCalls = 32;  // calls nested deeper end the walk
// Steps of all the walks of a file: a walk that would take longer gives up
// (a song of two pages takes far fewer, repeats and calls included).
constexpr long kMaxSteps = 1L << 24;

const char* const kDrumNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                    "F#", "G",  "G#", "A",  "A#", "B"};

bool inRange(int octave) { return octave >= 1 && octave <= 7; }

// What the walk follows of a channel's state.
struct Voice {
  int octave = kUnknown;
  int mode = -1;  // unknown until a mode command
  bool operator==(const Voice&) const = default;
};

struct Place {
  int stream;
  int index;
};

class Findings {
 public:
  Findings(const StreamRecord& record, std::vector<PlayChecks::Finding>& out)
      : record_(record), out_(out) {}
  void add(const StreamEvent& e, const std::string& text, Level level = Level::Error) {
    if (seen_.insert({e.order, text}).second)
      out_.push_back({e.order, record_.where(e), text, level});
  }

 private:
  const StreamRecord& record_;
  std::vector<PlayChecks::Finding>& out_;
  std::set<std::pair<int, std::string>> seen_;
};

// Plays the streams without sound: a program counter, a call stack and a
// repeat stack, as the driver keeps them.
class Walker {
 public:
  Walker(const StreamRecord& record, const instruments::Perc* drums, Findings& findings,
         std::vector<PlayChecks::NoteVoice>& voices);

  int channelStream(int track, int channel) const {
    auto it = channel_.find({track, channel});
    return it == channel_.end() ? -1 : it->second;
  }
  bool entered(int stream) const { return entered_[static_cast<std::size_t>(stream)]; }

  // Walks from the start of a stream until it ends, loops or cannot be followed.
  ChannelLength walk(int start);

 private:
  struct Repeat {
    Place body;  // the first event after the repeat start
    int left;    // passes still to play
    Voice entry;
    long long ticks;
  };
  // When the walk last passed a place a jump goes to.
  struct Visit {
    int walk = 0;  // 0: not in this walk
    long long ticks = 0;
    Voice voice;
  };
  struct Target {
    Place at;
    int visit;  // its place in visits_
  };

  void move(Voice& v, int step, const StreamEvent& e);
  void note(const Voice& v, const StreamEvent& e);
  void heard(const Voice& v, const StreamEvent& e);
  std::optional<Target> jumpTarget(const StreamEvent& e) const;
  // Marks a place passed: the first pass of the walk keeps its ticks.
  void pass(int visit, long long ticks, const Voice& v);

  const StreamRecord& record_;
  const std::vector<Stream>& streams_;
  const instruments::Perc* drums_;
  Findings& findings_;
  std::vector<PlayChecks::NoteVoice>& voices_;
  std::vector<bool> entered_;
  std::map<std::pair<int, int>, int> channel_;  // (track, channel): its stream
  // Names by their number in the record's names.
  std::unordered_map<std::uint32_t, int> starts_;  // label: the stream it opens
  // Only the places some jump goes to are followed by name: a jump back to one is a loop.
  std::unordered_map<std::uint32_t, Target> labels_;
  std::vector<int> placeVisit_;  // label place: its place in visits_, or -1
  std::vector<Visit> visits_;    // labelled places jumped to, then every stream's start
  int targets_ = 0;              // labelled places among visits_
  int walks_ = 0;
  long steps_ = 0;
};

Walker::Walker(const StreamRecord& record, const instruments::Perc* drums, Findings& findings,
               std::vector<PlayChecks::NoteVoice>& voices)
    : record_(record),
      streams_(record.streams()),
      drums_(drums),
      findings_(findings),
      voices_(voices),
      entered_(streams_.size()) {
  const NameTable& names = record.names();
  std::vector<bool> jumped(names.size());  // by name number
  bool jumps = false;
  std::vector<Place> places(static_cast<std::size_t>(record.labelPlaces()));
  for (std::size_t k = 0; k < streams_.size(); ++k) {
    const Stream& s = streams_[k];
    int n = static_cast<int>(k);
    if (s.channel >= 0) channel_.try_emplace({s.track, s.channel}, n);
    // A stream whose label is no name in the table is named by no call or jump.
    if (const std::uint32_t name = names.lookup(s.label); !s.label.empty() && name != names.kNone)
      starts_.try_emplace(name, n);
    for (std::uint32_t i : s.marks) {
      const StreamEvent& e = record.event(s, i);
      if (e.step == Step::Jump) jumps = jumped[static_cast<std::size_t>(e.name)] = true;
      if (e.step == Step::Label)
        places[static_cast<std::size_t>(e.value)] = {n, static_cast<int>(i)};
    }
  }
  placeVisit_.assign(places.size(), -1);
  // A song may hold a label on every line and no jump at all.
  if (jumps) {
    for (const StreamRecord::LabelName& l : record.labels()) {
      if (!jumped[l.name]) continue;
      int& visit = placeVisit_[static_cast<std::size_t>(l.place)];
      if (visit < 0) visit = targets_++;
      labels_.try_emplace(l.name, Target{places[static_cast<std::size_t>(l.place)], visit});
    }
  }
  visits_.resize(static_cast<std::size_t>(targets_) + streams_.size());
}

void Walker::move(Voice& v, int step, const StreamEvent& e) {
  if (v.octave == kUnknown) return;
  int next = v.octave + step;
  if (inRange(v.octave) && !inRange(next))
    findings_.add(e, "Warning: Octave " + std::to_string(next) + " Out Of Range [1-7]\n");
  v.octave = next > kFarOctave || next < -kFarOctave ? kUnknown : next;
}

void Walker::note(const Voice& v, const StreamEvent& e) {
  if (v.mode != 2 || e.value < 1 || e.value > 12 || !drums_) return;
  // Note codes count from C, drum entries from A.
  if (drums_->itemCounts[static_cast<std::size_t>((e.value + 2) % 12)] == 0)
    findings_.add(e, std::string("Warning: Drum ") + kDrumNames[e.value - 1] + " Is Not Defined\n",
                  Level::Warning);
}

void Walker::heard(const Voice& v, const StreamEvent& e) {
  const auto order = static_cast<std::size_t>(e.order);
  if (order >= voices_.size()) voices_.resize(order + 1);
  PlayChecks::NoteVoice& first = voices_[order];
  if (first.played) return;
  first.played = true;
  if (inRange(v.octave)) first.octave = static_cast<short>(v.octave);
  first.mode = static_cast<short>(v.mode);
}

std::optional<Walker::Target> Walker::jumpTarget(const StreamEvent& e) const {
  const auto name = static_cast<std::uint32_t>(e.name);
  if (auto it = labels_.find(name); it != labels_.end()) return it->second;
  if (auto it = starts_.find(name); it != starts_.end())
    return Target{{it->second, 0}, targets_ + it->second};
  return std::nullopt;
}

void Walker::pass(int visit, long long ticks, const Voice& v) {
  Visit& at = visits_[static_cast<std::size_t>(visit)];
  if (at.walk != walks_) {
    at.walk = walks_;
    at.ticks = ticks;  // for the loop's length
  }
  at.voice = v;
}

ChannelLength Walker::walk(int start) {
  ++walks_;
  ChannelLength result;
  Place at{start, 0};
  Voice v;
  std::vector<Place> calls;  // where each return goes back to
  std::vector<Repeat> repeats;
  long long ticks = 0;
  bool counting = true;
  auto enter = [&](int stream) {
    entered_[static_cast<std::size_t>(stream)] = true;
    pass(targets_ + stream, ticks, v);
  };
  long steps = steps_;  // a local in the loop, kept for the next walk at the end
  auto finished = [&](bool known) {
    steps_ = steps;
    result.known = known || !counting;
    result.ticks = ticks;
    return result;
  };
  enter(start);
  for (; steps < kMaxSteps; ++steps) {
    const Stream& s = streams_[static_cast<std::size_t>(at.stream)];
    if (at.index >= static_cast<int>(s.count)) {
      // The stream's end bytes: a return (channel 0, macros) or the end command.
      if (!s.returns || calls.empty()) return finished(true);
      at = calls.back();
      calls.pop_back();
      continue;
    }
    const StreamEvent& e = record_.event(s, static_cast<std::size_t>(at.index));
    switch (e.step) {
      case Step::Note:
        if (counting) ticks += e.ticks;
        if (v.mode == 2) note(v, e);  // only drum mode looks at the note
        heard(v, e);
        break;
      case Step::Octave: v.octave = e.value; break;
      case Step::OctaveUp: move(v, 1, e); break;
      case Step::OctaveDown: move(v, -1, e); break;
      case Step::Mode: v.mode = e.value; break;
      case Step::RepeatStart:
        // A count of 0 plays the passage once.
        repeats.push_back({{at.stream, at.index + 1}, std::max(e.value, 1), v, ticks});
        break;
      case Step::RepeatEnd: {
        if (repeats.empty()) break;  // passed over
        Repeat& r = repeats.back();
        if (--r.left <= 0) {
          repeats.pop_back();
          break;
        }
        if (v == r.entry) {
          // The pass left the voice as it found it: the others play the same.
          if (counting) ticks += r.left * (ticks - r.ticks);
          repeats.pop_back();
          break;
        }
        r.entry = v;
        r.ticks = ticks;
        at = r.body;
        continue;
      }
      case Step::Return:
        if (calls.empty()) return finished(true);
        at = calls.back();
        calls.pop_back();
        continue;
      case Step::Call:
      case Step::CallChannel0: {
        int target = -1;
        if (e.step == Step::CallChannel0) {
          target = channelStream(s.track, 0);
        } else if (auto it = starts_.find(static_cast<std::uint32_t>(e.name));
                   it != starts_.end()) {
          target = it->second;
        }
        if (target < 0 || calls.size() >= kMaxCalls) return finished(false);
        calls.push_back({at.stream, at.index + 1});
        at = {target, 0};
        enter(target);
        continue;
      }
      case Step::Jump: {
        std::optional<Target> target = jumpTarget(e);
        if (!target) return finished(false);
        const Visit& last = visits_[static_cast<std::size_t>(target->visit)];
        if (last.walk == walks_) {
          // A jump back: the channel loops. The count ends here; the walk goes
          // round again only while the loop changes the voice.
          if (counting) {
            result.loops = true;
            result.loop = ticks - last.ticks;
            counting = false;
          }
          if (last.voice == v) return finished(true);
        }
        at = target->at;
        // A stream's start records the visit here, a label's place when it is read.
        if (target->visit >= targets_) enter(at.stream);
        continue;
      }
      case Step::Label: {
        int visit = placeVisit_[static_cast<std::size_t>(e.value)];
        if (visit >= 0) pass(visit, ticks, v);
        break;
      }
    }
    ++at.index;
  }
  return finished(false);
}

}  // namespace

bool TrackLengths::agree() const {
  long long longest = 0;
  for (const ChannelLength& c : channels) {
    if (!c.known) return false;
    longest = std::max(longest, c.loop);
  }
  const ChannelLength& first = channels.front();
  for (const ChannelLength& c : channels) {
    if (c.loops != first.loops) return false;
    if (!c.loops && c.ticks != first.ticks) return false;
    if (c.loops && (c.ticks - c.loop != first.ticks - first.loop ||
                    (c.loop > 0 && longest % c.loop != 0) || (c.loop == 0 && longest != 0)))
      return false;
  }
  return true;
}

PlayChecks::PlayChecks(const StreamRecord& record, const song::Song& song,
                       const instruments::Instruments& inst)
    : streams_(record.streams()) {
  checkChoices(record, inst);
  checkRepeats(record);
  Findings findings(record, findings_);
  const instruments::Perc* drums = inst.DrumTable ? &*inst.DrumTable : nullptr;
  Walker walker(record, drums, findings, noteVoices_);
  const auto& tracks = song.MMLTracks;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    TrackLengths lengths{tracks[t]->name, {}};
    for (int n = 1; n <= 6; ++n) {
      const song::Channel* c = tracks[t]->channels[static_cast<std::size_t>(n)].get();
      int stream = walker.channelStream(static_cast<int>(t), n);
      if (!c || stream < 0) continue;
      ChannelLength length = walker.walk(stream);
      length.channel = c->name;
      lengths.channels.push_back(length);
    }
    if (!lengths.channels.empty()) lengths_.push_back(std::move(lengths));
  }
  // What no channel plays (an unused macro, channel 0 of a track without
  // voices) is still checked where it sets its own octave or mode.
  for (std::size_t k = 0; k < streams_.size(); ++k)
    if (!walker.entered(static_cast<int>(k))) walker.walk(static_cast<int>(k));
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const Finding& a, const Finding& b) { return a.order < b.order; });
}

void PlayChecks::checkChoices(const StreamRecord& record, const instruments::Instruments& inst) {
  auto withData = [](const auto& list) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& r) { return r.count > 0; }));
  };
  // How many of each kind the driver's tables hold: waveforms, modulation and
  // pitch envelopes that have data take a place, every .ADSR block does.
  const int waves = withData(inst.waves), envelopes = static_cast<int>(inst.freqs.size()),
            mods = withData(inst.modus), pitches = withData(inst.pitches);
  for (const Selection& s : record.selections()) {
    const std::string number = std::to_string(s.number);
    std::string text;
    switch (s.kind) {
      case Choice::Waveform:
        if (s.number >= waves) text = "Warning: Waveform " + number + " Is Not Defined\n";
        break;
      case Choice::Envelope:
        if (s.number >= envelopes) text = "Warning: Envelope " + number + " Is Not Defined\n";
        break;
      case Choice::ModEnvelope:
        if (s.number >= mods) text = "Warning: Modulation Envelope " + number + " Is Not Defined\n";
        break;
      case Choice::PitchEnvelope:
        if (s.number >= pitches) text = "Warning: Pitch Envelope " + number + " Is Not Defined\n";
        break;
      case Choice::DrumMode:
        if (!inst.DrumTable) text = "Warning: No Drum Table For Drum Mode\n";
        break;
    }
    if (!text.empty()) findings_.push_back({s.order, record.where(s), text});
  }
}

void PlayChecks::checkRepeats(const StreamRecord& record) {
  for (const Stream& s : streams_) {
    std::vector<const StreamEvent*> open;
    for (std::uint32_t i : s.marks) {
      const StreamEvent& e = record.event(s, i);
      if (e.step == Step::RepeatStart) {
        open.push_back(&e);
      } else if (e.step == Step::RepeatEnd) {
        if (open.empty())
          findings_.push_back({e.order, record.where(e), "Warning: Repeat End Without A Start\n"});
        else
          open.pop_back();
      }
    }
    for (const StreamEvent* e : open)
      findings_.push_back({e->order, record.where(*e), "Warning: Repeat Not Closed\n"});
  }
}

void PlayChecks::report(Diag& diag) const {
  for (const Finding& f : findings_) diag.message(f.level, &f.at, "%s", f.text.c_str());
}

}  // namespace sonabrix::observers
