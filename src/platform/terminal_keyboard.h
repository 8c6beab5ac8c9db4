// Keys read from the terminal through ncursesw.
#pragma once

#include <stdexcept>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal_display.h"

namespace kelvor {

// Thrown out of waitKey() when the program cannot go on with the terminal:
// the user chose to quit at the "terminal too small" message, or the
// terminal went away. runOnTerminal ends the program with the exit code.
class TerminalQuit : public std::runtime_error {
 public:
  TerminalQuit(const char* why, int exitCode) : std::runtime_error(why), exitCode(exitCode) {}
  int exitCode;
};

constexpr int kQuitExitCode = 1;

// REQUIRES: an active TerminalSession, and the display shown on `screen`.
//
// ncurses is not thread-safe and the clock thread draws under the screen's
// lock, so every ncurses call here is made under that lock too. The waiting
// itself is done outside it (poll(2) on standard input), so that the clock
// goes on while the user thinks.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(Screen& screen, TerminalDisplay& display);

  KeyCode waitKey() override;
  // Reads what the terminal has now; an Esc on its own is told from the
  // start of a key's escape sequence by waiting the escape delay, and only
  // then.
  std::optional<KeyCode> pollKey() override;

  // Returns as soon as the terminal is at least 80 x 25, showing the size
  // message until then. Throws TerminalQuit when the user presses q first.
  void waitForUsableTerminal();

 private:
  // Waits up to `milliseconds` for input on the terminal. Throws TerminalQuit
  // when the terminal has gone.
  bool inputWaiting(int milliseconds);
  // Takes everything ncurses has to give now, feeding the decoder.
  void readAvailable();
  void take(TerminalInput input);

  Screen& screen_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  // ncurses may hold input of its own that poll(2) cannot see.
  bool moreBuffered_ = false;
};

}  // namespace kelvor
