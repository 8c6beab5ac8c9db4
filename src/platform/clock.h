// The live clock at row 1, columns 73-80, and the refresh of the display.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/screen.h"
#include "platform/time_source.h"

namespace kelvor {

constexpr ColorPair kClockColors{0, 7};
constexpr int kClockRow = 1;
constexpr int kClockColumn = 73;

// The 8 clock cells: the hour on the 12-hour clock (0 shown as 12, a leading
// zero as a blank), the separator, two-digit minutes, the separator,
// two-digit seconds. Example: " 2:30:15".
std::string clockText(const LocalTime& time, char separator);

// A thread that writes the clock cells about once a second and shows the
// screen on its display whenever it changed, at most 20 times a second, so
// that long work is seen without redrawing the terminal for every write.
// It never moves the cursor nor changes the current colours.
class ClockThread {
 public:
  ClockThread(Screen& screen, const TimeSource& time);
  ~ClockThread();
  ClockThread(const ClockThread&) = delete;
  ClockThread& operator=(const ClockThread&) = delete;

  void start();
  void stop();
  // Writes the clock cells now (also used by tests without the thread).
  void tick();

 private:
  void run();

  Screen& screen_;
  const TimeSource& time_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace kelvor
