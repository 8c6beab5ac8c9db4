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
// The separator of a foot list in the calendar language.
std::string itemSeparator() {
  // TRANSLATORS: between the events of a list at the foot of a month's page.
  return calendarText("; ");
}
// The most bytes of a foot list measured at once (with one line or note of
// up to kLongestText more): a line of type this long is still narrower than
// the widest a line can be measured (2^31 Pango units, some 2 million
// points), and longer than the page holds, whatever the glyphs.
constexpr size_t kProbeBudget = 65536;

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

double lineHeight(const TextStyle& style, double width, TextMeasure& measure) {
  return blockHeight(measure.lines("Ag", style, width));
}

// An event line is a paragraph of its own, set and drawn alone: the lines
// of a box stack as they would in one block, and each is measured once
// per size, however often the grid is laid out. An empty line still takes
// a line of type.
double entryHeight(const std::string& line, const TextStyle& style, double width,
                   TextMeasure& measure) {
  if (line.empty()) return lineHeight(style, width, measure);
  return blockHeight(measure.lines(line, style, width));
}

// The size a day's lines are set in and the lines its box shows (the
// first tops.size() of them): all of them at the largest size that fits,
// otherwise as many as fit at the smallest size with room for the "more"
// line under them.
struct DayFit {
  double size = kLargestEventSize;
  std::vector<double> tops;  // of the lines shown, from the top of the area
  double bottom = 0;         // of the last line shown
};

DayFit fitDay(const std::vector<std::string>& lines, const Area& area, TextMeasure& measure) {
  // Every line takes at least one line of type: a size that cannot hold
  // that many is not measured, nor the lines that cannot be reached, so a
  // crowded day costs what its box shows, not what it holds.
  for (double size = kLargestEventSize; size >= kSmallestEventSize - 1e-9; size -= kSizeStep) {
    const TextStyle style{size};
    if (static_cast<double>(lines.size()) * lineHeight(style, area.width, measure) > area.height) {
      continue;
    }
    DayFit fit{size, {}, 0};
    for (const std::string& line : lines) {
      fit.tops.push_back(fit.bottom);
      fit.bottom += entryHeight(line, style, area.width, measure);
      if (fit.bottom > area.height) break;
    }
    if (fit.bottom <= area.height) return fit;
  }
  const TextStyle smallest{kSmallestEventSize};
  const double moreHeight =
      blockHeight(measure.lines(moreBelow(99), {kSmallestEventSize, false, true}, area.width));
  DayFit fit{kSmallestEventSize, {}, 0};
  for (const std::string& line : lines) {
    const double height = entryHeight(line, smallest, area.width, measure);
    if (fit.bottom + height + moreHeight > area.height) break;
    fit.tops.push_back(fit.bottom);
    fit.bottom += height;
  }
  return fit;
}

// A paragraph of the foot: its lead ("Also on 24 May: ") and its items,
// which may be split between pages at an item boundary; `what` names it
// for the user when it cannot be placed.
struct FootParagraph {
  std::string lead;
  std::string continuedLead;
  std::vector<std::string> items;
  std::string what;
  std::string separator;  // between the items, in the calendar language
  size_t next = 0;        // the first item not yet placed
  size_t left() const { return items.size() - next; }
};

// The lead and the next `count` items.
std::string footText(const FootParagraph& p, size_t count) {
  return p.lead + joined(p.items, p.next, p.next + count, p.separator);
}

// The lines of the lead and the paragraph's next `count` items.
struct FootProbe {
  size_t count = 0;
  std::vector<TextLine> lines;
};

// A little more text than `room` holds in type of ordinary width: about
// half the size wide a character, lines 1.1 sizes high.
size_t bytesToFill(double room, double width) {
  const double lines = std::max(room, 0.0) / (1.1 * kFootSize) + 1;
  return static_cast<size_t>(lines * (width / (0.5 * kFootSize) + 1));
}

// REQUIRES: count < p.left(). The items to measure after `count` items
// of `bytes`: as many more as reach `target` bytes or the budget, at least
// one.
size_t extendedCount(const FootParagraph& p, size_t count, size_t bytes, size_t target) {
  do {
    bytes += (count > 0 ? p.separator.size() : 0) + p.items[p.next + count].size();
    ++count;
  } while (count < p.left() && bytes < target && bytes < kProbeBudget);
  return count;
}

// Enough of the paragraph's next items to overfill `room` when the
// paragraph does, measured: what one page can take, never the whole of a
// long list. Greedy wrapping sets the lines within the room alike whatever
// follows them, so these lines are those of the whole paragraph.
FootProbe probeFoot(const FootParagraph& p, double room, double width, TextMeasure& measure) {
  const TextStyle style{kFootSize};
  FootProbe probe;
  size_t bytes = p.lead.size();
  size_t target = bytes + bytesToFill(room, width);
  if (p.left() > 0) probe.count = extendedCount(p, 0, bytes, target);
  for (;;) {
    const std::string text = footText(p, probe.count);
    bytes = text.size();
    // The whole of what is left is likely drawn as it is; a part is not.
    probe.lines = probe.count == p.left() ? measure.lines(text, style, width)
                                          : measure.probe(text, style, width);
    const double height = blockHeight(probe.lines);
    if (probe.count == p.left() || height > room || bytes >= kProbeBudget) return probe;
    target = std::max(2 * bytes, height > 0 ? static_cast<size_t>(bytes * 1.1 * room / height) : 0);
    probe.count = extendedCount(p, probe.count, bytes, target);
  }
}

// How many of the probed items end on the lines that lie within `room`.
size_t itemsWithin(const FootParagraph& p, const FootProbe& probe, double room) {
  const std::vector<TextLine>& lines = probe.lines;
  size_t fitting = 0;
  while (fitting < lines.size() && lines[fitting].bottom <= room) ++fitting;
  if (fitting == lines.size()) return probe.count;
  const size_t cut = lines[fitting].start;
  const size_t separatorLength = p.separator.size();
  size_t end = p.lead.size();
  size_t count = 0;
  while (count < probe.count) {
    end += (count > 0 ? separatorLength : 0) + p.items[p.next + count].size();
    if (end > cut) break;
    ++count;
  }
  return count;
}

// The height of the probed text's first `bytes` bytes, which wrap as the
// whole did: the bottom of the last line they reach.
double prefixHeight(const FootProbe& probe, size_t bytes) {
  double bottom = 0;
  for (const TextLine& line : probe.lines) {
    if (line.start >= bytes) break;
    bottom = line.bottom;
  }
  return bottom;
}

// Places paragraphs from the front of the queue into the area until it is
// full. An area that takes nothing is a whole page when `mustTake` is set:
// no page holds the paragraph's next item (or the note), which fails in
// words rather than being cut off.
Status fillFoot(std::deque<FootParagraph>& queue, const Area& area, bool mustTake,
                CalendarPage& page, TextMeasure& measure) {
  const TextStyle style{kFootSize};
  double y = area.y;
  while (!queue.empty()) {
    FootParagraph& p = queue.front();
    const double room = area.y + area.height - y;
    const FootProbe probe = probeFoot(p, room, area.width, measure);
    const size_t count = itemsWithin(p, probe, room);
    const bool whole = count == p.left() && blockHeight(probe.lines) <= room;
    if (!whole && count == 0) {
      if (!mustTake) return Status::ok();
      return Status::invalidArgument(p.what + " is too long for a page of the calendar");
    }
    mustTake = false;
    const std::string text = footText(p, count);
    page.texts.push_back({area.x, y, area.width, style, text});
    y += prefixHeight(probe, text.size()) + kParagraphGap;
    if (count >= p.left()) {
      queue.pop_front();
      continue;
    }
    p.next += count;
    p.lead = p.continuedLead;
    return Status::ok();
  }
  return Status::ok();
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
      const size_t shown = fit.tops.size();
      for (size_t i = 0; i < shown; ++i) {
        page.texts.push_back({area.x, area.y + fit.tops[i], area.width, style, lines[i]});
      }
      if (shown == lines.size()) continue;
      const size_t rest = lines.size() - shown;
      page.texts.push_back({area.x,
                            area.y + fit.bottom,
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
           std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(shown),
                                    lines.end()),
           "an event of " + date, itemSeparator()});
    }
  }
  return overflow;
}

// The height of the foot that holds the notes and the lists whole, or a
// height over `most` when that is more than they leave room for: past it
// nothing is measured.
double footHeight(const std::vector<std::string>& notes, const std::vector<FootParagraph>& lists,
                  const PageSetup& setup, double most, TextMeasure& measure) {
  const double width = setup.width - 2 * kMargin;
  double height = kFootGap;
  for (const std::string& note : notes) {
    if (height > most) return height;
    height += blockHeight(measure.lines(note, {kFootSize}, width)) + kParagraphGap;
  }
  for (const FootParagraph& list : lists) {
    if (height > most) return height;
    height += blockHeight(probeFoot(list, most - height, width, measure).lines) + kParagraphGap;
  }
  return height;
}

// A text longer than kLongestText is not measured: it fails the layout.
Status checkLengths(const MonthContent& content) {
  for (int day = 1; day <= 31; ++day) {
    for (const std::string& line : content.days[day]) {
      if (line.size() > kLongestText) {
        return Status::invalidArgument("an event of " + dayAndMonth(content.month, day) +
                                       " is too long for a page of the calendar");
      }
    }
  }
  for (const std::string& note : content.notes) {
    if (note.size() > kLongestText) {
      return Status::invalidArgument("a note of " + monthTitle(content) +
                                     " is too long for a page of the calendar");
    }
  }
  return Status::ok();
}

}  // namespace

StatusOr<std::vector<CalendarPage>> layoutMonth(const MonthContent& content, const PageSetup& setup,
                                                TextMeasure& measure) {
  if (Status lengths = checkLengths(content); !lengths) return lengths;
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
    const double needed = footHeight(content.notes, overflow, setup, most, measure);
    if (needed < most) {
      pages[0] = CalendarPage{};
      grid = makeGrid(content, setup, needed);
      overflow = drawGrid(grid, content, setup, pages[0], measure);
    }
  }
  addHeader(monthTitle(content), setup, pages[0]);

  std::deque<FootParagraph> foot;
  for (const std::string& note : content.notes) {
    foot.push_back({note, note, {}, "a note of " + monthTitle(content), itemSeparator()});
  }
  foot.insert(foot.end(), overflow.begin(), overflow.end());
  if (foot.empty()) return pages;
  const double width = setup.width - 2 * kMargin;
  const double footTop = grid.area.y + grid.area.height + kFootGap;
  Status placed = fillFoot(foot, {kMargin, footTop, width, setup.height - kMargin - footTop}, false,
                           pages[0], measure);
  while (placed && !foot.empty()) {
    CalendarPage& page = pages.emplace_back();
    // TRANSLATORS: the title of a page that goes on with the foot list of
    // a month; %s is the month's title ("May 2027").
    addHeader(filledIn(calendarText("%s (continued)"), {monthTitle(content)}), setup, page);
    const double top = kMargin + kHeaderHeight;
    placed =
        fillFoot(foot, {kMargin, top, width, setup.height - kMargin - top}, true, page, measure);
  }
  if (!placed) return placed;
  return pages;
}

}  // namespace kelvor
