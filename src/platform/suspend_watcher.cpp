#include "platform/suspend_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <utility>

namespace kelvor {

namespace {

sigset_t just(int number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  return set;
}

// The SIGCONT of the program's own stop has done its work when the stop
// returns; taken here (the signalfd reads the same pending signals), it
// does not redraw the screen a second time.
void forgetContinue() {
  const sigset_t cont = just(SIGCONT);
  const timespec now{0, 0};
  while (sigtimedwait(&cont, nullptr, &now) > 0) {
  }
}

}  // namespace

sigset_t suspendSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void stopUntilContinued() {
  // SIGTSTP is blocked in every thread; for this one moment it is let
  // through here with its default action, which stops the whole process.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction before {};
  sigaction(SIGTSTP, &byDefault, &before);
  const sigset_t tstp = just(SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &before, nullptr);
}

SuspendWatcher::SuspendWatcher(std::function<void()> suspend, std::function<void()> resumed)
    : suspend_(std::move(suspend)), resumed_(std::move(resumed)) {
  const sigset_t signals = suspendSignals();
  signals_ = signalfd(-1, &signals, SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (signals_ < 0 || wake_ < 0) {
    if (signals_ >= 0) close(signals_);
    if (wake_ >= 0) close(wake_);
    signals_ = wake_ = -1;
  }
  thread_ = std::thread([this] { watch(); });
}

SuspendWatcher::~SuspendWatcher() {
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

void SuspendWatcher::watch() {
  auto take = [this](int number) {
    if (number == SIGTSTP) {
      suspend_();
      forgetContinue();
    } else if (number == SIGCONT) {
      resumed_();
    }
  };
  if (signals_ < 0) {
    const sigset_t signals = suspendSignals();
    const timespec pause{0, 100'000'000};
    while (!stopping_) {
      int number = sigtimedwait(&signals, nullptr, &pause);
      if (number > 0) take(number);
    }
    return;
  }
  pollfd waits[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
  while (!stopping_) {
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) return;
    signalfd_siginfo info{};
    if ((waits[0].revents & POLLIN) != 0 && read(signals_, &info, sizeof info) == sizeof info) {
      take(static_cast<int>(info.ssi_signo));
    }
  }
}

}  // namespace kelvor
