// Job control for the full-screen program: Ctrl+Z (SIGTSTP) gives the
// terminal back to the shell and stops the program; `fg` (SIGCONT) takes
// the terminal again and shows the screen afresh.
//
// Both signals are taken by a thread of their own, like the termination
// signals (signal_cleanup.h), so that the terminal is handed over as
// ordinary code under the terminal lock, never inside a drawing.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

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
  // Stops the thread and waits for it.
  ~SuspendWatcher();
  SuspendWatcher(const SuspendWatcher&) = delete;
  SuspendWatcher& operator=(const SuspendWatcher&) = delete;

 private:
  void watch();

  std::function<void()> suspend_;
  std::function<void()> resumed_;
  int signals_ = -1;  // signalfd, or -1: then a timed wait on `stopping_`
  int wake_ = -1;     // eventfd, written once to stop
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kelvor
