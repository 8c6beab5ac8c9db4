/*
 * Sets up the screen of a family walk, then shows a running count beside the heading at each
 * visit. prepareWalkScreen leaves run.walkCount alone, so counting goes on from whatever it holds.
 */
#include "selection/walk_screen.h"

#include <cstdint>
#include <limits>

#include "core/progress_display.h"
#include "core/screen_frame.h"

namespace kelvor {

void prepareWalkScreen(Context& context, const char* heading) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  drawBanner(context);
  screen.writeAt(15, 10, heading);
  screen.newLine();
}

void countWalkVisit(Context& context, RunState& run) {
  if (run.walkCount < std::numeric_limits<int16_t>::max()) ++run.walkCount;
  showCount5(context, 15, 33, run.walkCount);
}

}  // namespace kelvor
