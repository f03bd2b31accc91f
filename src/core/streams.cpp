#include "core/streams.h"

#include <utility>

namespace sonabrix {

void StreamRecord::begin(std::string label, int track, int channel, bool returns) {
  // An unlabelled stream that holds nothing is not kept.
  if (open_ && streams_.back().label.empty() && streams_.back().events.empty())
    streams_.pop_back();
  Stream s;
  s.label = std::move(label);
  s.track = track;
  s.channel = channel;
  s.returns = returns;
  streams_.push_back(std::move(s));
  open_ = true;
}

void StreamRecord::add(Step step, const Location& at, int value, int ticks,
                       std::string_view name) {
  if (!open_) return;  // nothing reaches bytes written after a stream's end
  streams_.back().events.push_back({step, value, ticks, std::string(name), at, order_++});
}

void StreamRecord::select(Choice kind, int number, const Location& at) {
  selections_.push_back({kind, number, at, order_++});
}

}  // namespace sonabrix
