// Job control for the full-screen program: Ctrl+Z (SIGTSTP) gives the
// terminal back to the shell and stops the program; `fg` (SIGCONT) takes
// the terminal again and shows the screen afresh.
//
// Both signals are taken by a thread of their own, like the termination
// signals (signal_cleanup.h), so that the terminal is handed over as
// ordinary code under the terminal lock, never inside a drawing.
#pragma once

#include <signal.h>

#include <functional>

#include "platform/signal_thread.h"

namespace kelvor {

// SIGTSTP and SIGCONT.
sigset_t suspendSignals();

// Stops the whole program as SIGTSTP's default action does, and returns
// when it is continued.
void stopUntilContinued();

// REQUIRES: the signals are blocked in every thread (block them before any
// other thread starts). On SIGTSTP calls `suspend` (which stops the program
// with stopUntilContinued and takes the terminal again); on a SIGCONT that
// came from elsewhere (the program was stopped by SIGSTOP), `resumed`.
class SuspendWatcher {
 public:
  SuspendWatcher(std::function<void()> suspend, std::function<void()> resumed);

 private:
  void take(int number);

  std::function<void()> suspend_;
  std::function<void()> resumed_;
  // Last, so that it stops before what it calls goes away.
  SignalThread thread_;
};

}  // namespace kelvor
