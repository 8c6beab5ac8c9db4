// The PDF calendar from the full-screen run-again options: item H of the
// Print Options asks for the file and the year, "Run Output Again" writes
// the run's events into that year's month pages.
#include <gtest/gtest.h>

#include <string>

#include "report/run_fixture.h"
#include "shell/run_output.h"
#include "support/poppler.h"

namespace kelvor {
namespace {

using testing::dateKey;
using testing::RunFixture;

TEST(PdfRunOutput, ChosenFromTheRunAgainOptionsWithItsYear) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "report.txt");
  f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1), f.birthday(dateKey(23, 2, 1985), 2, 2)});
  // "Change Print Option", G, B (the PDF calendar), its year among its
  // settings, the file; "Run Output Again"; "Return to Main Menu".
  f.keyboard.press({'a', 'g', 'b', 'c', '2', '0', '2', '7', '0'});
  f.keyboard.typeLine(f.file("calendar.pdf"));
  f.keyboard.press({'c', 'd'});
  runOutput(f.context, f.run, f.devices);
  EXPECT_EQ(f.keyboard.remaining(), 0u);
  EXPECT_EQ(f.state.settings.calendarYear, 2027);

  const std::vector<testing::PdfPage> pages = testing::pdfWords(f.file("calendar.pdf"));
  ASSERT_EQ(pages.size(), 12u);
  EXPECT_NE(pages[0].text().find("January 2027"), std::string::npos);
  EXPECT_NE(pages[0].text().find("John SMITH (37)"), std::string::npos) << pages[0].text();
  EXPECT_NE(pages[1].text().find("Mary JONES (42)"), std::string::npos) << pages[1].text();
  EXPECT_EQ(pages[2].text().find("SMITH"), std::string::npos);
}

}  // namespace
}  // namespace kelvor
