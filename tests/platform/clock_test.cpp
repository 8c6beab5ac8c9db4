/*
 * Tests the clock in three steps: the text for a given time, one tick written to a screen by hand,
 * and the thread that presents screen changes by itself. A fixed time keeps the expected text
 * independent of the real clock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelvor {
namespace {

struct ClockCase {
  int hour;
  int minute;
  int second;
  char separator;
  const char* text;
};

// Hours 0 and 12 both show as 12, and 13 shows as 1 with a blank before it, so the text is always
// eight characters wide.
TEST(ClockText, TwelveHourClockWithBlankForALeadingZero) {
  const ClockCase cases[] = {
      {0, 0, 0, ':', "12:00:00"},    {1, 5, 9, ':', " 1:05:09"},  {9, 59, 59, ':', " 9:59:59"},
      {10, 30, 0, ':', "10:30:00"},  {12, 0, 1, ':', "12:00:01"}, {13, 7, 30, ':', " 1:07:30"},
      {23, 59, 58, '.', "11.59.58"},
  };
  for (const ClockCase& c : cases) {
    LocalTime time{1997, 3, 5, c.hour, c.minute, c.second};
    EXPECT_EQ(clockText(time, c.separator), c.text) << c.hour << ":" << c.minute;
  }
}

TEST(ClockThread, TickWritesOnlyTheClockCells) {
  Screen screen;
  screen.setColors(ColorPair{14, 4});
  screen.writeAt(1, 1, std::string(80, '='));
  screen.moveCursor(12, 30);
  FixedTime time(LocalTime{1997, 3, 5, 14, 30, 15});
  ClockThread clock(screen, time);
  clock.tick();
  // The eight characters fill columns 73 to 80, counted from 1, and leave the first 72 as they
  // were.
  EXPECT_EQ(screen.rowText(1), std::string(72, '=') + " 2:30:15");
  EXPECT_EQ(screen.cell(1, 72).colors, (ColorPair{14, 4}));
  for (int col = 73; col <= 80; ++col) EXPECT_EQ(screen.cell(1, col).colors, kClockColors);
  EXPECT_EQ(screen.cursorRow(), 12);
  EXPECT_EQ(screen.cursorCol(), 30);
  EXPECT_EQ(screen.colors(), (ColorPair{14, 4}));
}

class CountingDisplay : public Display {
 public:
  void present(const Screen&) override { ++shown; }
  // Atomic because the clock's thread can raise it while the test reads it.
  std::atomic<int> shown{0};
};

TEST(ClockThread, ShowsChangesOnTheDisplayByItself) {
  Screen screen;
  CountingDisplay display;
  screen.setDisplay(&display);
  screen.flush();
  // Taken after the flush, so a present caused by the flush is not mistaken for the thread's work.
  const int before = display.shown;
  FixedTime time(LocalTime{});
  ClockThread clock(screen, time);
  clock.start();
  screen.writeAt(5, 5, "changed");
  // The loop ends at the first present; the ten seconds only bound a failing run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (display.shown == before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  clock.stop();
  EXPECT_GT(display.shown, before);
  // The display is declared after the screen and so destroyed before it; detaching it leaves no
  // dangling pointer.
  screen.setDisplay(nullptr);
}

}  // namespace
}  // namespace kelvor
