/*
 * Holds the table of places a list can be sent to and the lookups on it. A choice comes in as a
 * command word or a row of the table, applyDestination stores it in the run settings as a print
 * option, and destinationOf later finds a row again from that option. The table is constant, so
 * the pointers, references and span handed out stay valid for the whole run. Compile-time checks
 * keep both menus built from it within nine items.
 */
#include "core/destinations.h"

#include <algorithm>
#include <iterator>

#include "core/menu.h"

namespace kelvor {

namespace {

using Writer = Destination::Writer;

// Items A-F of the Print Options menu, in their order; new rows go after them.
constexpr Destination kDestinations[] = {
    {.menuLabel = "to Screen",
     .statusLabel = "to Screen",
     .commandWord = nullptr,
     .option = PrintOption::Screen,
     .writer = Writer::ListViewer},
    {.menuLabel = "to Printer (Normal print)",
     .statusLabel = "to Printer",
     .commandWord = "printer",
     .option = PrintOption::Printer,
     .writer = Writer::Printer},
    {.menuLabel = "to Printer (Compressed print)",
     .statusLabel = "to Printer",
     .commandWord = "printer-compressed",
     .option = PrintOption::Printer,
     .writer = Writer::Printer,
     .compressedPrint = true},
    {.menuLabel = "to Plain ASCII file",
     .statusLabel = "to File",
     .commandWord = "plain",
     .option = PrintOption::PlainFile,
     .writer = Writer::LineFile},
    {.menuLabel = "to Comma-quote delimited file",
     .statusLabel = "to File",
     .commandWord = "comma-quote",
     .option = PrintOption::CommaQuoteFile,
     .writer = Writer::LineFile},
    {.menuLabel = "to Calendar Creator Plus (V5.0) file",
     .statusLabel = "to File",
     .commandWord = "calendar",
     .option = PrintOption::CalendarFile,
     .writer = Writer::LineFile},
    {.menuLabel = "to iCalendar (.ics) file",
     .statusLabel = "to iCalendar",
     .commandWord = "ics",
     .option = PrintOption::ICalendarFile,
     .writer = Writer::ICalendarFile,
     .calendarFile = true},
    {.menuLabel = "to PDF month calendar (.pdf) file",
     .statusLabel = "to PDF",
     .commandWord = "pdf",
     .option = PrintOption::PdfFile,
     .writer = Writer::PdfFile,
     .calendarFile = true},
    {.menuLabel = "to CSV (.csv) file",
     .statusLabel = "to CSV",
     .commandWord = "csv",
     .option = PrintOption::CsvFile,
     .writer = Writer::CsvFile,
     .calendarFile = true},
    {.menuLabel = "to Spreadsheet (.xlsx) file",
     .statusLabel = "to Spreadsheet",
     .commandWord = "xlsx",
     .option = PrintOption::SpreadsheetFile,
     .writer = Writer::XlsxFile,
     .calendarFile = true},
    {.menuLabel = "to Web page (.html) file",
     .statusLabel = "to Web page",
     .commandWord = "html",
     .option = PrintOption::HtmlFile,
     .writer = Writer::HtmlFile,
     .calendarFile = true},
    // Batch runs ask for it with --upcoming=N.
    {.menuLabel = "to Upcoming events on Screen",
     .statusLabel = "to Upcoming",
     .commandWord = nullptr,
     .option = PrintOption::UpcomingList,
     .writer = Writer::UpcomingViewer},
};

// The Print Options items: the rows that are no calendar file, and one
// item for the calendar files.
constexpr int printOptionsItems() {
  // The calendar files count as one item together, however many there are. With the rows above
  // that makes 8: six from the screen to the Calendar Creator Plus file, one for the calendar
  // files and one for the upcoming list.
  int items = 0;
  bool calendarItem = false;
  for (const Destination& destination : kDestinations) {
    if (!destination.calendarFile) {
      ++items;
    } else if (!calendarItem) {
      calendarItem = true;
      ++items;
    }
  }
  return items;
}

// The menu of nine items asks the file question on row 21.
constexpr int kMostPrintOptions = 9;
// Worked out for a full menu, so the question keeps its row when a menu has fewer items.
constexpr int kFileQuestionRow = zeroItemRow(kMostPrintOptions) + 1;

// The file question and a long name running on below it stay above the
// status line.
static_assert(printOptionsItems() <= kMostPrintOptions,
              "the Print Options menu holds at most nine items");
// The calendar files have a menu of their own and so a limit of their own; five rows count towards
// it now.
static_assert(std::count_if(std::begin(kDestinations), std::end(kDestinations),
                            [](const Destination& d) { return d.calendarFile; }) <=
                  kMostPrintOptions,
              "the Calendar Files menu holds at most nine files");

}  // namespace

std::span<const Destination> destinations() { return kDestinations; }

// The two printer rows share one option, so for either print size this gives the normal print row.
// The size in use has to be read from the settings, not from the row's compressedPrint.
const Destination& destinationOf(const RunSettings& settings) {
  for (const Destination& destination : kDestinations) {
    if (destination.option == settings.printOption) return destination;
  }
  // An option without a row falls back to the screen, which must therefore stay the first row.
  return kDestinations[0];
}

const Destination* destinationNamed(const std::string& commandWord) {
  for (const Destination& destination : kDestinations) {
    // The null test has to come first, since a std::string cannot be compared with a null pointer.
    // The screen and upcoming rows have no word, so no text finds them. The match is exact,
    // capitals included.
    if (destination.commandWord != nullptr && commandWord == destination.commandWord) {
      return &destination;
    }
  }
  return nullptr;
}

void applyDestination(RunSettings& settings, const Destination& destination) {
  settings.printOption = destination.option;
  // Other rows leave the print size alone: after compressed print, choosing the CSV file keeps
  // compressedPrint true, while choosing normal print sets it to false.
  if (destination.writer == Writer::Printer) settings.compressedPrint = destination.compressedPrint;
}

int fileQuestionRow() { return kFileQuestionRow; }

std::vector<std::string> severalKindsWords() {
  std::vector<std::string> words;
  for (const Destination& destination : kDestinations) {
    // The word "calendar" is not among the results, as its row leaves calendarFile false; the list
    // is ics, pdf, csv, xlsx, html.
    if (destination.calendarFile && destination.commandWord != nullptr) {
      words.push_back(destination.commandWord);
    }
  }
  return words;
}

}  // namespace kelvor
