// Sound on a terminal: its bell, for the bell and for tones alike.
#pragma once

#include <mutex>

#include "platform/sound.h"

namespace kelvor {

// REQUIRES: an active TerminalSession. `terminalLock` is the lock under which
// ncurses is called (the screen's).
class TerminalSound : public Sound {
 public:
  explicit TerminalSound(std::recursive_mutex& terminalLock) : lock_(terminalLock) {}
  void bell() override;
  void tone(int hertz, int milliseconds) override;

 private:
  std::recursive_mutex& lock_;
};

}  // namespace kelvor
