#define NCURSES_WIDECHAR 1
#include "platform/terminal_keyboard.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal_session.h"

namespace kelvor {

namespace {

// Long enough between looks at the terminal size to cost nothing, short
// enough for a resized terminal to be redrawn at once.
constexpr int kIdlePollMs = 100;
// How long the rest of an escape sequence may take after its Esc.
constexpr int kSequencePollMs = 30;
// Input taken in one go under the screen lock, so that a flood of pasted
// text cannot hold up the clock.
constexpr int kMaxInputsPerRead = 256;

int extendedKeyCode(const char* name) {
  char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
  int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

ExtendedKeys findExtendedKeys() {
  return ExtendedKeys{extendedKeyCode("kLFT5"), extendedKeyCode("kRIT5")};
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(Screen& screen, TerminalDisplay& display)
    : screen_(screen), display_(display) {
  std::lock_guard lock(screen_.mutex());
  decoder_ = KeyDecoder(findExtendedKeys());
}

KeyCode TerminalKeyboard::waitKey() {
  while (true) {
    if (auto key = decoder_.nextKey()) return *key;
    const bool midSequence = decoder_.awaitingSequence();
    if (inputWaiting(midSequence ? kSequencePollMs : kIdlePollMs)) {
      readAvailable();
    } else if (midSequence) {
      decoder_.inputPaused();
    } else {
      std::lock_guard lock(screen_.mutex());
      display_.checkSize(screen_);
    }
  }
}

std::optional<KeyCode> TerminalKeyboard::pollKey() {
  if (auto key = decoder_.nextKey()) return key;
  if (inputWaiting(0)) readAvailable();
  if (auto key = decoder_.nextKey()) return key;
  if (!decoder_.awaitingSequence()) return std::nullopt;
  if (inputWaiting(kSequencePollMs)) {
    readAvailable();
  } else {
    decoder_.inputPaused();
  }
  return decoder_.nextKey();
}

void TerminalKeyboard::waitForUsableTerminal() {
  while (true) {
    {
      std::lock_guard lock(screen_.mutex());
      if (display_.checkSize(screen_)) return;
      display_.present(screen_);
    }
    if (inputWaiting(kIdlePollMs)) readAvailable();
  }
}

bool TerminalKeyboard::inputWaiting(int milliseconds) {
  if (moreBuffered_) return true;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, milliseconds);
  if (ready < 0) {
    if (errno == EINTR) return false;
    throw TerminalQuit("the terminal cannot be read", kQuitExitCode);
  }
  if (ready > 0 && (input.revents & POLLIN) == 0) {
    throw TerminalQuit("the terminal has gone", kQuitExitCode);
  }
  return ready > 0;
}

void TerminalKeyboard::readAvailable() {
  std::lock_guard lock(screen_.mutex());
  if (!terminalActive()) throw TerminalQuit("the terminal was given back", kQuitExitCode);
  wtimeout(stdscr, 0);
  moreBuffered_ = false;
  for (int taken = 0; taken < kMaxInputsPerRead; ++taken) {
    wint_t value = 0;
    int kind = wget_wch(stdscr, &value);
    if (kind == ERR) {
      decoder_.endOfRead();
      return;
    }
    take(TerminalInput{kind == KEY_CODE_YES, static_cast<int>(value)});
  }
  moreBuffered_ = true;
}

void TerminalKeyboard::take(TerminalInput input) {
  const bool usable = display_.checkSize(screen_);
  if (input.isKeyCode && input.value == KEY_RESIZE) return;
  if (usable) {
    decoder_.feed(input);
    return;
  }
  // While the size message is shown the screen cannot be seen, so keys meant
  // for it are dropped; only q means something.
  if (!input.isKeyCode && (input.value == 'q' || input.value == 'Q')) {
    throw TerminalQuit("the user quit at the terminal size message", kQuitExitCode);
  }
}

}  // namespace kelvor
