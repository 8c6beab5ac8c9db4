// The time of day, injectable so that the clock and todayText can be tested.
#pragma once

#include <ctime>

namespace kelvor {

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual LocalTime now() const = 0;
  // The separator of hours, minutes and seconds in the user's locale.
  virtual char timeSeparator() const { return ':'; }
};

class SystemTime : public TimeSource {
 public:
  LocalTime now() const override;
  char timeSeparator() const override;
};

class FixedTime : public TimeSource {
 public:
  explicit FixedTime(LocalTime time, char separator = ':') : time_(time), separator_(separator) {}
  LocalTime now() const override { return time_; }
  char timeSeparator() const override { return separator_; }
  void set(LocalTime time) { time_ = time; }

 private:
  LocalTime time_;
  char separator_;
};

}  // namespace kelvor
