#include "core/streams.h"

#include <utility>

namespace sonabrix {

void StreamRecord::begin(std::string label, int track, int channel, bool returns) {
  // An unlabelled stream that holds nothing is not kept.
  if (open_ && streams_.back().label.empty() && streams_.back().events.empty()) streams_.pop_back();
  Stream s;
  s.label = std::move(label);
  s.track = track;
  s.channel = channel;
  s.returns = returns;
  streams_.push_back(std::move(s));
  open_ = true;
}

void StreamRecord::add(Step step, const SourcePoint& at, int value, int ticks,
                       std::string_view name) {
  if (!open_) return;  // nothing reaches bytes written after a stream's end
  // Files change only at includes: the last one is nearly always the one.
  std::vector<StreamEvent>& events = streams_.back().events;
  if (step == Step::Label) {
    labels_.push_back({static_cast<std::uint32_t>(labelText_.size()),
                       static_cast<std::uint32_t>(name.size()), 0});
    labelText_.append(name);
    // Labels with nothing between them are one place.
    if (!events.empty() && events.back().step == Step::Label) {
      labels_.back().place = events.back().value;
      return;
    }
    value = labels_.back().place = static_cast<int>(labelPlaces_++);
  }
  if (files_.empty() || files_.back() != at.file) files_.emplace_back(at.file);
  StreamEvent e{step,    value,    ticks, order_++, -1, static_cast<int>(files_.size()) - 1,
                at.line, at.column};
  if (step == Step::Call || step == Step::Jump) {
    e.name = static_cast<int>(names_.size());
    names_.emplace_back(name);
  }
  events.push_back(e);
}

std::string_view StreamRecord::name(const StreamEvent& e) const {
  if (e.name < 0) return {};
  return names_[static_cast<std::size_t>(e.name)];
}

Location StreamRecord::where(const StreamEvent& e) const {
  return {files_[static_cast<std::size_t>(e.file)], e.line, e.column};
}

void StreamRecord::select(Choice kind, int number, const SourcePoint& at) {
  selections_.push_back(
      {kind, number, Location{std::string(at.file), at.line, at.column}, order_++});
}

}  // namespace sonabrix
