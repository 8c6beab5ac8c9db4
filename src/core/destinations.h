// The destinations a run's list can go to: one row each, read by the Print
// Options menu, the status line, the command line (--to and --help) and the
// output pass, which hands the list to the row's writer.
//
// To add a destination:
//   1. give it a PrintOption value (core/run_settings.h);
//   2. add its row at the END of kDestinations (core/destinations.cpp), so
//      that the items A-F keep their letters, texts and rows; a command
//      word makes it a --to choice of batch runs and of --help;
//   3. name its writer: a line layout of its own is a case of the report
//      lines (report/report_line.cpp) written by Writer::LineFile; a file
//      written some other way gets a Writer value here and its case in
//      OutputPass::deliver (report/output_pass.cpp).
// A row of a new file destination, for example:
//   {.menuLabel = "to iCalendar (.ics) file",
//    .statusLabel = "to File",
//    .commandWord = "ics",
//    .option = PrintOption::ICalendarFile,
//    .writer = Writer::ICalendarFile},
// The help lists the command words of file destinations first, in row order.
// A row whose writer writes a file asks for the file name below the menu:
// the question goes on the row after the "0" item (row 18 with six items),
// so a longer menu moves it down instead of being covered by it. The menu
// holds at most nine rows, leaving the rows up to 24 for a long file name
// that runs on; the rows after the ninth are choices of batch runs only.
#pragma once

#include <span>
#include <string>

#include "core/run_settings.h"

namespace kelvor {

struct Destination {
  // Who takes the list.
  enum class Writer {
    ListViewer,     // the list viewer on the screen
    Printer,        // KELVOR_PRINTER, in pages
    LineFile,       // a file of report lines in the print option's layout
    ICalendarFile,  // the events as an iCalendar file (calendar/ics_writer.h)
    PdfFile,        // the month calendar as a PDF (calendar/pdf_calendar.h)
    CsvFile,        // the events as CSV (calendar/csv_writer.h)
    HtmlFile,       // the calendar as a web page (calendar/html_calendar.h)
  };

  const char* menuLabel;    // the Print Options item
  const char* statusLabel;  // row 25, column 65: at most 10 characters
  const char* commandWord;  // --to=WORD; nullptr: not a choice of batch runs
  PrintOption option;       // kept in the run settings
  Writer writer;
  bool compressedPrint = false;  // the print size set by a printer row
  // A file of the calendar layer (calendar/calendar_output.h), which takes
  // the events of several kinds at once.
  bool calendarFile = false;

  // Everything but the screen and the printer goes to a named file.
  bool writesFile() const { return writer != Writer::ListViewer && writer != Writer::Printer; }
};

// In menu order: the rows of the Print Options menu, then those that are
// choices of batch runs only.
std::span<const Destination> destinations();

// The rows the Print Options menu shows, its first kPrintMenuRows.
inline constexpr size_t kPrintMenuRows = 9;
std::span<const Destination> printMenuDestinations();

// The first row of the settings' print option (both printer rows show
// "to Printer").
const Destination& destinationOf(const RunSettings& settings);

// The row of a command-line word, or nullptr.
const Destination* destinationNamed(const std::string& commandWord);

// Sets what the row stands for: the print option and, for the printer, the
// print size.
void applyDestination(RunSettings& settings, const Destination& destination);

// The row of the "Location and name of file: " question under the Print
// Options menu.
int fileQuestionRow();

}  // namespace kelvor
