// The termination signals (SIGINT, SIGTERM, SIGHUP), taken by a thread of
// their own so that what must happen before the program ends runs as
// ordinary code, after which the program ends by the same signal, so that
// its exit status tells of it.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace kelvor {

sigset_t terminationSignals();

// Waits until `stopping` is set or a termination signal comes. On a signal
// runs `beforeEnd`, then raises the signal again with its default action.
// REQUIRES: the signals are blocked in every thread (block them before any
// other thread starts).
void watchTerminationSignals(const std::atomic<bool>& stopping,
                             const std::function<void()>& beforeEnd);

// Outside a terminal session (a batch run): runs the registered cleanups
// (terminal_session.h: addCleanup) when the program is ended by a signal.
class CleanupOnSignals {
 public:
  CleanupOnSignals();
  ~CleanupOnSignals();
  CleanupOnSignals(const CleanupOnSignals&) = delete;
  CleanupOnSignals& operator=(const CleanupOnSignals&) = delete;

 private:
  std::thread watcher_;
  std::atomic<bool> stopping_{false};
};

}  // namespace kelvor
