/*
 * Keeps what every stream does in one shared list of events: begin() notes where a stream's events
 * start, and each event added later raises the count of the last stream, so a stream must be
 * finished before the next begins. Events and selections draw their order from one counter.
 */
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

void StreamRecord::addRare(Step step, const SourcePoint& at, int value, int ticks,
                           std::string_view name) {
  Stream& stream = streams_.back();
  if (step == Step::Label) {
    labels_.push_back({names_.find(name), 0});
    // Labels with nothing between them are one place.
    if (stream.count > 0 && events_.back().step == Step::Label) {
      // The name joins the Label event already there; no event is added, so order_ and the
      // stream's count stay as they are.
      labels_.back().place = events_.back().value;
      return;
    }
    value = labels_.back().place = static_cast<int>(labelPlaces_++);
  }
  StreamEvent e{step, value, ticks, order_++, -1, files_.number(at), at.line, at.column};
  if (step == Step::Call || step == Step::Jump) e.name = static_cast<int>(names_.find(name));
  // The count is raised only below, so here it is still the index the new event gets within its
  // stream.
  if (IsMark(step)) stream.marks.push_back(static_cast<std::uint32_t>(stream.count));
  events_.push_back(e);
  ++stream.count;
}

std::string_view StreamRecord::name(const StreamEvent& e) const {
  if (e.name < 0) return {};
  return names_.name(static_cast<std::uint32_t>(e.name));
}

Location StreamRecord::where(const StreamEvent& e) const {
  return {files_[static_cast<std::size_t>(e.file)], e.line, e.column};
}

Location StreamRecord::where(const Selection& s) const {
  return {files_[static_cast<std::size_t>(s.file)], s.line, s.column};
}

void StreamRecord::select(Choice kind, int number, const SourcePoint& at) {
  selections_.push_back({kind, number, order_++, files_.number(at), at.line, at.column});
}

}  // namespace sonabrix
