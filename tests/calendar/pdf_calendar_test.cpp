/*
 * Builds calendars of 2027 with many birthdays on 24 May, writes them as PDF into memory and
 * checks what a reader of the file would find. Events go through calendarMonths into the months of
 * a PdfCalendar, and writePdfCalendar turns that into bytes. Tests of dates and failures look at
 * the bytes or the status directly. Tests of pages, fonts and names save the bytes in a temporary
 * directory and read them back with the poppler tools, so that directory has to live until the
 * tool has run.
 */
#include "calendar/pdf_calendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "calendar/calendar_months.h"
#include "calendar/month_grid.h"
#include "support/poppler.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

using testing::PdfPage;
using testing::PdfWord;

// Gives count + 1 people, all born on 24 May: Victoria and then Crowd1 up to Crowd<count>. The
// numbered first names let a test look for each person as a single word.
PdfCalendar crowdedCalendar(int count, PaperSize paper = PaperSize::A4) {
  auto birth = [](int year, const std::string& name) {
    EventRecord r;
    r.day = 24;
    r.month = 5;
    r.year = static_cast<int16_t>(year);
    r.name = name;
    return r;
  };
  std::vector<EventRecord> events{birth(1819, "Victoria HANOVER")};
  for (int i = 1; i <= count; ++i) {
    events.push_back(birth(1900 + i, "Crowd" + std::to_string(i) + " PERSON"));
  }
  PdfCalendar calendar;
  calendar.setup = pageSetupFor(paper);
  calendar.setup.firstWeekday = kMonday;
  calendar.setup.treeName = "crowd";
  calendar.setup.kinds = "All birthdays";
  // The selection runs from month 1 to month 12, so months[4] is May and, as long as no month
  // overflows, page 4 is too.
  calendar.months = calendarMonths(events, {2027, 1, 12, Feb29Rule::Feb28});
  calendar.title = "Family calendar 2027";
  // Without a given time the date falls back to 1 January 2000, which keeps the bytes independent
  // of the clock.
  calendar.creationDate = creationDateFrom(nullptr);
  return calendar;
}

std::string writtenPdf(const PdfCalendar& calendar) {
  MemorySink sink;
  const Status status = writePdfCalendar(calendar, sink);
  EXPECT_TRUE(status.isOk()) << status.message();
  return sink.bytes();
}

// The unnamed stream is closed at the end of its statement, so the file is complete when the path
// is returned. Binary mode keeps the bytes unchanged. The file name is the same on each call, so a
// test has to read one PDF before it saves the next.
std::string saved(const testing::TempDir& dir, const std::string& bytes) {
  const std::string path = dir.file("calendar.pdf");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(PdfCalendar, ReproducibleBytes) {
  const PdfCalendar calendar = crowdedCalendar(60);
  const std::string first = writtenPdf(calendar);
  EXPECT_EQ(first.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(first, writtenPdf(calendar));
  // cairo 1.16 writes the date without the "D:" that later versions put first.
  EXPECT_NE(first.find("20000101000000Z)"), std::string::npos);

  PdfCalendar dated = calendar;
  // The text holds seconds since 1970. Text that is not a number, or is empty, gives the fallback
  // date instead, as the last two checks show.
  dated.creationDate = creationDateFrom("1798588800");  // 2026-12-30
  EXPECT_EQ(dated.creationDate, "2026-12-30T00:00:00Z");
  EXPECT_NE(writtenPdf(dated).find("20261230000000Z)"), std::string::npos);
  EXPECT_EQ(creationDateFrom("soon"), "2000-01-01T00:00:00Z");
  EXPECT_EQ(creationDateFrom(""), "2000-01-01T00:00:00Z");
}

TEST(PdfCalendar, PagesPaperAndEmbeddedFonts) {
  testing::TempDir dir;
  for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
    const std::string path = saved(dir, writtenPdf(crowdedCalendar(60, paper)));
    const std::string info = testing::commandOutput("pdfinfo '" + path + "'");
    // One page for each month, even though May has 61 names: what its box cannot hold still fits
    // at the foot of the same page.
    EXPECT_NE(info.find("Pages:           12\n"), std::string::npos) << info;
    const char* size = paper == PaperSize::A4 ? "Page size:       841.89 x 595.28 pts (A4)\n"
                                              : "Page size:       792 x 612 pts (letter)\n";
    EXPECT_NE(info.find(size), std::string::npos) << info;
    const std::string fonts = testing::commandOutput("pdffonts '" + path + "'");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // Every font line after the two heading lines says "emb yes".
    size_t line = fonts.find('\n', fonts.find('\n') + 1);
    int fontCount = 0;
    // `line` stands on the line break before the next row. The loop ends when that break is the
    // last character, or when a row without a break has taken the rest of the text.
    while (line != std::string::npos && line + 1 < fonts.size()) {
      const size_t end = fonts.find('\n', line + 1);
      const std::string row = fonts.substr(line + 1, end - line - 1);
      EXPECT_NE(row.find(" yes "), std::string::npos) << row;
      ++fontCount;
      line = end;
    }
    EXPECT_GE(fontCount, 2);  // regular and bold
  }
}

TEST(PdfCalendar, CrowdedDayNamesInsideTheirBoxOrAtTheFoot) {
  testing::TempDir dir;
  const int count = 60;
  const auto pages = testing::pdfWords(saved(dir, writtenPdf(crowdedCalendar(count))));
  ASSERT_EQ(pages.size(), 12u);
  const PdfPage& may = pages[4];
  const std::optional<testing::DayBox> found = testing::dayBox(may, 24);
  ASSERT_TRUE(found);
  const testing::DayBox box = *found;
  int inBox = 0, atFoot = 0;
  for (int i = 0; i <= count; ++i) {
    const std::string first = i == 0 ? "Victoria" : "Crowd" + std::to_string(i);
    int found = 0;
    for (const PdfPage& page : pages) {
      for (const PdfWord& w : page.words) {
        // Names in a list may carry a semicolon. The whole word is compared, so Crowd1 is not
        // found in Crowd10.
        if (w.text != first && w.text != first + ";") continue;
        ++found;
        ASSERT_EQ(&page, &may) << first << " is not on the page of May";
        if (box.holds(w)) {
          ++inBox;
        } else {
          // The y values grow downwards, so a word below the box has the larger one.
          EXPECT_GT(w.yMin, box.bottom) << first << " neither in its box nor at the foot";
          ++atFoot;
        }
      }
    }
    EXPECT_EQ(found, 1) << first;
  }
  EXPECT_GE(inBox, 4);
  EXPECT_GT(atFoot, 0);
  EXPECT_NE(may.text().find("Also on 24 May:"), std::string::npos);
  EXPECT_NE(may.text().find("more below"), std::string::npos);
  // The number is the age reached in the calendar's year: 2027 - 1819 = 208.
  EXPECT_NE(may.text().find("Victoria HANOVER (208)"), std::string::npos);
}

TEST(PdfCalendar, AVeryCrowdedDayContinuesOnAPageOfItsOwn) {
  testing::TempDir dir;
  const int count = 1500;
  const auto pages = testing::pdfWords(saved(dir, writtenPdf(crowdedCalendar(count))));
  ASSERT_GT(pages.size(), 12u);
  // The continuation follows May directly, so index 5 is a second page of May and June moves back.
  EXPECT_NE(pages[5].text().find("May 2027 (continued)"), std::string::npos);
  EXPECT_NE(pages[5].text().find("Also on 24 May (continued):"), std::string::npos);
  std::map<std::string, int> seen;
  for (const PdfPage& page : pages) {
    for (const PdfWord& w : page.words) {
      // The name is cut at its semicolon; without one, find gives npos and the whole word is kept.
      // Together with the two checks below, this shows that no person is lost or printed twice.
      if (w.text.rfind("Crowd", 0) == 0) ++seen[w.text.substr(0, w.text.find(";"))];
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(count));
  for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
}

// `count` people born on 24 May, each known by a last name of their own,
// an X and five capitals ("XAAAAB").
PdfCalendar oneDayCalendar(int count, bool variedNames) {
  static const char* const kSyllables[] = {"al",  "ber", "cor", "dun", "el",  "fen",
                                           "gar", "hol", "is",  "jes", "kel", "lor"};
  // The fixed seed yields the same names on each run. The arithmetic is unsigned and may wrap.
  uint32_t seed = 24052027;
  // Returns between one and `most` syllables. The upper bits of the seed are used because the low
  // bits of such a generator repeat after a short cycle.
  auto syllables = [&](int most) {
    std::string text;
    for (int i = 0, n = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % most;
         i < n; ++i) {
      text += kSyllables[((seed = seed * 1103515245u + 12345u) >> 16) % 12];
    }
    return text;
  };
  std::vector<EventRecord> events;
  for (int i = 0; i < count; ++i) {
    std::string mark = "X";
    // Writes i in base 26 with the lowest digit first: 0 gives XAAAAA, 1 gives XBAAAA, 26 gives
    // XABAAA. Five digits tell almost 11.9 million people apart.
    for (int n = i, digit = 0; digit < 5; ++digit, n /= 26) mark += static_cast<char>('A' + n % 26);
    std::string given = "Wwwwwwwwwwwwwwwww", surname = "MMMMMMMMMMMMMMMMM";
    if (variedNames) {
      given = syllables(4);
      given[0] = 'W';
      surname = syllables(3);
      // No syllable contains an x, so a surname in capitals cannot be mistaken for a mark.
      for (char& c : surname) c = static_cast<char>(c - 'a' + 'A');
    }
    EventRecord r;
    r.day = 24;
    r.month = 5;
    r.year = static_cast<int16_t>(1800 + i % 200);
    r.name = given + " " + surname + " " + mark;
    events.push_back(r);
  }
  // Only the page setup, title and date are taken from here; the months are replaced by May alone.
  PdfCalendar calendar = crowdedCalendar(0);
  calendar.months = calendarMonths(events, {2027, 5, 5, Feb29Rule::Feb28});
  return calendar;
}

// A list longer than a line of type can be measured (past some 10100 of
// these names) is measured a page at a time: none is cut off.
TEST(PdfCalendar, EveryEventOfAVeryCrowdedDayStandsInTheFileOnce) {
  struct Case {
    int count;
    bool variedNames;
  } cases[] = {{10300, false}, {30000, true}};
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = saved(dir, writtenPdf(oneDayCalendar(c.count, c.variedNames)));
    const std::string text = testing::commandOutput("pdftotext '" + path + "' -");
    std::map<std::string, int> seen;
    // The word boundaries demand exactly an X and five capitals, so a mark torn apart by a line
    // break would be missing from the count.
    static const std::regex kMark(R"(\bX[A-Z]{5}\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kMark);
         it != std::sregex_iterator(); ++it) {
      ++seen[it->str()];
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.count)) << c.count;
    for (const auto& [mark, times] : seen) ASSERT_EQ(times, 1) << mark << " of " << c.count;
    EXPECT_NE(text.find("May 2027 (continued)"), std::string::npos);
  }
}

// Nothing is written when a text cannot be placed.
TEST(PdfCalendar, ATextTooLongForAPageFailsBeforeAByteIsWritten) {
  PdfCalendar calendar = crowdedCalendar(3);
  // One character over the limit, added after the months were built. Months count from 0 and days
  // are indexed by their number, so this is 24 May, the day the message has to name.
  calendar.months[4].days[24].push_back(std::string(kLongestText + 1, 'W'));
  MemorySink sink;
  const Status status = writePdfCalendar(calendar, sink);
  EXPECT_EQ(status.code(), Status::Code::InvalidArgument);
  EXPECT_EQ(status.message(), "an event of 24 May is too long for a page of the calendar");
  // An empty sink means the text was refused before any output began, not while the pages were
  // being written.
  EXPECT_TRUE(sink.bytes().empty());
}

TEST(PdfCalendar, AFailingSinkIsToldInWords) {
  MemorySink sink(1000);
  const Status status = writePdfCalendar(crowdedCalendar(3), sink);
  EXPECT_EQ(status.code(), Status::Code::IOError);
  EXPECT_FALSE(status.message().empty());
}

}  // namespace
}  // namespace kelvor
