// The on-screen list viewer: a heading row and 19 lines a page, paged with
// Home, End, PageUp, PageDown and the arrows until Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/program_state.h"
#include "platform/keyboard.h"
#include "run/run_state.h"

namespace kelvor {

// Line `index` (1 to the count) of the list, without its trailing blanks.
using LineSource = std::function<std::string(int32_t index)>;

// What one key does to the page that shows lines top + 1 to last.
struct ViewerMove {
  enum class Kind { Ignore, Leave, Move };
  Kind kind = Kind::Ignore;
  int32_t top = 0;  // the new number of lines above the page, for Move
};

// The number of lines above the page that ends with line `end`: that page
// holds as many of the lines up to `end` as fit on it, however many rows
// each takes (for lines of one row, end minus the page size, at least 0).
using PageStartFor = std::function<int32_t(int32_t end)>;

// The key table of the viewer. End, and PageDown on the last page, show the
// page that ends with the last line; PageUp the page that ends with the
// line above the current one.
ViewerMove viewerMove(KeyCode key, int32_t top, int32_t last, int32_t count,
                      const PageStartFor& pageEndingAt);

// The heading row: the heading padded with blanks or cut to 72 minus the
// length of the title, then the title, which thus ends in column 72, clear
// of the clock.
std::string viewerHeadingRow(const std::string& heading, const std::string& title);

// Shows lines 1 to `count` under the heading until the user presses Esc.
// A page holds the lines that the heading row and screenPageLines leave
// room for (19); a line longer than 80 characters goes on in the next rows
// and a page ends early rather than run into the prompt on row 25.
void viewList(Context& context, const std::string& heading, int32_t count, const LineSource& lines);

// The same for the elements of the record array in run.array.
void viewList(Context& context, RunState& run, const std::string& heading, int32_t count);

}  // namespace kelvor
