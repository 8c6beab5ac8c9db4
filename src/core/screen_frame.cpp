/*
 * Draws the parts that the program's screens share and clears the screen when the program ends.
 * drawScreenFrame blanks the menu area and calls the short drawBanner, which picks the path and
 * converts it to code page 437 for the overload that writes rows 1 and 25. The frame and the
 * banner both lock the screen's mutex, one inside the other, so the same thread must be able to
 * lock it twice. Leaving takes two steps: exitProgram clears the screen and throws, and
 * finishProgramExit handles the caught exit.
 */
#include "core/screen_frame.h"

#include <algorithm>
#include <cstdio>

#include "core/destinations.h"
#include "core/event_kinds.h"
#include "paf/paf_date.h"
#include "platform/cp437.h"

namespace kelvor {

namespace {

constexpr int kMenuAreaColumn = 20;

// Keeps the last two digits: 5 gives "05" and 123 gives "23".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string padded(const std::string& text, size_t width) {
  // Cuts first, then fills: at width 12 an 11-character date gets one blank, which separates it
  // from the title.
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string listViewPrompt() {
  return std::string("Select:  <Home>   <PageUp>   <PageDown>  ") + " <End>  or  <Esc> to exit";
}

std::string todayText(const TimeSource& time) {
  LocalTime now = time.now();
  char year[8];
  std::snprintf(year, sizeof year, "%04d", now.year % 10000);
  return twoDigits(now.day) + " " + monthAbbreviation(now.month) + " " + year;
}

std::string eventLabel(const RunSettings& s) { return padded(eventKindOf(s).statusLabel, 16); }

std::string destinationLabel(const RunSettings& s) {
  // At least the 10 cells "to Printer" fills; a longer label (the kind of
  // a calendar file) takes up to the last column.
  const std::string label = destinationOf(s).statusLabel;
  return padded(label, std::clamp<size_t>(label.size(), 10, 16));
}

void drawBanner(Context& context, const std::string& directory) {
  Screen& screen = context.screen();
  std::lock_guard lock(screen.mutex());
  screen.setColors(kBannerColors);
  LocalTime now = context.console.time.now();
  std::string time =
      twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
  screen.writeAt(1, 1, padded(todayText(context.console.time), 12) + kBannerTitle + time);

  // The length counts bytes, which equal cells only in a single-byte text such as the code page
  // 437 one the other overload passes.
  std::string shown =
      directory.size() > 30 ? directory.substr(directory.size() - 30) : padded(directory, 30);
  // Blanked in the banner colours, so the gaps between the three texts have them too.
  screen.blank(25, 1, kScreenCols);
  screen.writeAt(25, 1, shown);
  screen.writeAt(25, 35, eventLabel(context.settings()));
  screen.writeAt(25, 65, destinationLabel(context.settings()));
  screen.setColors(context.settings().normalColors);
}

void drawBanner(Context& context) {
  const ProgramState& state = context.state;
  // Paths are kept in UTF-8 and only drawn through the code page.
  drawBanner(context, cp437FromUtf8(state.databaseLabel.empty() ? state.dataDirectory
                                                                : state.databaseLabel));
}

void drawScreenFrame(Context& context) {
  Screen& screen = context.screen();
  std::lock_guard lock(screen.mutex());
  // To the right edge: a long recent directory runs past column 64, and the
  // next menu must not show its end.
  constexpr int kWidth = kScreenCols - kMenuAreaColumn + 1;
  screen.blank(8, kMenuAreaColumn, kWidth);
  for (int row = 11; row <= 21; ++row) screen.blank(row, kMenuAreaColumn, kWidth);
  drawBanner(context);
}

void exitProgram(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  screen.flush();
  throw ProgramExit{0, Status::ok(), false};
}

void finishProgramExit(Context& context, const ProgramExit& exit) {
  // Without a wait the screen stays as it is.
  if (!exit.waitsForKey) return;
  context.waitKey();
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  screen.flush();
}

}  // namespace kelvor
