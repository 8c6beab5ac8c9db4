/*
 * Shows a numbered list page by page and moves through it by key. viewList holds the state: top,
 * the number of lines above the page, and last, the line drawn last. drawPage gets last from top;
 * viewerMove gets the next top from the key and both, asking pageStart when a page has to end at a
 * given line.
 */
#include "report/list_viewer.h"

#include <algorithm>

#include "core/screen_frame.h"
#include "platform/clock.h"
#include "report/report_line_array.h"

namespace kelvor {

namespace {

constexpr int kFirstListRow = 2;
constexpr int kLastListRow = kScreenRows - 1;  // row 25 holds the prompt

// An empty line still takes a row; at 80 columns, 80 characters take one row and 81 take two.
int rowsFor(const std::string& line) {
  return std::max<int>(1, static_cast<int>((line.size() + kScreenCols - 1) / kScreenCols));
}

// Draws the page that starts after `top`; returns the number of the line
// written last.
int32_t drawPage(Context& context, const std::string& headingRow, int32_t top, int32_t count,
                 int32_t pageSize, const LineSource& lines) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  screen.writeAt(1, 1, headingRow);
  int row = kFirstListRow;
  int32_t last = top;
  while (last < count && last - top < pageSize) {
    std::string line = lines(last + 1);
    int rows = rowsFor(line);
    int room = kLastListRow - row + 1;
    if (rows > room) {
      // A line that does not fit waits for the next page. The first line of a page is cut instead,
      // so last always passes top and PageDown cannot stick.
      if (last > top) break;
      line.resize(static_cast<size_t>(room) * kScreenCols);
      rows = room;
    }
    screen.writeAt(row, 1, line);
    row += rows;
    ++last;
  }
  screen.writeAt(kScreenRows, 1, listViewPrompt());
  return last;
}

// Walks back from `end` while the lines fit on a page: at most `pageSize`
// lines, in the rows between the heading and the prompt. A line taller than
// the whole page is a page of its own (drawPage cuts it).
int32_t pageStart(int32_t end, int32_t pageSize, const LineSource& lines) {
  const int room = kLastListRow - kFirstListRow + 1;
  int used = 0;
  int32_t start = end;
  // With 19 lines a page and end 50, one-row lines give 31. Two-row lines give 39: eleven fill 22
  // of the 23 rows and a twelfth would not fit.
  while (start > 0 && end - start < pageSize) {
    used += rowsFor(lines(start));
    // The line at `end` is taken whatever its height, so the page is not empty.
    if (used > room && start < end) break;
    --start;
  }
  return start;
}

}  // namespace

ViewerMove viewerMove(KeyCode key, int32_t top, int32_t last, int32_t count,
                      const PageStartFor& pageEndingAt) {
  using Kind = ViewerMove::Kind;
  // Clamping at 0 covers Up on the first page and Down in an empty list, where count - 1 is -1.
  auto move = [](int32_t newTop) { return ViewerMove{Kind::Move, std::max<int32_t>(newTop, 0)}; };
  switch (key) {
    case keys::kHome:
      return move(0);
    case keys::kEnd:
      return move(pageEndingAt(count));
    case keys::kPgUp:
      return move(top > 0 ? pageEndingAt(top) : 0);
    case keys::kPgDn:
      return move(last < count ? last : pageEndingAt(count));
    case keys::kDown:
      // Down can go on until the last line stands alone on the page.
      return move(top + 1 >= count ? count - 1 : top + 1);
    case keys::kUp:
      return move(top - 1);
    case keys::kEsc:
      return ViewerMove{Kind::Leave, top};
    default:
      return ViewerMove{Kind::Ignore, top};
  }
}

std::string viewerHeadingRow(const std::string& heading, const std::string& title) {
  constexpr size_t kRowEnd = kClockColumn - 1;
  // A title of 12 characters leaves the heading 60 columns; one that fills the row leaves it none
  // and is itself cut.
  size_t width = title.size() < kRowEnd ? kRowEnd - title.size() : 0;
  std::string row = heading.substr(0, width);
  row.resize(width, ' ');
  return row + title.substr(0, kRowEnd);
}

void viewList(Context& context, const std::string& heading, int32_t count,
              const LineSource& lines) {
  const std::string headingRow = viewerHeadingRow(heading, context.state.reportTitle);
  // One line goes to the heading; at least one remains, or no page could advance.
  const int32_t pageSize = std::max<int32_t>(context.settings().screenPageLines - 1, 1);
  int32_t top = 0;
  int32_t last = drawPage(context, headingRow, top, count, pageSize, lines);
  while (true) {
    ViewerMove move = viewerMove(context.waitKey(), top, last, count,
                                 [&](int32_t end) { return pageStart(end, pageSize, lines); });
    if (move.kind == ViewerMove::Kind::Leave) return;
    // The page is still on the screen, so an ignored key redraws nothing.
    if (move.kind == ViewerMove::Kind::Ignore) continue;
    top = move.top;
    last = drawPage(context, headingRow, top, count, pageSize, lines);
  }
}

void viewList(Context& context, RunState& run, const std::string& heading, int32_t count) {
  // The handle is looked up at each fetch; run is held by reference, which is enough as the viewer
  // returns before the function does.
  viewList(context, heading, count,
           [&run](int32_t index) { return fetchReportLine(run.array.handle(), index); });
}

}  // namespace kelvor
