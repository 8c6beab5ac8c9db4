#include "calendar/calendar_layout.h"

#include <algorithm>
#include <deque>

#include "calendar/calendar_words.h"
#include "calendar/month_grid.h"

namespace kelvor {

namespace {

constexpr double kMargin = 28;  // about 10 mm, inside what printers can reach
constexpr double kTitleSize = 20;
constexpr double kTreeSize = 9;
constexpr double kKindsSize = 8;
constexpr double kHeaderHeight = 40;
constexpr double kWeekdaySize = 8;
constexpr double kWeekdayRow = 14;
constexpr double kDayNumberSize = 10;
constexpr double kDayNumberBand = 14;
constexpr double kPad = 3;
constexpr double kSizeStep = 0.5;
constexpr double kFootSize = 6.5;
constexpr double kFootShare = 0.3;  // of the height below the weekday names
constexpr double kFootGap = 6;
constexpr double kParagraphGap = 2;
// Between the names of a foot list; a line of a death or burial has a
// comma of its own ("Victoria HANOVER, died 1901").
std::string itemSeparator() {
  // TRANSLATORS: between the events of a list at the foot of a month's page.
  return calendarText("; ");
}

struct Area {
  double x = 0, y = 0, width = 0, height = 0;
};

std::string joined(const std::vector<std::string>& items, size_t from, size_t to,
                   const std::string& separator) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    if (i > from) text += separator;
    text += items[i];
  }
  return text;
}

double blockHeight(const std::vector<TextLine>& lines) {
  return lines.empty() ? 0 : lines.back().bottom;
}

// "+3 more below": the events of a day box that are listed at the foot.
std::string moreBelow(size_t count) {
  // TRANSLATORS: under the events a day box shows, the number of its events
  // that are listed at the foot of the page.
  return filledIn(calendarPlural("+%s more below", "+%s more below", count),
                  {std::to_string(count)});
}

// The size a day's lines are set in and how many of them its box shows:
// all of them at the largest size that fits, otherwise as many as fit at
// the smallest size with room for the "more" line under them.
struct DayFit {
  double size = kLargestEventSize;
  size_t shown = 0;
};

DayFit fitDay(const std::vector<std::string>& lines, const Area& area, TextMeasure& measure) {
  // Every line takes at least one line of type: a size that cannot hold
  // that many is not measured, nor the lines that cannot be reached, so a
  // crowded day costs what its box shows, not what it holds.
  auto lineHeight = [&](const TextStyle& style) {
    return blockHeight(measure.lines("Ag", style, area.width));
  };
  for (double size = kLargestEventSize; size >= kSmallestEventSize - 1e-9; size -= kSizeStep) {
    if (static_cast<double>(lines.size()) * lineHeight({size}) > area.height) continue;
    const std::string text = joined(lines, 0, lines.size(), "\n");
    if (blockHeight(measure.lines(text, {size}, area.width)) <= area.height) {
      return {size, lines.size()};
    }
  }
  const TextStyle smallest{kSmallestEventSize};
  const double least = std::max(lineHeight(smallest), 1.0);
  const size_t reachable = std::min(lines.size(), static_cast<size_t>(area.height / least) + 1);
  const std::string text = joined(lines, 0, reachable, "\n");
  const std::vector<TextLine> wrapped = measure.lines(text, smallest, area.width);
  const double moreHeight =
      blockHeight(measure.lines(moreBelow(99), {kSmallestEventSize, false, true}, area.width));
  DayFit fit{kSmallestEventSize, 0};
  size_t line = 0;
  size_t end = 0;  // byte offset just past the entry being tested
  for (size_t entry = 0; entry < reachable; ++entry) {
    end += lines[entry].size() + (entry > 0 ? 1 : 0);
    double bottom = 0;
    while (line < wrapped.size() && wrapped[line].start < end) bottom = wrapped[line++].bottom;
    if (bottom + moreHeight > area.height) break;
    fit.shown = entry + 1;
  }
  return fit;
}

// A paragraph of the foot: its lead ("Also on 24 May: ") and its items,
// which may be split between pages at an item boundary.
struct FootParagraph {
  std::string lead;
  std::string continuedLead;
  std::vector<std::string> items;
};

std::string footText(const FootParagraph& p, size_t count) {
  return p.lead + joined(p.items, 0, count, itemSeparator());
}

// How many items of the paragraph end on the lines that lie within `room`.
size_t itemsWithin(const FootParagraph& p, const std::vector<TextLine>& lines, double room) {
  size_t fitting = 0;
  while (fitting < lines.size() && lines[fitting].bottom <= room) ++fitting;
  if (fitting == lines.size()) return p.items.size();
  const size_t cut = lines[fitting].start;
  const size_t separatorLength = itemSeparator().size();
  size_t end = p.lead.size();
  size_t count = 0;
  for (const std::string& item : p.items) {
    end += (count > 0 ? separatorLength : 0) + item.size();
    if (end > cut) break;
    ++count;
  }
  return count;
}

// Places paragraphs from the front of the queue into the area until it is
// full. An area that takes nothing still takes one item when `mustTake` is
// set, so the pages that continue a list always come to an end.
void fillFoot(std::deque<FootParagraph>& queue, const Area& area, bool mustTake, CalendarPage& page,
              TextMeasure& measure) {
  const TextStyle style{kFootSize};
  double y = area.y;
  while (!queue.empty()) {
    FootParagraph& p = queue.front();
    const double room = area.y + area.height - y;
    const std::vector<TextLine> lines =
        measure.lines(footText(p, p.items.size()), style, area.width);
    size_t count = itemsWithin(p, lines, room);
    const bool whole = count == p.items.size() && blockHeight(lines) <= room;
    if (!whole && count == 0) {
      if (!mustTake) return;
      count = 1;
    }
    mustTake = false;
    const std::string text = footText(p, count);
    page.texts.push_back({area.x, y, area.width, style, text});
    y += blockHeight(measure.lines(text, style, area.width)) + kParagraphGap;
    if (count >= p.items.size()) {
      queue.pop_front();
      continue;
    }
    p.items.erase(p.items.begin(), p.items.begin() + static_cast<std::ptrdiff_t>(count));
    p.lead = p.continuedLead;
    return;
  }
}

std::string monthTitle(const MonthContent& content) {
  return monthHeading(content.year, content.month);
}

void addHeader(const std::string& title, const PageSetup& setup, CalendarPage& page) {
  const double width = setup.width - 2 * kMargin;
  page.texts.push_back({kMargin, kMargin, width, {kTitleSize, true}, title});
  page.texts.push_back({kMargin, kMargin + 2, width, {kTreeSize, true}, setup.treeName, true});
  page.texts.push_back({kMargin, kMargin + 15, width, {kKindsSize}, setup.kinds, true});
  if (!setup.key.empty()) {
    page.texts.push_back(
        {kMargin, kMargin + 27, width, {kLargestEventSize, false, true}, setup.key, true});
  }
}

struct Grid {
  std::vector<std::array<GridDay, 7>> weeks;
  Area area;
  double cellWidth = 0, cellHeight = 0;
  Area cell(size_t week, int column) const {
    return {area.x + column * cellWidth, area.y + static_cast<double>(week) * cellHeight, cellWidth,
            cellHeight};
  }
};

double belowWeekdays(const PageSetup& setup) {
  return setup.height - kMargin - (kMargin + kHeaderHeight + kWeekdayRow);
}

// The grid above a foot of `footHeight` points.
Grid makeGrid(const MonthContent& content, const PageSetup& setup, double footHeight) {
  Grid grid;
  grid.weeks = monthWeeks(content.year, content.month, setup.firstWeekday);
  const double top = kMargin + kHeaderHeight + kWeekdayRow;
  const double height = belowWeekdays(setup) - footHeight;
  grid.area = {kMargin, top, setup.width - 2 * kMargin, height};
  grid.cellWidth = grid.area.width / 7;
  grid.cellHeight = height / static_cast<double>(grid.weeks.size());
  return grid;
}

Area eventArea(const Area& cell) {
  return {cell.x + kPad, cell.y + kDayNumberBand + 1, cell.width - 2 * kPad,
          cell.height - kDayNumberBand - 1 - kPad};
}

// The day boxes of the grid; returns what the boxes could not hold.
std::vector<FootParagraph> drawGrid(const Grid& grid, const MonthContent& content,
                                    const PageSetup& setup, CalendarPage& page,
                                    TextMeasure& measure) {
  for (int column = 0; column < 7; ++column) {
    const Area cell = grid.cell(0, column);
    page.texts.push_back({cell.x + kPad,
                          grid.area.y - kWeekdayRow + 2,
                          cell.width - 2 * kPad,
                          {kWeekdaySize, true},
                          capitalised(calendarWeekdayName((setup.firstWeekday + column) % 7))});
  }
  std::vector<FootParagraph> overflow;
  for (size_t week = 0; week < grid.weeks.size(); ++week) {
    for (int column = 0; column < 7; ++column) {
      const GridDay day = grid.weeks[week][column];
      const Area cell = grid.cell(week, column);
      page.boxes.push_back({cell.x, cell.y, cell.width, cell.height, !day.inMonth});
      page.texts.push_back({cell.x + kPad,
                            cell.y + 2,
                            cell.width - 2 * kPad,
                            {kDayNumberSize, true, false, !day.inMonth},
                            std::to_string(day.day)});
      if (!day.inMonth || content.days[day.day].empty()) continue;
      const std::vector<std::string>& lines = content.days[day.day];
      const Area area = eventArea(cell);
      const DayFit fit = fitDay(lines, area, measure);
      const TextStyle style{fit.size};
      const std::string shown = joined(lines, 0, fit.shown, "\n");
      page.texts.push_back({area.x, area.y, area.width, style, shown});
      if (fit.shown == lines.size()) continue;
      const size_t rest = lines.size() - fit.shown;
      page.texts.push_back({area.x,
                            area.y + blockHeight(measure.lines(shown, style, area.width)),
                            area.width,
                            {kSmallestEventSize, false, true},
                            moreBelow(rest)});
      const std::string date = dayAndMonth(content.month, day.day);
      overflow.push_back(
          // TRANSLATORS: the start of a list at the foot of a month's page of
          // the events a day box had no room for; %s is the day ("24 May").
          {filledIn(calendarText("Also on %s: "), {date}),
           // TRANSLATORS: the same list where it goes on, on a page of its own.
           filledIn(calendarText("Also on %s (continued): "), {date}),
           std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(fit.shown),
                                    lines.end())});
    }
  }
  return overflow;
}

// The height of the foot that holds the notes and the lists whole.
double footHeight(const std::vector<std::string>& notes, const std::vector<FootParagraph>& lists,
                  const PageSetup& setup, TextMeasure& measure) {
  const double width = setup.width - 2 * kMargin;
  double height = kFootGap;
  for (const std::string& note : notes) {
    height += blockHeight(measure.lines(note, {kFootSize}, width)) + kParagraphGap;
  }
  for (const FootParagraph& list : lists) {
    height += blockHeight(measure.lines(footText(list, list.items.size()), {kFootSize}, width)) +
              kParagraphGap;
  }
  return height;
}

}  // namespace

std::vector<CalendarPage> layoutMonth(const MonthContent& content, const PageSetup& setup,
                                      TextMeasure& measure) {
  // A foot only when something goes there, as high as its lists need but
  // no more than kFootShare of the page: boxes taller by the room the foot
  // leaves can only hold more, so the lists only get shorter.
  std::vector<CalendarPage> pages(1);
  Grid grid = makeGrid(content, setup, 0);
  std::vector<FootParagraph> overflow = drawGrid(grid, content, setup, pages[0], measure);
  if (!overflow.empty() || !content.notes.empty()) {
    const double most = belowWeekdays(setup) * kFootShare;
    pages[0] = CalendarPage{};
    grid = makeGrid(content, setup, most);
    overflow = drawGrid(grid, content, setup, pages[0], measure);
    const double needed = footHeight(content.notes, overflow, setup, measure);
    if (needed < most) {
      pages[0] = CalendarPage{};
      grid = makeGrid(content, setup, needed);
      overflow = drawGrid(grid, content, setup, pages[0], measure);
    }
  }
  addHeader(monthTitle(content), setup, pages[0]);

  std::deque<FootParagraph> foot;
  for (const std::string& note : content.notes) foot.push_back({note, note, {}});
  foot.insert(foot.end(), overflow.begin(), overflow.end());
  if (foot.empty()) return pages;
  const double width = setup.width - 2 * kMargin;
  const double footTop = grid.area.y + grid.area.height + kFootGap;
  fillFoot(foot, {kMargin, footTop, width, setup.height - kMargin - footTop}, false, pages[0],
           measure);
  while (!foot.empty()) {
    CalendarPage& page = pages.emplace_back();
    // TRANSLATORS: the title of a page that goes on with the foot list of
    // a month; %s is the month's title ("May 2027").
    addHeader(filledIn(calendarText("%s (continued)"), {monthTitle(content)}), setup, page);
    const double top = kMargin + kHeaderHeight;
    fillFoot(foot, {kMargin, top, width, setup.height - kMargin - top}, true, page, measure);
  }
  return pages;
}

}  // namespace kelvor
