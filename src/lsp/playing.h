// A song the language server plays (sonabrix/play): the live player's sound
// on a thread of its own, the song handed over again each time the editor's
// changes compile, and the notes that sound told to the editor
// (sonabrix/playing) as ranges of the documents they are written in. All of
// it is used from the server's thread; only the Playback talks to the sound.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/text.h"
#include "play/playback.h"

namespace sonabrix::lsp {

// A song as the player plays it, with its files as the compile read them
// (the editor's copies), for the places of its notes.
struct PlayedSong {
  std::shared_ptr<const play::Song> song;
  std::vector<std::string> paths;  // of song->files, as the server names documents
  std::vector<std::string> texts;
  // The place of a path in paths; -1 for none.
  int fileOf(const std::string& path) const;
};

class Playing {
 public:
  Playing(std::string unit, int track, std::unique_ptr<play::Playback> playback, PlayedSong song,
          Encoding encoding);
  ~Playing();
  Playing(const Playing&) = delete;
  Playing& operator=(const Playing&) = delete;

  // The path of the song that plays, and its track.
  const std::string& unit() const { return unit_; }
  int track() const { return track_; }
  // A new compile of the song: played on from the next tick at the same
  // place. A compile that failed leaves the last good song playing; true the
  // first time after a good one (the server says it once).
  void follow(PlayedSong next);
  bool failed();
  void setAudible(unsigned audible) { playback_->setAudible(audible); }

  // Takes what has been heard: the parameters of sonabrix/playing when the
  // notes that sound have changed, or once the sound has ended (done()).
  std::optional<nlohmann::json> update();
  bool done() const { return done_; }
  // Ends the sound; the parameters of the last sonabrix/playing.
  nlohmann::json stop();

 private:
  nlohmann::json notification(const play::Status& status, const std::string& error) const;
  nlohmann::json located(const play::StartedNote& started) const;
  const PlayedSong* songOf(const play::Song* song) const;

  std::string unit_;
  int track_;
  std::unique_ptr<play::Playback> playback_;
  Encoding encoding_;
  // The song now handed to the sound last, and those whose notes still sound.
  std::vector<PlayedSong> songs_;
  bool broken_ = false;
  // The note each channel sounds, as heard.
  std::array<std::optional<play::StartedNote>, preview::kChannels> lit_;
  bool done_ = false;
};

}  // namespace sonabrix::lsp
