#include "play/session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "play/device.h"
#include "play/playback.h"
#include "play/status.h"
#include "play/terminal.h"
#include "preview/wav.h"

namespace sonabrix::play {

namespace {

using Clock = std::chrono::steady_clock;
using preview::kSampleRate;

// Decimal digits only, at most 9 of them.
bool number(const std::string& text, std::int64_t& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoll(text);
  return true;
}

}  // namespace

bool PlayOption(const std::string& word, Settings& s, std::string& error) {
  auto value = [&](const char* name) -> std::optional<std::string> {
    const std::size_t n = std::char_traits<char>::length(name);
    if (word.compare(0, n, name) != 0) return std::nullopt;
    return word.substr(n);
  };
  auto bad = [&]() {
    error = "Bad Value In Option [" + word + "]";
    return true;
  };
  if (word == "--watch") {
    s.watch = true;
  } else if (word == "--follow") {
    s.follow = true;
  } else if (auto from = value("--from=")) {
    // BAR, or LINE:COL of the source (LINE: for its first column).
    const std::size_t colon = from->find(':');
    if (colon != std::string::npos) {
      Settings::Place place;
      const std::string column = from->substr(colon + 1);
      if (!number(from->substr(0, colon), place.line) || place.line < 1 ||
          (!column.empty() && (!number(column, place.column) || place.column < 1)))
        return bad();
      s.fromPlace = place;
      s.fromBar.reset();
      return true;
    }
    std::int64_t bar = 0;
    if (!number(*from, bar) || bar < 1) return bad();
    s.fromBar = bar;
    s.fromPlace.reset();
  } else if (auto loop = value("--loop=")) {
    const std::size_t dots = loop->find("..");
    Settings::Loop l;
    if (dots == std::string::npos || !number(loop->substr(0, dots), l.firstBar) ||
        !number(loop->substr(dots + 2), l.lastBar) || l.firstBar < 1 || l.lastBar < l.firstBar)
      return bad();
    s.loop = l;
  } else if (auto out = value("--out=")) {
    if (out->empty()) return bad();
    s.out = *out;
  } else if (auto device = value("--device=")) {
    if (device->empty()) return bad();
    s.device = *device;
  } else {
    return false;
  }
  return true;
}

namespace {

// Where playing starts: --from, else the loop's first bar, else the start.
std::int64_t startTick(const Settings& s, const Song& song) {
  if (s.fromBar || s.fromPlace || !s.loop) return s.fromTick;
  return BarStart(song.bars, s.loop->firstBar);
}

// Sets the loop of the engine for the song, when there is one.
void setLoop(Engine& engine, const Settings& s, const std::shared_ptr<const Song>& song) {
  if (s.loop)
    engine.setLoop(Prepare(song, BarStart(song->bars, s.loop->firstBar)),
                   BarStart(song->bars, s.loop->lastBar + 1));
}

}  // namespace

bool WriteOut(const Settings& settings, const Song& song, OutputFile& file, TextSink* follow) {
  auto shared = std::make_shared<const Song>(song);
  Engine engine;
  engine.keepNotes(follow != nullptr);
  engine.adopt(Prepare(shared, startTick(settings, song)));
  setLoop(engine, settings, shared);
  // The preview's longest length when --seconds does not say.
  const double seconds = std::clamp(settings.seconds.value_or(300.0), 0.0,
                                    static_cast<double>(preview::kMaxWavFrames) / kSampleRate);
  const auto most = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
  std::vector<std::int16_t> samples;
  constexpr int kBlock = 1024;
  std::int16_t block[2 * kBlock];
  while (engine.frames() < most && !engine.ended() && engine.turns() < 2) {
    if (!settings.loop)
      if (auto fade = engine.fadeStart(); fade && engine.songSample() >= *fade) break;
    const int n = static_cast<int>(std::min<std::int64_t>(kBlock, most - engine.frames()));
    engine.render(block, n, settings.audible);
    samples.insert(samples.end(), block, block + 2 * n);
    if (follow)
      for (const StartedNote& note : engine.takeNotes())
        if (!note.held) follow->write(FollowLine(note) + "\n");
  }
  auto frames = static_cast<std::int64_t>(samples.size() / 2);
  // The chip's last sound lags the end of the song: it ends the file.
  if (auto end = engine.endFrame()) {
    while (engine.frames() < std::min(*end, most)) {
      const int n = static_cast<int>(std::min<std::int64_t>(kBlock, *end - engine.frames()));
      engine.render(block, n, settings.audible);
      samples.insert(samples.end(), block, block + 2 * n);
    }
    frames = std::min(*end, static_cast<std::int64_t>(samples.size() / 2));
    samples.resize(static_cast<std::size_t>(2 * frames));
  }
  std::string out = preview::WavHeader(frames, preview::WavInfo(song.details));
  out.reserve(out.size() + 2 * samples.size());
  for (std::int16_t v : samples) preview::PutSample(out, v);
  return file.write(out.data(), out.size());
}

namespace {

// The signals that end the player, told through a pipe to the keys' loop.
int gSignalPipe = -1;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void onSignal(int signal) {
  const auto byte = static_cast<unsigned char>(signal);
  const int saved = errno;
  if (gSignalPipe >= 0) (void)!::write(gSignalPipe, &byte, 1);
  errno = saved;
}

class SignalCatch {
 public:
  SignalCatch() {
    if (::pipe(fds_) != 0) return;
    fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    gSignalPipe = fds_[1];
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // A signal the program was started with ignored stays ignored.
    for (std::size_t k = 0; k < kSignals.size(); ++k)
      if (sigaction(kSignals[k], nullptr, &old_[k]) == 0 && old_[k].sa_handler != SIG_IGN)
        sigaction(kSignals[k], &sa, nullptr);
  }
  ~SignalCatch() {
    for (std::size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &old_[k], nullptr);
    gSignalPipe = -1;
    if (fds_[0] >= 0) {
      ::close(fds_[0]);
      ::close(fds_[1]);
    }
  }
  SignalCatch(const SignalCatch&) = delete;
  SignalCatch& operator=(const SignalCatch&) = delete;
  int fd() const { return fds_[0]; }
  // The signal that came, 0 for none.
  int taken() {
    unsigned char byte = 0;
    return ::read(fds_[0], &byte, 1) == 1 ? byte : 0;
  }
  // Ends the program as the signal asks, with the handlers it had before.
  [[noreturn]] static void raiseAgain(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
  }

 private:
  // SIGPIPE too: a reader of --follow that goes away ends the player, which
  // gives the terminal back first.
  static constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  int fds_[2] = {-1, -1};
  std::array<struct sigaction, kSignals.size()> old_{};
};

// When a file was last changed, as far as a save changes it.
struct Stamp {
  std::filesystem::file_time_type time{};
  std::uintmax_t size = 0;
  bool exists = false;
  bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& name) {
  std::error_code ec;
  Stamp s;
  s.time = std::filesystem::last_write_time(name, ec);
  if (ec) return {};
  s.size = std::filesystem::file_size(name, ec);
  s.exists = !ec;
  return s;
}

std::vector<Stamp> stampsOf(const std::vector<std::string>& files) {
  std::vector<Stamp> stamps;
  stamps.reserve(files.size());
  for (const std::string& f : files) stamps.push_back(stampOf(f));
  return stamps;
}

// The keys' side of a live run: the terminal, the keys, the status line, the
// notes of --follow and the watch of the song's files.
class Live {
 public:
  Live(const Settings& settings, const Compiler& compile, const Compiled& first, TextSink& messages,
       std::unique_ptr<AudioDevice> device)
      : settings_(settings),
        compile_(compile),
        messages_(messages),
        device_(std::move(device)),
        song_(first.song),
        files_(first.files),
        stamps_(stampsOf(first.files)) {
    muted_ = 0x3F & ~settings.audible;
  }

  int run() {
    terminal_ = Terminal::open();
    SignalCatch signals;
    Playback::Setup setup;
    setup.keepNotes = settings_.follow;
    setup.holdAtEnd = settings_.watch;
    if (settings_.seconds) setup.most = std::llround(*settings_.seconds * kSampleRate);
    playback_ = std::make_unique<Playback>(
        std::move(device_), setup, Prepare(song_, startTick(settings_, *song_)), loopOf(song_));
    playback_->setAudible(settings_.audible);
    int signal = 0;
    bool interrupted = false;
    KeyReader keys;
    auto lastCheck = Clock::now();
    for (;;) {
      pollfd fds[2] = {{signals.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      const int count = terminal_ ? 2 : 1;
      if (::poll(fds, static_cast<nfds_t>(count), 30) > 0) {
        if (fds[0].revents & POLLIN) signal = signals.taken();
        if (count > 1 && fds[1].revents & POLLIN) {
          unsigned char byte = 0;
          if (::read(STDIN_FILENO, &byte, 1) == 1) {
            const Key key = keys.feed(byte);
            if (key.kind == Key::Interrupt) interrupted = true;
            if (key.kind == Key::Quit || key.kind == Key::Interrupt) break;
            act(key);
          }
        }
      }
      if (signal != 0) break;
      if (!show()) break;
      if (settings_.watch && Clock::now() - lastCheck > std::chrono::milliseconds(100)) {
        lastCheck = Clock::now();
        watch();
      }
    }
    playback_->stop();
    show();
    if (terminal_) terminal_->restore();
    if (interrupted) SignalCatch::raiseAgain(SIGINT);
    if (signal != 0) SignalCatch::raiseAgain(signal);
    if (!error_.empty()) {
      messages_.write("Error: Sound Device Failed: " + error_ + "\n");
      return 1;
    }
    return 0;
  }

 private:
  void say(const std::string& text) {
    if (terminal_)
      terminal_->print(text);
    else
      messages_.write(text);
  }

  void act(const Key& key) {
    const unsigned bit = key.channel > 0 ? 1u << (key.channel - 1) : 0;
    switch (key.kind) {
      case Key::Pause: playback_->setPaused(!playback_->paused()); break;
      case Key::Mute: muted_ ^= bit; break;
      case Key::Solo: soloed_ ^= bit; break;
      case Key::Back:
      case Key::Forward: {
        const std::int64_t tick = playback_->status().tick;
        const std::int64_t bar = BarOf(song_->bars, tick).bar + (key.kind == Key::Forward ? 1 : -1);
        Cue cue = Prepare(song_, BarStart(song_->bars, std::max<std::int64_t>(bar, 1)));
        if (cue.ended) break;  // past the end: the player stays where it is
        playback_->cue(std::move(cue), false);
        break;
      }
      default: break;
    }
    // Soloed channels sound alone; otherwise every channel not muted.
    playback_->setAudible(soloed_ != 0 ? soloed_ : 0x3Fu & ~muted_);
  }

  // Prints the notes heard by now and draws the status line; false once the sound has ended.
  bool show() {
    Playback::Heard heard = playback_->take();
    bool printed = false;
    for (const StartedNote& n : heard.started) {
      if (n.held) continue;  // a note as it starts, not again where a cue takes over
      const std::string line = FollowLine(n) + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      printed = true;
    }
    if (printed) std::fflush(stdout);
    if (terminal_) terminal_->status(StatusLine(heard.status, muted_, soloed_));
    if (heard.done) error_ = heard.error;
    return !heard.done;
  }

  // Compiles the song again when one of its files has changed since the last compile.
  void watch() {
    if (stampsOf(files_) == stamps_) return;
    // A file being saved may be written in steps: it is read once it holds still.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stamps_ = stampsOf(files_);
    Compiled next = compile_();
    if (!next.messages.empty()) say(next.messages);
    if (!next.files.empty()) {
      files_ = next.files;
      stamps_ = stampsOf(files_);
    }
    if (!next.song) {
      say("The song does not compile: the last one that did plays on\n");
      return;
    }
    song_ = next.song;
    const Status status = playback_->status();
    // A song that had ended starts again from where it started.
    Cue cue = Prepare(song_, status.ended ? startTick(settings_, *song_) : status.tick);
    playback_->cue(std::move(cue), !status.ended, loopOf(song_));
  }

  // The loop of --loop in the song, when there is one.
  std::optional<Playback::Loop> loopOf(const std::shared_ptr<const Song>& song) const {
    if (!settings_.loop) return std::nullopt;
    return Playback::Loop{Prepare(song, BarStart(song->bars, settings_.loop->firstBar)),
                          BarStart(song->bars, settings_.loop->lastBar + 1)};
  }

  const Settings& settings_;
  const Compiler& compile_;
  TextSink& messages_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<Playback> playback_;
  std::string error_;  // why the device failed
  std::shared_ptr<const Song> song_;
  std::vector<std::string> files_;
  std::vector<Stamp> stamps_;
  unsigned muted_ = 0, soloed_ = 0;
};

}  // namespace

int PlayLive(const Settings& settings, const Compiler& compile, const Compiled& first,
             TextSink& messages) {
  std::string error;
  std::unique_ptr<AudioDevice> device = OpenAudioDevice(settings.device, error);
  if (!device) {
    messages.write("Error: No Sound Device [" + settings.device + "]: " + error +
                   "\n--out=FILE writes what would play into a WAV file\n");
    return 1;
  }
  Live live(settings, compile, first, messages, std::move(device));
  return live.run();
}

}  // namespace sonabrix::play
