#include "preview/roll.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

#include "preview/psg.h"

namespace sonabrix::preview {

namespace {

constexpr double kPixelsPerSecond = 64;
// Browsers, image viewers and cairo all draw pictures of 16384 pixels a side.
constexpr int kMaxSide = 16384;
constexpr int kLeft = 88;  // the labels of rows and lanes
constexpr int kRight = 16;
constexpr int kMinPlot = 400;  // so that the title and the legend fit
constexpr int kMaxPlot = kMaxSide - kLeft - kRight;
constexpr int kTitle = 26;
constexpr int kLegendLine = 14;
constexpr int kScaleBand = 36;  // seconds, bar numbers, tempo
constexpr int kLane = 8;        // a channel's course, or a drum or noise lane
constexpr int kRow = 6;         // a semitone
constexpr int kSemitones = 84;  // C1 to B7
constexpr int kDrumMark = 3;    // a drum hit, in pixels
constexpr int kLanesGap = 4;    // between the pitch rows and the drum and noise lanes
constexpr int kGap = 24;        // below each row of the picture
constexpr int kNoiseKeys =
    1000;  // a lane's key: a drum 0..11, or this plus a noise note's semitone

constexpr std::array<const char*, 6> kColours = {"#e69f00", "#56b4e9", "#009e73",
                                                 "#f0e442", "#cc79a7", "#d55e00"};
constexpr const char* kBackground = "#1b1b22";
constexpr const char* kWhiteRow = "#26262f";
constexpr const char* kBlackRow = "#1f1f27";
constexpr const char* kOctaveLine = "#44444f";
constexpr const char* kBeatLine = "#30303a";
constexpr const char* kBarLine = "#5c5c6a";
constexpr const char* kText = "#c8c8d2";
constexpr const char* kDim = "#8a8a96";
constexpr const char* kTempoText = "#e0b050";
constexpr const char* kMarker = "#ffffff";
constexpr std::array<const char*, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};
constexpr std::array<bool, 12> kBlackKey = {false, true,  false, true,  false, false,
                                            true,  false, true,  false, true,  false};

// The SVG text as it is written.
class Out {
 public:
  [[gnu::format(printf, 2, 3)]] void put(const char* fmt, ...) {
    char buf[256];
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) {
      text_.append(buf, static_cast<std::size_t>(n));
    } else if (n > 0) {
      const std::size_t at = text_.size();
      text_.resize(at + static_cast<std::size_t>(n) + 1);
      std::vsnprintf(text_.data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
      text_.pop_back();
    }
    va_end(again);
  }
  // Text as XML character data: markup characters escaped, and every byte
  // that is a control character or not part of valid UTF-8 given as '?'.
  void escaped(std::string_view s);
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// The length of the valid UTF-8 sequence that starts s[k] (a byte of 0x80 or
// more), or 0.
std::size_t utf8Length(std::string_view s, std::size_t k) {
  const auto at = [&](std::size_t i) {
    return k + i < s.size() ? static_cast<unsigned char>(s[k + i]) : 0u;
  };
  const unsigned lead = at(0);
  std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((at(i) & 0xC0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing above U+10FFFF, and not the non-characters U+FFFE,
  // U+FFFF.
  if ((lead == 0xE0 && at(1) < 0xA0) || (lead == 0xED && at(1) > 0x9F) ||
      (lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) > 0x8F) ||
      (lead == 0xEF && at(1) == 0xBF && at(2) >= 0xBE))
    return 0;
  return n;
}

void Out::escaped(std::string_view s) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (c == '&') {
      text_ += "&amp;";
    } else if (c == '<') {
      text_ += "&lt;";
    } else if (c == '>') {
      text_ += "&gt;";
    } else if (c == '"') {
      text_ += "&quot;";
    } else if (c < 0x20 && c != '\t') {  // NOLINT(bugprone-branch-clone)
      text_ += '?';                      // as a byte of no UTF-8 sequence (below)
    } else if (c < 0x80) {
      text_ += static_cast<char>(c);
    } else if (std::size_t n = utf8Length(s, k); n > 0) {
      text_.append(s.substr(k, n));
      k += n - 1;
    } else {
      text_ += '?';
    }
  }
}

// m:ss.cc
std::string clock(std::int64_t samples) {
  const long long cs = std::llround(static_cast<double>(samples) * 100 / kSampleRate);
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", cs / 6000, cs / 100 % 60, cs % 100);
  return text;
}

// m:ss of a whole second.
std::string minutes(std::int64_t second) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(second / 60),
                static_cast<long long>(second % 60));
  return text;
}

// C4, F#2: the name of a semitone counted from octave 1's C.
std::string noteName(int semitone) {
  const int octave =
      semitone >= 0 ? semitone / 12 : -((11 - semitone) / 12);  // from 0, rounded down
  return kNoteNames[static_cast<std::size_t>(semitone - octave * 12)] + std::to_string(octave + 1);
}

// Lines one pixel wide stand on whole pixels, so that they are drawn sharp.
int pixel(double x) { return static_cast<int>(std::floor(x)); }

int laneKey(const PlayedNote& n) { return n.drum >= 0 ? n.drum : kNoiseKeys + n.semitone; }
bool onLane(const PlayedNote& n) { return n.drum >= 0 || n.noise; }

}  // namespace

std::string LabelName(const Image& image, int addr, std::string_view prefix) {
  std::string_view name = image.labelAt(addr);
  if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  return std::string(name);
}

std::vector<RollChannel> RollChannels(const Image& image, const TrackEntry& track,
                                      std::string_view prefix, unsigned channelMask) {
  std::vector<RollChannel> out;
  for (const TrackEntry::Stream& s : track.streams)
    out.push_back(
        {s.channel, LabelName(image, s.address, prefix), !(channelMask & 1u << (s.channel - 1))});
  return out;
}

Roll::Roll(std::vector<RollChannel> channels, BarLength bars)
    : channels_(std::move(channels)), barLength_(bars) {}

void Roll::note(const PlayedNote& note) { notes_.push_back(note); }

void Roll::tick(std::int64_t count, std::int64_t at, int tempo) {
  if (count == nextBar_) {
    barStart_ = count;
    nextBar_ = count + std::max(1, bars_.empty() ? barLength_.first : barLength_.ticks);
    bars_.push_back(at);
  } else if ((count - barStart_) % kTicksPerQuarter == 0) {
    beats_.push_back(at);
  }
  if (tempos_.empty() || tempos_.back().second != tempo) tempos_.emplace_back(at, tempo);
}

void Roll::looped(int channel, std::int64_t from, std::int64_t at) {
  if (channel < 1 || channel > 6) return;
  Course& c = courses_[static_cast<std::size_t>(channel - 1)];
  if (c.loopFrom < 0) c.loopFrom = from;
  c.jumps.push_back(at);
}

void Roll::ended(int channel, std::int64_t at) {
  if (channel >= 1 && channel <= 6) courses_[static_cast<std::size_t>(channel - 1)].end = at;
}

// The drawing of one roll: its layout, then the SVG text.
class RollPicture {
 public:
  RollPicture(const Roll& roll, std::int64_t frames);
  std::string draw(std::string_view title);
  std::vector<RollRow> rows() const;

 private:
  // One row of the picture: the samples it shows and where it stands.
  struct System {
    std::int64_t from, to;
    int top;
  };
  struct Lane {
    int channel;  // index into the roll's channels
    int key;
  };

  void split(std::int64_t most, bool atBars);
  int number(const System& s) const { return static_cast<int>(&s - systems_.data()) + 1; }
  double x(const System& s, std::int64_t t) const {
    return kLeft + static_cast<double>(t - s.from) * scale_ / kSampleRate;
  }
  // The top of the pitch rows, of the drum and noise lanes, and the bottom of the lanes.
  int pitchTop(const System& s) const {
    return s.top + kScaleBand + static_cast<int>(roll_.channels_.size()) * kLane + 4;
  }
  int lanesTop(const System& s) const { return pitchTop(s) + rows_ * kRow + kLanesGap; }
  // The y of a semitone's row; one outside the rows is drawn on the nearest.
  int rowY(const System& s, int semitone) const {
    return pitchTop(s) +
           (lowest_ + rows_ - 1 - std::clamp(semitone, lowest_, lowest_ + rows_ - 1)) * kRow;
  }
  int bottom(const System& s) const {
    return lanesTop(s) + static_cast<int>(lanes_.size()) * kLane;
  }
  int plotWidth(const System& s) const {
    const double width = std::ceil(static_cast<double>(s.to - s.from) * scale_ / kSampleRate);
    return static_cast<int>(std::min<double>(width, kMaxPlot));
  }
  const Roll::Course& course(std::size_t channel) const { return courses_[channel]; }
  std::string channelLabel(std::size_t channel) const;
  // A bar from t0 to t1 cut to the system, when any of it is in the system.
  bool span(const System& s, std::int64_t t0, std::int64_t t1, double& left, double& width) const;

  void header(std::string_view title);
  void scale(const System& s);
  void courses(const System& s);
  void grid(const System& s);
  void notes(const System& s);
  void loopLines(const System& s);

  const Roll& roll_;
  const std::int64_t frames_;
  std::vector<std::int64_t> bars_;
  int lowest_ = 36, rows_ = 12;        // the pitch rows: whole octaves over the notes played
  std::vector<Roll::Course> courses_;  // by channel index, as far as the picture goes
  std::vector<Lane> lanes_;
  std::map<std::pair<int, int>, int> laneOf_;  // (channel index, key) -> lane
  std::vector<System> systems_;
  double scale_ = kPixelsPerSecond;
  int headerHeight_ = 0, systemHeight_ = 0;
  Out out_;
};

RollPicture::RollPicture(const Roll& roll, std::int64_t frames)
    : roll_(roll), frames_(std::max<std::int64_t>(frames, 0)) {
  for (std::int64_t bar : roll.bars_)
    if (bar < frames_) bars_.push_back(bar);
  // The player may run a little past the picture's end; what it met there is left out.
  for (const RollChannel& channel : roll.channels_) {
    Roll::Course k = roll.courses_[static_cast<std::size_t>(channel.number - 1)];
    std::erase_if(k.jumps, [&](std::int64_t t) { return t >= frames_; });
    if (k.jumps.empty()) k.loopFrom = -1;
    if (k.end > frames_) k.end = -1;
    courses_.push_back(std::move(k));
  }
  // A lane for each drum and noise note each sounded channel plays, drums first.
  std::map<int, std::size_t> channelIndex;
  for (std::size_t c = 0; c < roll.channels_.size(); ++c)
    channelIndex.emplace(roll.channels_[c].number, c);
  std::set<std::pair<int, int>> keys;
  for (const PlayedNote& n : roll.notes_) {
    auto c = channelIndex.find(n.channel);
    if (c != channelIndex.end() && !roll.channels_[c->second].muted && onLane(n) &&
        n.start < frames_)
      keys.emplace(static_cast<int>(c->second), laneKey(n));
  }
  for (const auto& [channel, key] : keys) {
    laneOf_.emplace(std::pair{channel, key}, static_cast<int>(lanes_.size()));
    lanes_.push_back({channel, key});
  }
  // The pitch rows span the octaves of the pitched notes drawn (octave 4 when there are none).
  int low = kSemitones, high = -1;
  for (const PlayedNote& n : roll.notes_) {
    auto c = channelIndex.find(n.channel);
    if (c == channelIndex.end() || roll.channels_[c->second].muted || onLane(n) ||
        n.start >= frames_)
      continue;
    const int semitone = std::clamp(n.semitone, 0, kSemitones - 1);
    low = std::min(low, semitone);
    high = std::max(high, semitone);
  }
  if (high >= 0) {
    lowest_ = low / 12 * 12;
    rows_ = high / 12 * 12 + 12 - lowest_;
  }
  const int channels = static_cast<int>(roll.channels_.size());
  headerHeight_ = kTitle + channels * kLegendLine + 8;
  systemHeight_ = bottom(System{0, 0, 0}) + kGap;
  split(static_cast<std::int64_t>(kMaxPlot * kSampleRate / kPixelsPerSecond), true);
  const int rows = std::max(1, (kMaxSide - headerHeight_) / systemHeight_);
  if (static_cast<int>(systems_.size()) > rows) {
    // Too long for the picture at the usual scale: a smaller one, rows cut anywhere.
    const std::int64_t most = (frames_ + rows - 1) / rows;
    scale_ = static_cast<double>(kMaxPlot) * kSampleRate / static_cast<double>(most);
    split(most, false);
  }
}

void RollPicture::split(std::int64_t most, bool atBars) {
  systems_.clear();
  std::int64_t from = 0;
  do {
    std::int64_t to = std::min(frames_, from + most);
    if (atBars && to < frames_) {
      // The row ends at its last bar line, unless that leaves it less than half full.
      auto bar = std::upper_bound(bars_.begin(), bars_.end(), to);
      if (bar != bars_.begin() && *(bar - 1) - from >= most / 2) to = *(bar - 1);
    }
    systems_.push_back(
        {from, to, headerHeight_ + static_cast<int>(systems_.size()) * systemHeight_});
    from = to;
  } while (from < frames_);
}

std::string RollPicture::channelLabel(std::size_t channel) const {
  const RollChannel& c = roll_.channels_[channel];
  return std::to_string(c.number) + " " + c.name;
}

bool RollPicture::span(const System& s, std::int64_t t0, std::int64_t t1, double& left,
                       double& width) const {
  t0 = std::max(t0, s.from);
  t1 = std::min(t1, s.to);
  if (t1 <= t0) return false;
  left = x(s, t0);
  width = x(s, t1) - left;
  return true;
}

std::string RollPicture::draw(std::string_view title) {
  int plot = kMinPlot;
  for (const System& s : systems_) plot = std::max(plot, plotWidth(s));
  const int width = kLeft + plot + kRight;
  const int height = headerHeight_ + static_cast<int>(systems_.size()) * systemHeight_;
  out_.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out_.put(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"9\">\n",
      width, height, width, height);
  header(title);
  for (const System& s : systems_) {
    out_.put("<g id=\"row-%d\">\n", number(s));
    scale(s);
    courses(s);
    grid(s);
    notes(s);
    loopLines(s);
    out_.put("</g>\n");
  }
  out_.put("</svg>\n");
  return out_.take();
}

void RollPicture::header(std::string_view title) {
  std::string full(title);
  full += " \xC2\xB7 " + clock(frames_);
  if (!roll_.tempos_.empty()) full += " \xC2\xB7 tempo " + std::to_string(roll_.tempos_[0].second);
  out_.put("<title>");
  out_.escaped(full);
  out_.put("</title>\n<rect width=\"100%%\" height=\"100%%\" fill=\"%s\"/>\n", kBackground);
  out_.put("<text x=\"8\" y=\"17\" font-size=\"13\" fill=\"%s\">", kText);
  out_.escaped(full);
  out_.put("</text>\n");
  for (std::size_t c = 0; c < roll_.channels_.size(); ++c) {
    const RollChannel& channel = roll_.channels_[c];
    const Roll::Course& k = course(c);
    const int y = kTitle + static_cast<int>(c) * kLegendLine;
    std::string text = channelLabel(c);
    if (channel.muted) text += " \xC2\xB7 muted";
    if (k.loopFrom >= 0)
      text += " \xC2\xB7 loop " + clock(k.loopFrom) + " to " + clock(k.jumps.front());
    if (k.end >= 0) text += " \xC2\xB7 ends at " + clock(k.end);
    out_.put("<rect x=\"8\" y=\"%d\" width=\"10\" height=\"10\" fill=\"%s\"/>\n", y + 1,
             kColours[static_cast<std::size_t>(channel.number - 1)]);
    out_.put("<text x=\"24\" y=\"%d\" font-size=\"11\" fill=\"%s\">", y + 10, kText);
    out_.escaped(text);
    out_.put("</text>\n");
  }
}

// The time scale: seconds, bar numbers and the tempo.
void RollPicture::scale(const System& s) {
  const int y = s.top;
  static constexpr int kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600};
  int labelStep = kSteps[std::size(kSteps) - 1];
  for (int step : kSteps)
    if (step * scale_ >= 72) {
      labelStep = step;
      break;
    }
  const int tickStep = scale_ >= 6 ? 1 : labelStep;
  for (std::int64_t second = (s.from + kSampleRate - 1) / kSampleRate; second * kSampleRate <= s.to;
       ++second) {
    if (second % tickStep != 0) continue;
    const double at = x(s, second * kSampleRate);
    out_.put("<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"4\" fill=\"%s\"/>\n", pixel(at), y + 12,
             kDim);
    if (second % labelStep == 0)
      out_.put("<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n", at,
               y + 10, kDim, minutes(second).c_str());
  }
  double lastLabel = -1e9;
  for (std::size_t b = 0; b < bars_.size(); ++b) {
    if (bars_[b] < s.from || bars_[b] >= s.to) continue;
    const double at = x(s, bars_[b]);
    out_.put("<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"8\" fill=\"%s\"/>\n", pixel(at), y + 16,
             kBarLine);
    if (at - lastLabel < 28) continue;
    lastLabel = at;
    out_.put("<text x=\"%.2f\" y=\"%d\" fill=\"%s\">%zu</text>\n", at + 3, y + 23, kText, b + 1);
  }
  lastLabel = -1e9;
  const auto& tempos = roll_.tempos_;
  for (std::size_t k = 0; k < tempos.size(); ++k) {
    // Each change within the row, and the tempo in force where it begins.
    const bool inForce =
        tempos[k].first <= s.from && (k + 1 == tempos.size() || tempos[k + 1].first > s.from);
    if (!inForce && (tempos[k].first < s.from || tempos[k].first >= s.to)) continue;
    const double at = x(s, std::max(tempos[k].first, s.from));
    if (at - lastLabel < 30) continue;
    lastLabel = at;
    out_.put("<text x=\"%.2f\" y=\"%d\" fill=\"%s\">t%d</text>\n", at, y + 33, kTempoText,
             tempos[k].second);
  }
}

// Each channel's course: its first pass, its loop played again, where the
// loop starts (a triangle), each jump back (a bar) and its end (a square).
void RollPicture::courses(const System& s) {
  for (std::size_t c = 0; c < roll_.channels_.size(); ++c) {
    const RollChannel& channel = roll_.channels_[c];
    const Roll::Course& k = course(c);
    const int y = s.top + kScaleBand + static_cast<int>(c) * kLane;
    const char* colour =
        channel.muted ? kDim : kColours[static_cast<std::size_t>(channel.number - 1)];
    std::string label = channelLabel(c);
    if (label.size() > 16) label = label.substr(0, 15) + "\xE2\x80\xA6";
    out_.put("<text x=\"4\" y=\"%d\" font-size=\"8\" fill=\"%s\">", y + 7, colour);
    out_.escaped(label);
    out_.put("</text>\n");
    const std::int64_t stop = k.end >= 0 ? k.end : frames_;
    const std::int64_t firstPass = k.jumps.empty() ? stop : std::min(k.jumps.front(), stop);
    double left, width;
    if (span(s, 0, firstPass, left, width))
      out_.put(
          "<rect id=\"course-%d-%d\" x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"6\" "
          "fill=\"%s\"/>\n",
          number(s), channel.number, left, y + 1, width, colour);
    if (span(s, firstPass, stop, left, width))
      out_.put(
          "<rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"6\" fill=\"%s\" "
          "fill-opacity=\"0.4\"/>\n",
          left, y + 1, width, colour);
    auto inSystem = [&](std::int64_t t) { return t >= s.from && t <= s.to; };
    if (k.loopFrom >= 0 && inSystem(k.loopFrom)) {
      const double at = x(s, k.loopFrom);
      out_.put("<path d=\"M%.2f %dv8l5 -4z\" fill=\"%s\"/>\n", at, y, kMarker);
    }
    for (std::int64_t jump : k.jumps)
      if (inSystem(jump))
        out_.put("<rect x=\"%.2f\" y=\"%d\" width=\"2\" height=\"8\" fill=\"%s\"/>\n",
                 x(s, jump) - 1, y, kMarker);
    if (k.end >= 0 && inSystem(k.end))
      out_.put("<rect x=\"%.2f\" y=\"%d\" width=\"6\" height=\"6\" fill=\"%s\"/>\n",
               x(s, k.end) - 3, y + 1, kMarker);
  }
}

// The pitch rows with their octaves, the drum and noise lanes, and the beat and bar lines.
void RollPicture::grid(const System& s) {
  const int top = pitchTop(s);
  const int width = plotWidth(s);
  out_.put("<rect id=\"pitch-%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
           number(s), kLeft, top, width, rows_ * kRow, kWhiteRow);
  for (int semitone = lowest_; semitone < lowest_ + rows_; ++semitone) {
    const int y = rowY(s, semitone);
    // Each row names its note when pointed at.
    out_.put(
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>%s</title></rect>\n",
        kLeft, y, width, kRow,
        kBlackKey[static_cast<std::size_t>(semitone % 12)] ? kBlackRow : kWhiteRow,
        noteName(semitone).c_str());
    if (semitone % 12 != 0) continue;
    out_.put("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", kLeft,
             y + kRow - 1, width, kOctaveLine);
    out_.put("<text x=\"%d\" y=\"%d\" text-anchor=\"end\" fill=\"%s\">C%d</text>\n", kLeft - 6,
             y + kRow + 1, kText, semitone / 12 + 1);
  }
  for (std::size_t k = 0; k < lanes_.size(); ++k) {
    const Lane& lane = lanes_[k];
    const int y = lanesTop(s) + static_cast<int>(k) * kLane;
    const RollChannel& channel = roll_.channels_[static_cast<std::size_t>(lane.channel)];
    out_.put(
        "<rect id=\"lane-%d-%d-%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
        number(s), channel.number, lane.key, kLeft, y, width, kLane, k % 2 ? kBlackRow : kWhiteRow);
    const std::string name =
        lane.key < 12 ? std::string(" drum ") + kNoteNames[static_cast<std::size_t>(lane.key)]
                      : " noise " + noteName(lane.key - kNoiseKeys);
    out_.put(
        "<text x=\"%d\" y=\"%d\" text-anchor=\"end\" font-size=\"8\" fill=\"%s\">%d%s</text>\n",
        kLeft - 6, y + 7, kColours[static_cast<std::size_t>(channel.number - 1)], channel.number,
        name.c_str());
  }
  const int height = bottom(s) - top;
  // Bar lines and beat lines in time order; beat lines closer than 6 pixels
  // to the line before would fill the rows, bar lines always show.
  double last = -1e9;
  std::size_t bar = 0, beat = 0;
  const auto& bars = bars_;
  const auto& beats = roll_.beats_;
  while (bar < bars.size() || beat < beats.size()) {
    const bool isBar = beat == beats.size() || (bar < bars.size() && bars[bar] <= beats[beat]);
    const std::int64_t t = isBar ? bars[bar++] : beats[beat++];
    if (t < s.from || t >= s.to) continue;
    const double at = x(s, t);
    if (!isBar && at - last < 6) continue;
    last = at;
    out_.put("<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"%d\" fill=\"%s\"/>\n", pixel(at), top,
             height, isBar ? kBarLine : kBeatLine);
  }
}

// The notes of each sounded channel in its colour: a bar while the key is
// on, a thin line for the rest of its length, a joint to the note it is tied
// from; the opacity follows the volume.
void RollPicture::notes(const System& s) {
  for (std::size_t c = 0; c < roll_.channels_.size(); ++c) {
    const RollChannel& channel = roll_.channels_[c];
    if (channel.muted) continue;
    out_.put("<g fill=\"%s\">\n", kColours[static_cast<std::size_t>(channel.number - 1)]);
    int lastMiddle = -1;
    for (const PlayedNote& n : roll_.notes_) {
      if (n.channel != channel.number || n.start >= frames_) continue;
      int y, height;
      if (onLane(n)) {
        y = lanesTop(s) + laneOf_.at({static_cast<int>(c), laneKey(n)}) * kLane + 1;
        height = kLane - 2;
      } else {
        y = rowY(s, n.semitone);
        height = kRow - 1;
      }
      const int middle = y + height / 2;
      const int joined = lastMiddle;
      lastMiddle = middle;
      if (n.start >= s.to || std::min(n.lengthEnd, frames_) <= s.from) continue;
      const double opacity = 0.25 + 0.75 * std::clamp(n.volume, 0, 31) / 31.0;
      char fade[40] = "";
      if (opacity < 1) std::snprintf(fade, sizeof fade, " fill-opacity=\"%.2f\"", opacity);
      if (n.tied && joined >= 0 && joined != middle && n.start >= s.from)
        out_.put("<rect x=\"%.2f\" y=\"%d\" width=\"1\" height=\"%d\"%s/>\n", x(s, n.start) - 0.5,
                 std::min(joined, middle), std::abs(joined - middle) + 1, fade);
      double left, width;
      const std::int64_t keyOff = std::min(n.end, frames_);
      const bool hit = n.drum >= 0;  // a drum is a hit: a short mark, whatever its length
      if (span(s, n.start, keyOff, left, width)) {
        if (hit) width = std::min<double>(kDrumMark, x(s, s.to) - left);
        out_.put("<rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\"%s><title>", left, y, width,
                 height, fade);
        std::string about = channelLabel(c) + ": ";
        if (n.drum >= 0)
          about += std::string("drum ") + kNoteNames[static_cast<std::size_t>(n.drum)];
        else
          about += (n.noise ? "noise " : "") + noteName(n.semitone);
        about += ", volume " + std::to_string(n.volume) + ", q" + std::to_string(n.ratio) +
                 ", at " + clock(n.start);
        out_.escaped(about);
        out_.put("</title></rect>\n");
      }
      if (!hit && span(s, keyOff, std::min(n.lengthEnd, frames_), left, width)) {
        const double rest = 0.6 * opacity;
        out_.put("<rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"1\" fill-opacity=\"%.2f\"/>\n",
                 left, middle, width, rest);
      }
    }
    out_.put("</g>\n");
  }
}

// Dashed lines across the rows where each channel's loop starts and where it
// first jumps back; dotted where a channel ends before the picture does.
void RollPicture::loopLines(const System& s) {
  const int top = pitchTop(s), end = bottom(s);
  auto line = [&](std::int64_t t, const char* colour, const char* dashes) {
    if (t <= s.from || t > s.to || t >= frames_) return;
    const double at = pixel(x(s, t)) + 0.5;
    out_.put(
        "<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\" stroke=\"%s\" "
        "stroke-dasharray=\"%s\"/>\n",
        at, top, at, end, colour, dashes);
  };
  for (std::size_t c = 0; c < roll_.channels_.size(); ++c) {
    const Roll::Course& k = course(c);
    const char* colour = kColours[static_cast<std::size_t>(roll_.channels_[c].number - 1)];
    if (k.loopFrom >= 0) {
      line(k.loopFrom, colour, "6 4");
      line(k.jumps.front(), colour, "6 4");
    }
    if (k.end >= 0) line(k.end, colour, "1 3");
  }
}

std::string Roll::svg(std::int64_t frames, std::string_view title) const {
  return RollPicture(*this, frames).draw(title);
}

std::vector<RollRow> RollPicture::rows() const {
  std::vector<RollRow> rows;
  for (const System& s : systems_)
    rows.push_back({s.from, s.to, s.top, bottom(s), kLeft, scale_ / kSampleRate});
  return rows;
}

std::vector<RollRow> Roll::rows(std::int64_t frames) const {
  return RollPicture(*this, frames).rows();
}

}  // namespace sonabrix::preview
