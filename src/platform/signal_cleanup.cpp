#include "platform/signal_cleanup.h"

#include <csignal>

#include "platform/terminal_session.h"

namespace kelvor {

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void watchTerminationSignals(const std::atomic<bool>& stopping,
                             const std::function<void()>& beforeEnd) {
  const sigset_t signals = terminationSignals();
  const timespec pause{0, 100'000'000};
  while (!stopping) {
    int number = sigtimedwait(&signals, nullptr, &pause);
    if (number <= 0) continue;
    beforeEnd();
    std::signal(number, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, number);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    raise(number);
  }
}

CleanupOnSignals::CleanupOnSignals() {
  sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  watcher_ = std::thread([this] { watchTerminationSignals(stopping_, runCleanups); });
}

CleanupOnSignals::~CleanupOnSignals() {
  stopping_ = true;
  if (watcher_.joinable()) watcher_.join();
  sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace kelvor
