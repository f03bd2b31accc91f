/*
 * Keeps the note each channel sounds and tells it as JSON with its places in the source. update
 * takes the starts and ends the playback heard, merges them by frame into lit_, and returns a
 * notification only when something changed or the sound ended. follow adds a newly compiled song
 * to songs_, while an older song stays as long as a lit note belongs to it, since located needs
 * its paths and texts.
 */
#include "lsp/playing.h"

#include <algorithm>
#include <utility>

#include "lsp/server.h"

namespace sonabrix::lsp {

int PlayedSong::fileOf(const std::string& path) const {
  auto it = std::find(paths.begin(), paths.end(), path);
  return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
}

Playing::Playing(std::string unit, int track, std::unique_ptr<play::Playback> playback,
                 PlayedSong song, Encoding encoding)
    : unit_(std::move(unit)), track_(track), playback_(std::move(playback)), encoding_(encoding) {
  songs_.push_back(std::move(song));
}

Playing::~Playing() = default;

void Playing::follow(PlayedSong next) {
  broken_ = false;
  const play::Status status = playback_->status();
  // Prepare reads next.song, so it comes before the move into songs_. The new song is prepared at
  // the tick the old one has reached.
  playback_->cue(play::Prepare(next.song, status.tick), true);
  songs_.push_back(std::move(next));
}

bool Playing::failed() { return !std::exchange(broken_, true); }

const PlayedSong* Playing::songOf(const play::Song* song) const {
  for (const PlayedSong& s : songs_)
    if (s.song.get() == song) return &s;
  return nullptr;
}

std::optional<Json> Playing::update() {
  if (done_) return std::nullopt;
  play::Playback::Heard heard = playback_->take();
  // The starts and ends in the order they were heard; at the same frame an
  // end comes first (a note's length ends where the next one starts).
  bool changed = false;
  std::size_t s = 0, e = 0;
  while (s < heard.started.size() || e < heard.ended.size()) {
    if (e < heard.ended.size() &&
        (s == heard.started.size() || heard.ended[e].frame <= heard.started[s].frame)) {
      const play::EndedNote& end = heard.ended[e++];
      for (std::size_t k = 0; k < lit_.size(); ++k) {
        auto& lit = lit_[k];
        // Channel 0 ends the notes of all channels. Otherwise the start must match too, so that
        // the end of an earlier note does not put out a newer one on that channel.
        if (lit && (end.channel == 0 ||
                    (end.channel == static_cast<int>(k) + 1 && lit->note.start == end.start))) {
          lit.reset();
          changed = true;
        }
      }
      continue;
    }
    play::StartedNote& started = heard.started[s++];
    lit_[static_cast<std::size_t>(started.note.channel - 1)] = std::move(started);
    changed = true;
  }
  // The songs still needed: the last one, and those whose notes are lit.
  const play::Song* last = songs_.back().song.get();
  // last points at the song itself, not at an element of songs_, so it stays good while erase_if
  // moves the elements.
  std::erase_if(songs_, [&](const PlayedSong& p) {
    return p.song.get() != last && std::none_of(lit_.begin(), lit_.end(), [&](const auto& n) {
             return n && n->song.get() == p.song.get();
           });
  });
  if (heard.done) {
    // Set before notification is called, which reads done_ for playing and lit_ for the notes: the
    // last one says false and has an empty list.
    done_ = true;
    lit_ = {};
    return notification(heard.status, heard.error);
  }
  if (!changed) return std::nullopt;
  return notification(heard.status, {});
}

Json Playing::stop() {
  playback_->stop();
  const play::Playback::Heard heard = playback_->take();
  done_ = true;
  lit_ = {};
  return notification(heard.status, heard.error);
}

Json Playing::located(const play::StartedNote& started) const {
  const PlayedSong* song = songOf(started.song.get());
  Json j{{"channel", started.note.channel},
         {"note", play::NoteName(started.note)},
         {"tick", started.tick}};
  // Without its song a note is told by channel, name and tick alone.
  if (!song) return j;
  auto at = [&](const front::Span& s) {
    const auto file = static_cast<std::size_t>(s.file);
    return Json{{"uri", UriOfPath(song->paths[file])},
                {"range", RangeJson(song->texts[file], s, encoding_)}};
  };
  const play::NoteSource source = play::SourceOf(started);
  if (source.note) j.update(at(*source.note));
  Json calls = Json::array();
  for (const front::Span* call : source.calls)
    if (call) calls.push_back(at(*call));
  if (!calls.empty()) j["calls"] = std::move(calls);
  return j;
}

Json Playing::notification(const play::Status& status, const std::string& error) const {
  Json notes = Json::array();
  for (const auto& lit : lit_)
    if (lit) notes.push_back(located(*lit));
  Json j{{"playing", !done_},
         {"tick", status.tick},
         {"bar", status.bar.bar},
         {"beat", status.bar.beat},
         {"notes", std::move(notes)}};
  if (!error.empty()) j["error"] = "Sound Device Failed: " + error;
  return j;
}

}  // namespace sonabrix::lsp
