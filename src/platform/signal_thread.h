// A thread that takes a set of signals as ordinary code: it waits in
// poll(2) on a signalfd and an eventfd, so stopping it wakes it at once and
// a program never lingers at its end. Where the two descriptors cannot be
// opened it falls back to a timed sigtimedwait, and sees the stop within a
// tenth of a second.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace kelvor {

// REQUIRES: the signals are blocked in every thread (block them before any
// other thread starts), or they take their default course elsewhere.
class SignalThread {
 public:
  // Calls `take` on the thread for each signal of `signals` that arrives.
  SignalThread(const sigset_t& signals, std::function<void(int)> take);
  // Stops the thread and waits for it.
  ~SignalThread();
  SignalThread(const SignalThread&) = delete;
  SignalThread& operator=(const SignalThread&) = delete;

 private:
  void watch();

  sigset_t set_;
  std::function<void(int)> take_;
  int signals_ = -1;  // signalfd, or -1: then a timed wait on `stopping_`
  int wake_ = -1;     // eventfd, written once to stop
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kelvor
