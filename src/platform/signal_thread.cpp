/*
 * Hands signals read from a signalfd to a callback on one thread, with an eventfd in the same poll
 * to end the wait. If either descriptor cannot be opened, both are given up and watch() waits with
 * a timeout.
 */
#include "platform/signal_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace kelvor {

SignalThread::SignalThread(const sigset_t& signals, std::function<void(int)> take)
    : set_(signals), take_(std::move(take)) {
  signals_ = signalfd(-1, &set_, SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (signals_ < 0 || wake_ < 0) {
    if (signals_ >= 0) close(signals_);
    if (wake_ >= 0) close(wake_);
    signals_ = wake_ = -1;
  }
  // Started after the descriptors are settled, because watch() chooses its way of waiting by them.
  thread_ = std::thread([this] { watch(); });
}

SignalThread::~SignalThread() {
  stopping_ = true;
  if (wake_ >= 0) {
    const uint64_t one = 1;
    while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  // The descriptors are closed only after the join, as the thread may still be polling them.
  if (thread_.joinable()) thread_.join();
  if (signals_ >= 0) close(signals_);
  if (wake_ >= 0) close(wake_);
}

void SignalThread::watch() {
  if (signals_ < 0) {
    const timespec pause{0, 100'000'000};
    while (!stopping_) {
      int number = sigtimedwait(&set_, nullptr, &pause);
      if (number > 0) take_(number);
    }
    return;
  }
  pollfd waits[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
  while (!stopping_) {
    if (poll(waits, 2, -1) < 0) continue;
    // A stop goes before a signal that is ready in the same poll.
    if (waits[1].revents != 0) return;
    signalfd_siginfo info{};
    if ((waits[0].revents & POLLIN) != 0 && read(signals_, &info, sizeof info) == sizeof info) {
      take_(static_cast<int>(info.ssi_signo));
    }
  }
}

}  // namespace kelvor
