/*
 * Tests the calendar from its date arithmetic to its finished pages: the grid of a month, the
 * locale's first weekday and paper, the sorting of events into days and notes, and the layout. The
 * layout tests replace real fonts with a measure of fixed character width, so line counts follow
 * from simple sums. They fill one day with numbered names, lay the month out and then search the
 * text blocks of the pages, to show that each name is placed once and within the limits of size
 * and page.
 */
#include "calendar/calendar_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "calendar/calendar_months.h"
#include "calendar/month_grid.h"
#include "platform/calendar_locale.h"

namespace kelvor {
namespace {

// Every character is half the size wide; lines are 1.2 sizes high; breaks
// at blanks, or inside a word longer than the width.
class FixedWidthMeasure : public TextMeasure {
 public:
  // Each result holds the byte where a line starts and how far down it ends. At size 10 and width
  // 50 a line takes 10 characters, and the first two lines stand at 12 and 24.
  std::vector<TextLine> lines(const std::string& text, const TextStyle& style,
                              double width) override {
    std::vector<TextLine> result;
    if (text.empty()) return result;
    // At least one character goes on a line, so that a width narrower than a character still moves
    // forward and the loop ends.
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width / (style.size / 2)));
    size_t start = 0;
    // The comparison includes the end of the text, so a text that ends in a line break gets one
    // more, empty line.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      size_t lineStart = start;
      do {
        result.push_back({lineStart, static_cast<double>(result.size() + 1) * style.size * 1.2});
        if (end - lineStart <= perLine) break;
        // The search begins one place past a full line, so a blank right behind it also counts as
        // a break. With 5 characters to a line, "hello world" breaks at the blank at 5 and the
        // second line starts at 6. A blank at or before the start of the line is no use, and the
        // word is cut instead.
        size_t cut = text.rfind(' ', lineStart + perLine);
        lineStart = cut != std::string::npos && cut > lineStart ? cut + 1 : lineStart + perLine;
      } while (lineStart < end);
      start = end + 1;
    }
    return result;
  }
};

TEST(MonthGrid, WeekdaysOfKnownDates) {
  struct Case {
    // Weekdays count up from Monday: 2 is Tuesday, 5 Friday and 6 Saturday. The cases take in a
    // leap day of a century year and both ends of the range of years, 1 and 9999.
    int year, month, day, weekday;
  } cases[] = {{1819, 5, 24, kMonday}, {2000, 1, 1, 6},    {2000, 2, 29, 2},
               {2027, 5, 24, kMonday}, {1, 1, 1, kMonday}, {9999, 12, 31, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(weekdayOf(c.year, c.month, c.day), c.weekday)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(MonthGrid, WeeksStartOnTheChosenDay) {
  struct Case {
    int year, month, firstWeekday;
    size_t weeks;
    // The top left cell of the grid, which may belong to the month before. May 2027 from Monday
    // has five days of April in front, and 5 + 31 cells need six weeks.
    GridDay firstCell;
  } cases[] = {
      {2027, 2, kMonday, 4, {1, true}},    // February 2027 starts on a Monday
      {2027, 2, kSunday, 5, {31, false}},  // ... and leaves Sunday 31 January before it
      {2027, 5, kMonday, 6, {26, false}},  // May 2027: Saturday 1st, Monday 31st
      {2027, 5, kSunday, 6, {25, false}},
      {2024, 2, kMonday, 5, {29, false}},  // a leap year: 29 days
  };
  for (const Case& c : cases) {
    const auto weeks = monthWeeks(c.year, c.month, c.firstWeekday);
    ASSERT_EQ(weeks.size(), c.weeks) << c.month << "/" << c.year << " from " << c.firstWeekday;
    EXPECT_EQ(weeks[0][0].day, c.firstCell.day);
    EXPECT_EQ(weeks[0][0].inMonth, c.firstCell.inMonth);
    // Counts on across the weeks, so the days of the month must come in order, without a gap or a
    // repeat, whatever cells of other months surround them.
    int seen = 0;
    for (const auto& week : weeks) {
      for (const GridDay& d : week) {
        if (d.inMonth) {
          EXPECT_EQ(d.day, ++seen);
        }
      }
    }
    EXPECT_EQ(seen, daysInMonth(c.year, c.month));
  }
}

TEST(CalendarLocale, FirstWeekdayFromTheLocaleNumbers) {
  struct Case {
    // A date written as year, month and day in one number; its weekday is the one that
    // firstWeekday counts as 1. As 30 November 1997 was a Sunday, 2 means Monday and 7 Saturday. A
    // number outside 1 to 7 falls back to Monday.
    long week1stDay;
    int firstWeekday;
    int expected;
  } cases[] = {
      {19971130, 1, kSunday},  // en_US
      {19971130, 2, kMonday},  // de_DE, nl_NL, en_GB
      {19971201, 1, kMonday},  // a locale counting from a Monday
      {19971130, 7, 6},        // Saturday
      {0, 2, kMonday},         // nonsense gives Monday
      {19971130, 9, kMonday},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstWeekdayFrom(c.week1stDay, c.firstWeekday), c.expected)
        << c.week1stDay << " " << c.firstWeekday;
  }
  EXPECT_EQ(paperFromMillimetres(216, 279), PaperSize::Letter);
  EXPECT_EQ(paperFromMillimetres(210, 297), PaperSize::A4);
  // Sizes that are not known, given as 0, fall back to A4.
  EXPECT_EQ(paperFromMillimetres(0, 0), PaperSize::A4);
}

EventRecord record(EventType kind, int day, int month, int year, const std::string& name) {
  EventRecord r;
  r.kind = kind;
  r.day = static_cast<int16_t>(day);
  r.month = static_cast<int16_t>(month);
  r.year = static_cast<int16_t>(year);
  r.dateText = std::to_string(day) + " " + std::to_string(month) + " " + std::to_string(year);
  r.name = name;
  r.recordNumber = 7;
  return r;
}

// Gives the couple both as one name and as two people. The expected lines show only "Albert and
// Victoria", which needs the two names apart.
EventRecord couple(int day, int month, int year, const std::string& husband,
                   const std::string& wife) {
  EventRecord r = record(EventType::Marriages, day, month, year, husband + " and " + wife);
  r.people = {{1, true, husband, ""}, {2, true, wife, ""}};
  return r;
}

TEST(CalendarMonths, EachEventOnOneDayOrInOneNote) {
  const std::vector<EventRecord> events = {
      record(EventType::Birthdays, 24, 5, 1819, "Victoria HANOVER"),
      couple(10, 2, 1840, "Albert SAXE-COBURG", "Victoria HANOVER"),
      couple(11, 2, 1840, "Albert SAXE-COBURG", "Unknown"),
      couple(12, 2, 1840, "SMITH", "Mary JONES"),  // a spouse known by the surname alone
      record(EventType::Deaths, 22, 1, 1901, "Victoria HANOVER"),
      record(EventType::Burials, 2, 2, 1901, "Victoria HANOVER"),
      record(EventType::Birthdays, 31, 4, 1850, "Nobody APRIL"),
      record(EventType::Birthdays, 29, 2, 1901, "Nobody LEAP"),  // 1901 has no 29 February
      record(EventType::Birthdays, 29, 2, 2000, "Leap DAY"),
      record(EventType::Birthdays, 5, 5, 2027, "New BORN"),
      record(EventType::Birthdays, 6, 5, 0, "No YEAR"),
  };
  // The year, the first and last month, and where a 29 February goes in a common year.
  const auto months = calendarMonths(events, {2027, 1, 12, Feb29Rule::Feb28});
  ASSERT_EQ(months.size(), 12u);
  using Lines = std::vector<std::string>;
  // Months are indexed from the first one asked for, days by their own number, so this is 24 May.
  // The number in brackets is the years gone by: 2027 - 1819 = 208.
  EXPECT_EQ(months[4].days[24], Lines{"Victoria HANOVER (208)"});
  EXPECT_EQ(months[1].days[10], Lines{"Albert and Victoria (187)"});
  EXPECT_EQ(months[1].days[11], Lines{"Albert and Unknown (187)"});
  EXPECT_EQ(months[1].days[12], Lines{"SMITH and Mary (187)"});
  EXPECT_EQ(months[0].days[22], Lines{"Victoria HANOVER \u2020\u00a01901"});
  EXPECT_EQ(months[1].days[2], Lines{"Victoria HANOVER bur.\u00a01901"});
  // 2027 has no 29 February, so the rule moves the day to the 28th and the line names the true
  // date.
  EXPECT_EQ(months[1].days[28], Lines{"Leap DAY (27) (29 February)"});
  // No number is shown for an event of the calendar's own year, nor for one whose year is 0.
  EXPECT_EQ(months[4].days[5], Lines{"New BORN"});
  EXPECT_EQ(months[4].days[6], Lines{"No YEAR"});
  // An event on 31 April must not slip to a day nearby; it is told in a note of its month instead.
  EXPECT_TRUE(months[3].days[30].empty());
  ASSERT_EQ(months[3].notes.size(), 1u);
  EXPECT_NE(months[3].notes[0].find("Nobody APRIL"), std::string::npos);
  ASSERT_EQ(months[1].notes.size(), 1u);
  EXPECT_NE(months[1].notes[0].find("Nobody LEAP"), std::string::npos);
  EXPECT_EQ(allNotes(months).size(), 2u);

  const auto march = calendarMonths(events, {2027, 2, 3, Feb29Rule::Mar1});
  // Only February and March were asked for, so index 0 is February here. The other rule leaves the
  // 28th empty and moves the birthday to 1 March.
  ASSERT_EQ(march.size(), 2u);
  EXPECT_TRUE(march[0].days[28].empty());
  EXPECT_EQ(march[1].days[1], Lines{"Leap DAY (27) (29 February)"});
  const auto leapYear = calendarMonths(events, {2028, 2, 2, Feb29Rule::Feb28});
  // In a leap year the day exists, so the line stands on the 29th without the remark on its date.
  EXPECT_EQ(leapYear[0].days[29], Lines{"Leap DAY (28)"});
  // Notes belong to their month: the bad dates of February and April do not show up in a calendar
  // from June to August.
  EXPECT_TRUE(calendarMonths(events, {2027, 6, 8, Feb29Rule::Feb28})[0].notes.empty());
}

// Every text block of the pages, with the page it is on.
std::multimap<std::string, size_t> placedTexts(const std::vector<CalendarPage>& pages) {
  std::multimap<std::string, size_t> placed;
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const TextBlock& block : pages[p].texts) placed.emplace(block.text, p);
  }
  return placed;
}

size_t occurrences(const std::vector<CalendarPage>& pages, const std::string& name) {
  size_t count = 0;
  for (const CalendarPage& page : pages) {
    for (const TextBlock& block : page.texts) {
      for (size_t at = block.text.find(name); at != std::string::npos;
           at = block.text.find(name, at + 1)) {
        const size_t end = at + name.size();
        // A name counts only if its block ends there or a line break or semicolon follows, so a
        // name run together with other text is not taken for a placed one.
        if (end == block.text.size() || block.text[end] == '\n' || block.text[end] == ';') ++count;
      }
    }
  }
  return count;
}

MonthContent crowdedMay(int count) {
  MonthContent may;
  may.year = 2027;
  may.month = 5;
  // The number makes each name different, so a lost or doubled one can be told from the rest.
  for (int i = 1; i <= count; ++i) may.days[24].push_back("Person" + std::to_string(i) + " CROWD");
  return may;
}

TEST(CalendarLayout, AQuietMonthIsOnePageWithEveryDayBox) {
  FixedWidthMeasure measure;
  MonthContent may = crowdedMay(2);
  const auto pages = layoutMonth(may, PageSetup{}, measure).value();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].boxes.size(), 42u);  // six weeks of May 2027
  EXPECT_EQ(occurrences(pages, "Person1 CROWD"), 1u);
  EXPECT_EQ(placedTexts(pages).count("May 2027"), 1u);
}

TEST(CalendarLayout, ACrowdedDayShrinksThenOverflowsToTheFoot) {
  const PageSetup setup;
  // From a crowd that stays on one page to one that needs several, so that shrinking, the list at
  // the foot and further pages all come into play.
  for (int count : {6, 12, 60, 400, 3000}) {
    FixedWidthMeasure measure;
    const MonthContent may = crowdedMay(count);
    const auto pages = layoutMonth(may, setup, measure).value();
    for (int i = 1; i <= count; ++i) {
      // Exactly one, because a name may be lost when the box overflows, or be placed both in the
      // box and at the foot.
      ASSERT_EQ(occurrences(pages, "Person" + std::to_string(i) + " CROWD"), 1u)
          << "person " << i << " of " << count;
    }
    for (const CalendarPage& page : pages) {
      for (const TextBlock& block : page.texts) {
        EXPECT_GE(block.style.size, kSmallestEventSize) << block.text;
        EXPECT_LE(block.y, setup.height) << block.text;
      }
    }
    const auto placed = placedTexts(pages);
    if (count >= 60) {
      // Only the crowd of 3000 must take more than one page; for 60 and 400 the test asks for no
      // more than one.
      EXPECT_GT(pages.size(), count >= 3000 ? 1u : 0u) << count;
      bool foot = false;
      // rfind with position 0 looks only at the start of the text, so it tests for the lead of a
      // foot list.
      for (const auto& [text, page] : placed) foot |= text.rfind("Also on 24 May: ", 0) == 0;
      EXPECT_TRUE(foot) << count;
    }
    if (count <= 6) {
      EXPECT_EQ(pages.size(), 1u);
    }
  }
}

// How often each event line stands in the pages: a day box holds lines
// apart, a foot list the items after its lead, "; " between them.
std::map<std::string, int> placedLines(const std::vector<CalendarPage>& pages) {
  std::map<std::string, int> placed;
  for (const CalendarPage& page : pages) {
    for (const TextBlock& block : page.texts) {
      std::string_view text = block.text;
      const bool list = text.rfind("Also on ", 0) == 0;
      // Drops the lead with its colon and blank: "Also on 24 May: A; B" leaves "A; B", which is
      // then split into A and B.
      if (list) text.remove_prefix(text.find(": ") + 2);
      const std::string_view separator = list ? "; " : "\n";
      // The last item has no separator behind it; substr then takes all that is left and the text
      // is emptied, which ends the loop.
      for (size_t end = text.find(separator); !text.empty(); end = text.find(separator)) {
        ++placed[std::string(text.substr(0, end))];
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + separator.size());
      }
    }
  }
  return placed;
}

// Counts the bytes it is given to measure.
class CountingMeasure : public FixedWidthMeasure {
 public:
  std::vector<TextLine> lines(const std::string& text, const TextStyle& style,
                              double width) override {
    measured += text.size();
    return FixedWidthMeasure::lines(text, style, width);
  }
  size_t measured = 0;
};

TEST(CalendarLayout, AnyCrowdOfADayIsPlacedOnceInWorkLinearInItsText) {
  // The second crowd is ten times the first but is held to the same factor of its bytes, so work
  // that grows faster than the text fails there.
  for (int count : {3000, 30000}) {
    CountingMeasure measure;
    const MonthContent may = crowdedMay(count);
    const auto pages = layoutMonth(may, PageSetup{}, measure);
    ASSERT_TRUE(pages.isOk()) << pages.status().message();
    const std::map<std::string, int> placed = placedLines(pages.value());
    size_t bytes = 0;
    for (const std::string& line : may.days[24]) {
      bytes += line.size();
      // A missing line is looked up with count first, because at() would throw instead of failing
      // with the line's name.
      ASSERT_EQ(placed.count(line) ? placed.at(line) : 0, 1) << line << " of " << count;
    }
    // Each page's share of the list is measured a few times, the whole
    // list never.
    EXPECT_LT(measure.measured, 4 * bytes) << count;
  }
}

TEST(CalendarLayout, ABoxWithRoomSetsLargerType) {
  struct Case {
    int events;
    double smallest, largest;  // the sizes of the day's lines
  } cases[] = {{1, kLargestEventSize, kLargestEventSize},
               {5, kLargestEventSize, kLargestEventSize},
               {6, 7.5, kLargestEventSize - 0.5},  // shrinks a little
               {60, kSmallestEventSize, kSmallestEventSize}};
  EXPECT_GE(kLargestEventSize, 9.5);
  for (const Case& c : cases) {
    FixedWidthMeasure measure;
    const auto pages = layoutMonth(crowdedMay(c.events), PageSetup{}, measure).value();
    int lines = 0;
    for (const TextBlock& block : pages[0].texts) {
      // Leaves out the header, the day numbers and the lists at the foot, so that only the lines
      // in the box are held to the sizes.
      if (block.text.find(" CROWD") == std::string::npos || block.text.rfind("Also", 0) == 0) {
        continue;
      }
      ++lines;
      EXPECT_GE(block.style.size, c.smallest) << c.events << ": " << block.text;
      EXPECT_LE(block.style.size, c.largest) << c.events << ": " << block.text;
    }
    // Without this the test would pass if no line had been found at all.
    EXPECT_GT(lines, 0) << c.events;
  }
}

TEST(CalendarLayout, TextsThatCannotBePlacedFailInWords) {
  // On a page of 300 by 200 points, 4000 characters are 17 lines at the
  // foot, more than its 104 points below the header hold.
  const std::string tooTall = std::string(3990, 'x') + " SMITH 40";
  // One character past the longest text allowed, so it is refused for its length, whatever the
  // room on the page.
  const std::string tooLong(kLongestText + 1, 'y');
  struct Case {
    std::string line, note, words;
  } cases[] = {{tooTall, "", "an event of 24 May is too long for a page of the calendar"},
               {tooLong, "", "an event of 24 May is too long for a page of the calendar"},
               {"", tooTall, "a note of May 2027 is too long for a page of the calendar"},
               {"", tooLong, "a note of May 2027 is too long for a page of the calendar"}};
  for (const Case& c : cases) {
    FixedWidthMeasure measure;
    // The day is crowded already, so the long text meets a layout that also has other lines to
    // place.
    MonthContent may = crowdedMay(40);
    if (!c.line.empty()) may.days[24].push_back(c.line);
    if (!c.note.empty()) may.notes.push_back(c.note);
    PageSetup setup;
    setup.width = 300;
    setup.height = 200;
    const auto pages = layoutMonth(may, setup, measure);
    // The failure comes back as a status, so value() is not called here. The message names the day
    // for an event but only the month for a note.
    EXPECT_EQ(pages.status().code(), Status::Code::InvalidArgument) << c.words;
    EXPECT_EQ(pages.status().message(), c.words);
  }
}

TEST(CalendarLayout, NotesGoToTheFoot) {
  FixedWidthMeasure measure;
  MonthContent april;
  april.year = 2027;
  april.month = 4;
  // The month has no events at all, so the note alone must bring about the text at the foot,
  // placed once and in full.
  april.notes.push_back("Left out, no such date: 31 April 1850, Nobody APRIL 177");
  const auto pages = layoutMonth(april, PageSetup{}, measure).value();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(placedTexts(pages).count(april.notes[0]), 1u);
}

}  // namespace
}  // namespace kelvor
