#include "core/streams.h"

#include <utility>

namespace sonabrix {

void StreamRecord::begin(std::string label, int track, int channel, bool returns) {
  // An unlabelled stream that holds nothing is not kept.
  if (open_ && streams_.back().label.empty() && streams_.back().count == 0) streams_.pop_back();
  Stream s;
  s.first = events_.size();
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
  Stream& stream = streams_.back();
  if (step == Step::Label) {
    labels_.push_back({static_cast<std::uint32_t>(labelText_.size()), 0});
    labelText_.append(name);
    // Labels with nothing between them are one place.
    if (stream.count > 0 && events_.back().step == Step::Label) {
      labels_.back().place = events_.back().value;
      return;
    }
    value = labels_.back().place = static_cast<int>(labelPlaces_++);
  }
  // Files change only at includes: the last one is nearly always the one.
  if (files_.empty() || fileOpening_ != at.opening) {
    files_.emplace_back(at.file);
    fileOpening_ = at.opening;
  }
  StreamEvent e{step,    value,    ticks, order_++, -1, static_cast<int>(files_.size()) - 1,
                at.line, at.column};
  if (step == Step::Call || step == Step::Jump) {
    e.name = static_cast<int>(names_.size());
    names_.emplace_back(name);
  }
  events_.push_back(e);
  ++stream.count;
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
