#include "platform/suspend_watcher.h"

#include <unistd.h>

#include <csignal>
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
    : suspend_(std::move(suspend)),
      resumed_(std::move(resumed)),
      thread_(suspendSignals(), [this](int number) { take(number); }) {}

void SuspendWatcher::take(int number) {
  if (number == SIGTSTP) {
    suspend_();
    forgetContinue();
  } else if (number == SIGCONT) {
    resumed_();
  }
}

}  // namespace kelvor
