// The terminal of a live player: keys read one at a time as they are typed,
// one status line redrawn in place, and the terminal's settings and cursor
// given back however the player ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <termios.h>

namespace sonabrix::play {

// What a key asks for.
struct Key {
  enum Kind { None, Pause, Mute, Solo, Back, Forward, Quit, Interrupt } kind = None;
  int channel = 0;  // 1..6 for Mute and Solo
};

// Turns typed bytes into keys: space, 1 to 6, shift with 1 to 6 (the
// characters !@#$%^) or s then a digit, the arrow keys, q and Ctrl-C.
class KeyReader {
 public:
  // The key that the byte completes; None while a sequence goes on.
  Key feed(unsigned char byte);

 private:
  enum State { Plain, Escape, Bracket, Solo } state_ = Plain;
};

class Terminal {
 public:
  // The terminal on standard input and standard error in raw mode with its
  // cursor hidden; null when either is not a terminal, or the player runs
  // in the background.
  static std::unique_ptr<Terminal> open();
  ~Terminal();  // restores the settings and shows the cursor
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Redraws the status line, cut to the terminal's width.
  void status(std::string_view line);
  // Prints text above the status line, which the next status() draws again.
  void print(std::string_view text);
  // Puts the terminal back as it was (the destructor does it too).
  void restore();

 private:
  explicit Terminal(const termios& saved) : saved_(saved) {}
  termios saved_;
  bool restored_ = false;
};

}  // namespace sonabrix::play
