// What the exports say of a song (the VGM's tag, the WAV's INFO chunk), as
// its .TITLE, .COMPOSER and .NOTES lines give it: empty where it says nothing.
#pragma once

#include <string>

namespace sonabrix {

struct SongDetails {
  std::string title, composer;
  std::string notes;  // the .NOTES lines, joined by line feeds

  bool empty() const { return title.empty() && composer.empty() && notes.empty(); }
};

}  // namespace sonabrix
