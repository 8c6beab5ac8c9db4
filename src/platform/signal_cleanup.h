// The termination signals (SIGINT, SIGTERM, SIGHUP and every other one
// that ends a process but a fault of its own), taken by a thread of
// their own so that what must happen before the program ends runs as
// ordinary code, after which the program ends by the same signal, so that
// its exit status tells of it.
#pragma once

#include <signal.h>

#include <functional>

#include "platform/signal_thread.h"

namespace kelvor {

// A write to a pipe nobody reads (SIGPIPE) or past the file size limit
// (SIGXFSZ) fails with EPIPE or EFBIG instead of ending the program, so that
// the failed write is told in words and the work files are removed.
void reportFailedWritesInWords();

sigset_t terminationSignals();

// A thread that waits for a termination signal. On a signal it runs
// `beforeEnd`, then raises the signal again with its default action.
// Stopping it wakes the thread at once (signal_thread.h).
// REQUIRES: the signals are blocked in every thread (block them before any
// other thread starts).
class TerminationSignalWatcher {
 public:
  explicit TerminationSignalWatcher(std::function<void()> beforeEnd);

 private:
  void endBy(int number);

  std::function<void()> beforeEnd_;
  // Last, so that it stops before what it calls goes away.
  SignalThread thread_;
};

// Blocks the termination signals in the calling thread (and so in every
// thread it starts) while it lives; a signal that came in the meantime takes
// its default course when it ends.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked();
  ~TerminationSignalsBlocked();
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;
};

// Outside a terminal session (a batch run): runs the registered cleanups
// (terminal_session.h: addCleanup) when the program is ended by a signal.
class CleanupOnSignals {
 public:
  CleanupOnSignals();

 private:
  // Blocked before the watcher starts, unblocked after it has stopped.
  TerminationSignalsBlocked blocked_;
  TerminationSignalWatcher watcher_;
};

}  // namespace kelvor
