#include "platform/signal_cleanup.h"

#include <signal.h>

#include <csignal>

#include "platform/terminal_session.h"

namespace kelvor {

namespace {

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

CleanupOnSignals::CleanupOnSignals() {
  // Blocked before the watcher starts, so that only the watcher takes them.
  sigset_t signals = endingSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  watcher_ = std::thread([this] {
    const sigset_t wanted = endingSignals();
    const timespec pause{0, 100'000'000};
    while (!stopping_) {
      int number = sigtimedwait(&wanted, nullptr, &pause);
      if (number <= 0) continue;
      runCleanups();
      std::signal(number, SIG_DFL);
      sigset_t just;
      sigemptyset(&just);
      sigaddset(&just, number);
      pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
      raise(number);
    }
  });
}

CleanupOnSignals::~CleanupOnSignals() {
  stopping_ = true;
  if (watcher_.joinable()) watcher_.join();
  sigset_t signals = endingSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace kelvor
