#include "play/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace sonabrix::play {

namespace {

void put(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr std::string_view kHideCursor = "\x1b[?25l", kShowCursor = "\x1b[?25h";
constexpr std::string_view kClearLine = "\r\x1b[K";
constexpr char kShifted[] = "!@#$%^";  // shift and 1 to 6 on a US keyboard

}  // namespace

Key KeyReader::feed(unsigned char byte) {
  switch (state_) {
    case Escape: state_ = byte == '[' || byte == 'O' ? Bracket : Plain; return {};
    case Bracket:
      // A sequence ends at its first letter: ESC [ C is the right arrow, ESC [ D the left.
      if ((byte >= '0' && byte <= '9') || byte == ';') return {};
      state_ = Plain;
      if (byte == 'C') return {Key::Forward};
      if (byte == 'D') return {Key::Back};
      return {};
    case Solo:
      state_ = Plain;
      if (byte >= '1' && byte <= '6') return {Key::Solo, byte - '0'};
      break;  // read as a key of its own
    case Plain: break;
  }
  if (byte == 0x1b) {
    state_ = Escape;
    return {};
  }
  if (byte == ' ') return {Key::Pause};
  if (byte >= '1' && byte <= '6') return {Key::Mute, byte - '0'};
  if (const char* at = std::strchr(kShifted, byte); at && byte != 0)
    return {Key::Solo, static_cast<int>(at - kShifted) + 1};
  if (byte == 's' || byte == 'S') {
    state_ = Solo;
    return {};
  }
  if (byte == 'q' || byte == 'Q') return {Key::Quit};
  if (byte == 3) return {Key::Interrupt};  // Ctrl-C
  return {};
}

std::unique_ptr<Terminal> Terminal::open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return nullptr;
  // A player started in the background leaves the terminal to the foreground
  // (changing its settings there would stop the player). A terminal that is
  // not the controlling one has no foreground.
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground >= 0 && foreground != getpgrp()) return nullptr;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return nullptr;
  termios raw = saved;
  // Each byte as it is typed, not echoed; Ctrl-C is a byte too, read as a key.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return nullptr;
  put(kHideCursor);
  return std::unique_ptr<Terminal>(new Terminal(saved));
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  put(kClearLine);
  put(kShowCursor);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
}

void Terminal::status(std::string_view line) {
  winsize size{};
  std::size_t width = 80;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) width = size.ws_col;
  // The last column is left free: writing it would wrap the line on some terminals.
  if (line.size() >= width) line = line.substr(0, width - 1);
  std::string text(kClearLine);
  text += line;
  put(text);
}

void Terminal::print(std::string_view text) {
  put(kClearLine);
  put(text);
}

}  // namespace sonabrix::play
