// The C functions the page calls (the main thread's module): a session that
// compiles the song, runs the program for the downloads, and hands out what
// it made. Texts and arrays stay valid until the session's next call; the
// size of the last one handed out is sbx_size().
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

namespace {

struct Page {
  sonabrix::web::Session session;
  std::string text;
  int size = 0;
};

const char* give(Page* page, std::string text) {
  page->text = std::move(text);
  page->size = static_cast<int>(page->text.size());
  return page->text.c_str();
}

template <class T>
const void* give(Page* page, const std::vector<T>& items) {
  page->size = static_cast<int>(items.size());
  return items.data();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Page* sbx_new() { return new Page; }
EMSCRIPTEN_KEEPALIVE void sbx_free(Page* page) { delete page; }
EMSCRIPTEN_KEEPALIVE int sbx_size(const Page* page) { return page->size; }

// A compile for the editor: its messages and outputs, as JSON.
EMSCRIPTEN_KEEPALIVE const char* sbx_compile(Page* page, const char* name, const char* source) {
  return give(page, page->session.compile(name, source));
}

// Hover and completion at a line and a byte column of the last compile, as JSON.
EMSCRIPTEN_KEEPALIVE const char* sbx_hover(Page* page, double line, double column) {
  return give(page, page->session.hover(static_cast<std::int64_t>(line),
                                        static_cast<std::int64_t>(column)));
}
EMSCRIPTEN_KEEPALIVE const char* sbx_complete(Page* page, double line, double column) {
  return give(page, page->session.complete(static_cast<std::int64_t>(line),
                                           static_cast<std::int64_t>(column)));
}

// One run of the program and of the player over a track of the last compile, as JSON.
EMSCRIPTEN_KEEPALIVE const char* sbx_analyse(Page* page, int track) {
  return give(page, page->session.analyse(track));
}

// Runs the program with the options (one word a line) before the song's name; its exit status.
EMSCRIPTEN_KEEPALIVE int sbx_run(Page* page, const char* name, const char* source,
                                 const char* options) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = options; *c; ++c) {
    if (*c != '\n') {
      word += *c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return page->session.run(name, source, words);
}

EMSCRIPTEN_KEEPALIVE const char* sbx_printed(Page* page) {
  return give(page, page->session.printed());
}

// The names of the files the last run wrote, one a line.
EMSCRIPTEN_KEEPALIVE const char* sbx_outputs(Page* page) {
  std::string names;
  for (const std::string& name : page->session.outputNames()) names += name + "\n";
  return give(page, names);
}

// A file the last run wrote; null (size 0) when it wrote none of that name.
EMSCRIPTEN_KEEPALIVE const char* sbx_output(Page* page, const char* name) {
  const std::string* text = page->session.output(name);
  page->size = text ? static_cast<int>(text->size()) : 0;
  return text ? text->data() : nullptr;
}

// Of the last compile that played a track: its register writes (8 bytes
// each), its notes (ten 32-bit numbers each), each tick's first sample and
// the piano roll.
EMSCRIPTEN_KEEPALIVE const void* sbx_writes(Page* page) {
  static_assert(sizeof(sonabrix::preview::TimedWrite) == 8);
  return give(page, page->session.writes());
}
EMSCRIPTEN_KEEPALIVE const void* sbx_notes(Page* page) {
  static_assert(sizeof(sonabrix::web::PageNote) == 40);
  return give(page, page->session.notes());
}
EMSCRIPTEN_KEEPALIVE const void* sbx_ticks(Page* page) {
  return give(page, page->session.tickStarts());
}
EMSCRIPTEN_KEEPALIVE const char* sbx_roll(Page* page) {
  return give(page, page->session.rollSvg());
}

// The register writes of a waveform sounding alone.
EMSCRIPTEN_KEEPALIVE const void* sbx_wave_tone(Page* page, int wave, double seconds) {
  return give(page, page->session.waveTone(wave, seconds));
}

}  // extern "C"
