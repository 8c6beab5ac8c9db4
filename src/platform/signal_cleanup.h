// Runs the registered cleanups (terminal_session.h: addCleanup) when the
// program is ended by SIGINT, SIGTERM or SIGHUP outside a terminal session,
// as in a batch run, then ends by the same signal so the exit status tells.
#pragma once

#include <atomic>
#include <thread>

namespace kelvor {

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
