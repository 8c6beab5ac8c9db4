#include "platform/signal_cleanup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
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
    : beforeEnd_(std::move(beforeEnd)) {
  const sigset_t signals = terminationSignals();
  signals_ = signalfd(-1, &signals, SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (signals_ < 0 || wake_ < 0) {
    if (signals_ >= 0) close(signals_);
    if (wake_ >= 0) close(wake_);
    signals_ = wake_ = -1;
  }
  thread_ = std::thread([this] { watch(); });
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
  stopping_ = true;
  if (wake_ >= 0) {
    const uint64_t one = 1;
    while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  if (thread_.joinable()) thread_.join();
  if (signals_ >= 0) close(signals_);
  if (wake_ >= 0) close(wake_);
}

void TerminationSignalWatcher::watch() {
  if (signals_ < 0) {
    // Without the two descriptors (none left to open) the stop is seen
    // within a tenth of a second.
    const sigset_t signals = terminationSignals();
    const timespec pause{0, 100'000'000};
    while (!stopping_) {
      int number = sigtimedwait(&signals, nullptr, &pause);
      if (number > 0) endBy(number);
    }
    return;
  }
  pollfd waits[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
  while (!stopping_) {
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) return;
    signalfd_siginfo info{};
    if ((waits[0].revents & POLLIN) != 0 && read(signals_, &info, sizeof info) == sizeof info) {
      endBy(static_cast<int>(info.ssi_signo));
    }
  }
}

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
