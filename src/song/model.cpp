/*
 * Answers questions about the song by passing them down from song to current track to channel
 * slot. A missing link yields null, -1 or a placeholder name, so traces can print without testing
 * first. Macros are held in a list for their order and in an index for finding them by name.
 */
#include "song/model.h"

namespace sonabrix::song {

const char* Track::CurrentChannelName() const {
  if (currentChannel < 0) return "Unselected";
  const Channel* c = CurrentChannel();
  if (!c || c->name.empty()) return "UnSet";
  return c->name.c_str();
}

const Macro& Macros::add(const std::string& name, const Location& where) {
  // Must come before push_back: size() is then the new entry's own place.
  index_.emplace(name, list_.size());
  list_.push_back(Macro{name, where});
  return list_.back();
}

const Macro* Macros::find(const std::string& name) const {
  auto found = index_.find(name);
  return found == index_.end() ? nullptr : &list_[found->second];
}

std::size_t Macros::place(const Macro& macro) const { return index_.at(macro.name) + 1; }

Channel* Song::CurrentChannel() const {
  return CurrentTrack ? CurrentTrack->CurrentChannel() : nullptr;
}

int Song::CurrentChannelNo() const { return CurrentTrack ? CurrentTrack->currentChannel : -1; }

const char* Song::CurrentChannelName() const {
  return CurrentTrack ? CurrentTrack->CurrentChannelName() : "!Unknown!";
}

// Gives -1 while the song has no tracks.
int Song::CurrentTrackIndex() const { return static_cast<int>(MMLTracks.size()) - 1; }

int TempoRule(const Song& song, Diag& diag, const char* traceFormat) {
  int tempo = 0;
  for (const auto& track : song.MMLTracks) {
    if (track->isSubTrack) continue;
    for (const auto& channel : track->channels) {
      if (!channel) continue;
      // Zero leaves the value alone: tempos 120, 0, 90, 0 give 90.
      if (channel->tempo != 0) tempo = channel->tempo;
      diag.trace(traceFormat, tempo);
    }
  }
  return tempo;
}

}  // namespace sonabrix::song
