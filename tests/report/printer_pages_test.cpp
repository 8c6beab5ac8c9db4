/*
 * Compares the exact bytes ReportPrinter sends for a whole print run. printReport drives the
 * printer through its calls in their order, and each test builds the expected bytes by hand from
 * headings, margins and numbered lines. The rules pinned down are the centring of headings, 54
 * lines to a page, and where the left margin applies.
 */
#include "report/printer_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor {
namespace {

// This and the strings below are built at start-up from one another, in the order they stand in;
// one moved above a string it uses would read it before it is made.
const std::string kCrLf = "\r\n";
const std::string kHeader = "   Date       RIN Name";

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string reportLine(int i) { return " 5 Jan 1990   " + std::to_string(100 + i) + " John SMITH"; }

PrinterLayout layout(bool compressed, int margin) {
  PrinterLayout l;
  l.compressed = compressed;
  l.leftMargin = margin;
  l.title = "All birthdays";  // 13 characters: 13 div 2 = 6
  l.today = "05 Mar 1997";
  l.columnHeader = kHeader;
  return l;
}

// With indexLines left at -1 the index calls are not made at all, while 0 would ask for an index
// without lines. The bytes are read while the writer and the printer still exist, so finish must
// have brought everything to the sink by then.
std::string printReport(const PrinterLayout& l, int lines, int indexLines = -1) {
  MemorySink sink;
  LineWriter out(sink);
  ReportPrinter printer(out, l);
  printer.beginReport();
  for (int i = 1; i <= lines; ++i) printer.reportLine(reportLine(i));
  printer.endReport();
  if (indexLines >= 0) {
    printer.beginIndex();
    for (int i = 1; i <= indexLines; ++i)
      printer.indexLine("SMITH, John (" + std::to_string(i) + ")");
    printer.endIndex();
  }
  printer.finish();
  return sink.bytes();
}

std::string linesFrom(int first, int last, int margin) {
  std::string text;
  for (int i = first; i <= last; ++i) text += blanks(margin) + reportLine(i) + kCrLf;
  return text;
}

// Normal print: title at column 40 - 6 = 34, date at column 35.
const std::string kNormalTitle = blanks(33) + "All birthdays" + kCrLf;
// The date has 11 characters and 11 div 2 = 5, so it starts at column 40 - 5 = 35, after 34
// blanks.
const std::string kNormalDate = blanks(34) + "05 Mar 1997" + kCrLf;
// Compressed print: centre 67, title at column 61, date at column 62.
const std::string kCompressedTitle = blanks(60) + "All birthdays" + kCrLf;
const std::string kCompressedDate = blanks(61) + "05 Mar 1997" + kCrLf;

TEST(ReportPrinter, NormalPrintWithoutMargin) {
  std::string expected = kCrLf + kCrLf + kNormalTitle + kNormalDate + kCrLf + kHeader + kCrLf +
                         linesFrom(1, 3, 0) + "\x0c" + "\x12";
  EXPECT_EQ(printReport(layout(false, 0), 3), expected);
}

// The margin of 10 moves the column header and the lines, but not the centred title and date.
TEST(ReportPrinter, CompressedPrintWithMarginOnHeaderAndLines) {
  std::string expected = kCrLf + kCrLf + "\x0f" + kCompressedTitle + kCompressedDate + kCrLf +
                         blanks(10) + kHeader + kCrLf + linesFrom(1, 2, 10) + "\x0c" + "\x12";
  EXPECT_EQ(printReport(layout(true, 10), 2), expected);
}

// The 54th line brings the next heading at once, so 54 lines end with a heading that has nothing
// under it, and 108 lines end with a second one. The continuation heading leaves out the date and
// has one empty line above the title instead of two.
TEST(ReportPrinter, FullPageGetsContinuationHeadingEvenWithNoLineAfterIt) {
  const std::string continuation =
      std::string("\x0c") + kCrLf + kNormalTitle + kCrLf + kCrLf + blanks(4) + kHeader + kCrLf;
  const std::string start =
      kCrLf + kCrLf + kNormalTitle + kNormalDate + kCrLf + blanks(4) + kHeader + kCrLf;

  EXPECT_EQ(printReport(layout(false, 4), 54),
            start + linesFrom(1, 54, 4) + continuation + "\x0c" + "\x12");
  EXPECT_EQ(printReport(layout(false, 4), 55),
            start + linesFrom(1, 54, 4) + continuation + linesFrom(55, 55, 4) + "\x0c" + "\x12");
  EXPECT_EQ(printReport(layout(false, 4), 108), start + linesFrom(1, 54, 4) + continuation +
                                                    linesFrom(55, 108, 4) + continuation + "\x0c" +
                                                    "\x12");
}

TEST(ReportPrinter, EmptyTitlePrintsAnEmptyTitleLine) {
  PrinterLayout l = layout(false, 0);
  l.title = "";
  std::string bytes = printReport(l, 1);
  // Four bytes for two empty lines, 39 blanks because an empty title starts at column 40 - 0, and
  // two bytes for the line end.
  EXPECT_EQ(bytes.substr(0, 4 + 39 + 2), kCrLf + kCrLf + blanks(39) + kCrLf);
}

std::string indexLinesFrom(int first, int last, int margin) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += blanks(margin) + "SMITH, John (" + std::to_string(i) + ")" + kCrLf;
  }
  return text;
}

// The index also takes 54 lines to a page, but its later pages repeat no heading. "Index" has 5
// characters and 5 div 2 = 2, so in compressed print it starts at column 67 - 2 = 65, after 64
// blanks.
TEST(ReportPrinter, IndexPagesFollowTheReportWithFiveEmptyLinesAfterEachFormFeed) {
  const std::string reportPart = kCrLf + kCrLf + "\x0f" + kCompressedTitle + kCompressedDate +
                                 kCrLf + blanks(2) + kHeader + kCrLf + linesFrom(1, 1, 2) + "\x0c";
  const std::string indexHeading = kCrLf + kCrLf + blanks(64) + "Index" + kCrLf + blanks(61) +
                                   "05 Mar 1997" + kCrLf + kCrLf + kCrLf;
  const std::string fiveEmpty = kCrLf + kCrLf + kCrLf + kCrLf + kCrLf;
  EXPECT_EQ(printReport(layout(true, 2), 1, 60), reportPart + indexHeading +
                                                     indexLinesFrom(1, 54, 2) + "\x0c" + fiveEmpty +
                                                     indexLinesFrom(55, 60, 2) + "\x0c" + "\x12");
}

// In normal print "Index" starts at column 40 - 2 = 38.
TEST(ReportPrinter, NormalPrintIndexHeadingColumns) {
  std::string bytes = printReport(layout(false, 0), 1, 1);
  const std::string indexHeading = kCrLf + kCrLf + blanks(37) + "Index" + kCrLf + blanks(34) +
                                   "05 Mar 1997" + kCrLf + kCrLf + kCrLf;
  EXPECT_NE(bytes.find("\x0c" + indexHeading + "SMITH, John (1)\r\n\x0c\x12"), std::string::npos);
}

}  // namespace
}  // namespace kelvor
