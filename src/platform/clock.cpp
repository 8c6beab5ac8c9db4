/*
 * Keeps a clock running on the screen from a background thread. start() draws the time at once and
 * launches the loop, which wakes about every 50 ms to flush the screen and redraws the time when a
 * second has passed. stop(), which the destructor also calls, sets a flag under the mutex, wakes
 * the loop and joins it.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace kelvor {

std::string clockText(const LocalTime& time, char separator) {
  int hour = time.hour % 12;
  if (hour == 0) hour = 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d%c%02d%c%02d", hour, separator, time.minute % 60, separator,
                time.second % 60);
  return std::string(text, 8);
}

ClockThread::ClockThread(Screen& screen, const TimeSource& time) : screen_(screen), time_(time) {}

ClockThread::~ClockThread() { stop(); }

void ClockThread::start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  tick();
  thread_ = std::thread([this] { run(); });
}

void ClockThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ClockThread::tick() {
  screen_.putCells(kClockRow, kClockColumn, clockText(time_.now(), time_.timeSeparator()),
                   kClockColors);
}

void ClockThread::run() {
  using namespace std::chrono;
  auto nextTick = steady_clock::now() + seconds(1);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, milliseconds(50), [this] { return stopping_; });
    if (stopping_) break;
    if (steady_clock::now() >= nextTick) {
      tick();
      nextTick += seconds(1);
      // After a long stall the missed ticks are dropped: when the loop is 3.5 s late, the next
      // tick is set 1 s from now instead of several following at once.
      if (nextTick < steady_clock::now()) nextTick = steady_clock::now() + seconds(1);
    }
    screen_.flush();
  }
}

}  // namespace kelvor
