#include "platform/signal_cleanup.h"

#include <unistd.h>

#include <csignal>
#include <utility>

#include "platform/terminal_session.h"

namespace kelvor {

sigset_t terminationSignals() {
  // Every signal whose default action ends the process, but those that tell
  // of a fault of the program itself (SIGSEGV and the like, delivered to the
  // faulting thread), SIGKILL, and SIGPIPE and SIGXFSZ (see
  // reportFailedWritesInWords).
  static const int kEnding[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
  sigset_t set;
  sigemptyset(&set);
  for (int number : kEnding) sigaddset(&set, number);
  return set;
}

namespace {

void carryOn(int) {}

}  // namespace

void reportFailedWritesInWords() {
  // A handler that does nothing, rather than SIG_IGN, so that programs
  // started from this one (a printer command) get the default action back.
  struct sigaction action {};
  action.sa_handler = carryOn;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

TerminationSignalWatcher::TerminationSignalWatcher(std::function<void()> beforeEnd)
    : beforeEnd_(std::move(beforeEnd)),
      thread_(terminationSignals(), [this](int number) { endBy(number); }) {}

void TerminationSignalWatcher::endBy(int number) {
  beforeEnd_();
  std::signal(number, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, number);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  raise(number);
}

TerminationSignalsBlocked::TerminationSignalsBlocked() {
  const sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() {
  const sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

CleanupOnSignals::CleanupOnSignals() : watcher_(runCleanups) {}

}  // namespace kelvor
