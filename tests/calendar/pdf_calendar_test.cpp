#include "calendar/pdf_calendar.h"

#include <gtest/gtest.h>

#include <fstream>

#include "calendar/calendar_months.h"
#include "calendar/month_grid.h"
#include "support/poppler.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

using testing::PdfPage;
using testing::PdfWord;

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
  calendar.months = calendarMonths(events, {2027, 1, 12, Feb29Rule::Feb28});
  calendar.title = "Family calendar 2027";
  calendar.creationDate = creationDateFrom(nullptr);
  return calendar;
}

std::string writtenPdf(const PdfCalendar& calendar) {
  MemorySink sink;
  const Status status = writePdfCalendar(calendar, sink);
  EXPECT_TRUE(status.isOk()) << status.message();
  return sink.bytes();
}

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
    EXPECT_NE(info.find("Pages:           12\n"), std::string::npos) << info;
    const char* size = paper == PaperSize::A4 ? "Page size:       841.89 x 595.28 pts (A4)\n"
                                              : "Page size:       792 x 612 pts (letter)\n";
    EXPECT_NE(info.find(size), std::string::npos) << info;
    const std::string fonts = testing::commandOutput("pdffonts '" + path + "'");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // Every font line after the two heading lines says "emb yes".
    size_t line = fonts.find('\n', fonts.find('\n') + 1);
    int fontCount = 0;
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
        if (w.text != first && w.text != first + ";") continue;
        ++found;
        ASSERT_EQ(&page, &may) << first << " is not on the page of May";
        if (box.holds(w)) {
          ++inBox;
        } else {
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
  EXPECT_NE(may.text().find("Victoria HANOVER (208)"), std::string::npos);
}

TEST(PdfCalendar, AVeryCrowdedDayContinuesOnAPageOfItsOwn) {
  testing::TempDir dir;
  const int count = 1500;
  const auto pages = testing::pdfWords(saved(dir, writtenPdf(crowdedCalendar(count))));
  ASSERT_GT(pages.size(), 12u);
  EXPECT_NE(pages[5].text().find("May 2027 (continued)"), std::string::npos);
  EXPECT_NE(pages[5].text().find("Also on 24 May (continued):"), std::string::npos);
  std::map<std::string, int> seen;
  for (const PdfPage& page : pages) {
    for (const PdfWord& w : page.words) {
      if (w.text.rfind("Crowd", 0) == 0) ++seen[w.text.substr(0, w.text.find(";"))];
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(count));
  for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
}

TEST(PdfCalendar, AFailingSinkIsToldInWords) {
  MemorySink sink(1000);
  const Status status = writePdfCalendar(crowdedCalendar(3), sink);
  EXPECT_EQ(status.code(), Status::Code::IOError);
  EXPECT_FALSE(status.message().empty());
}

}  // namespace
}  // namespace kelvor
