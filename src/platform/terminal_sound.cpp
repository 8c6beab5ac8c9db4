/*
 * Both sound requests end in one curses beep.
 */
#include "platform/terminal_sound.h"

#include <curses.h>

#include "platform/terminal_session.h"

namespace kelvor {

void TerminalSound::bell() {
  std::lock_guard lock(lock_);
  // Tested under the lock, so restore() cannot come between.
  if (terminalActive()) beep();
}

void TerminalSound::tone(int, int) { bell(); }

}  // namespace kelvor
