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
//      OutputPass::deliver (report/output_pass.cpp);
//   4. a calendar file sets calendarFile, which puts it in the Calendar
//      Files menu and among the destinations of several kinds, and a
//      statusLabel that names its kind; the settings it lists are those of
//      settingUses (shell/calendar_settings.cpp).
// A row of a new calendar file, for example:
//   {.menuLabel = "to iCalendar (.ics) file",
//    .statusLabel = "to iCalendar",
//    .commandWord = "ics",
//    .option = PrintOption::ICalendarFile,
//    .writer = Writer::ICalendarFile,
//    .calendarFile = true},
// The help lists the command words of file destinations first, in row order.
// The Print Options menu shows the rows that are no calendar file, in row
// order, with one item for all calendar files in the place of the first of
// them: that item opens the Calendar Files menu, which lists the calendar
// file rows. A row whose writer writes a file asks for the file name on
// row 21, below the "0" item of a menu of nine items, the most the Print
// Options hold, and of the shorter Calendar Files menu; rows 22 to 24 are
// left for a long file name that runs on.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/run_settings.h"

namespace kelvor {

struct Destination {
  // Who takes the list.
  enum class Writer {
    ListViewer,      // the list viewer on the screen
    Printer,         // KELVOR_PRINTER, in pages
    LineFile,        // a file of report lines in the print option's layout
    ICalendarFile,   // the events as an iCalendar file (calendar/ics_writer.h)
    PdfFile,         // the month calendar as a PDF (calendar/pdf_calendar.h)
    CsvFile,         // the events as CSV (calendar/csv_writer.h)
    XlsxFile,        // the CSV's table as a spreadsheet (calendar/xlsx_writer.h)
    HtmlFile,        // the calendar as a web page (calendar/html_calendar.h)
    UpcomingViewer,  // the upcoming list in the list viewer
  };

  const char* menuLabel;    // the Print Options item
  const char* statusLabel;  // row 25, column 65: at most 16 characters
  const char* commandWord;  // --to=WORD; nullptr: not a choice of batch runs
  PrintOption option;       // kept in the run settings
  Writer writer;
  bool compressedPrint = false;  // the print size set by a printer row
  // Listed in the Calendar Files menu rather than in the Print Options;
  // takes the events of several kinds and has settings of its own.
  bool calendarFile = false;

  // Everything but the screen, the printer and the upcoming list goes to
  // a named file.
  bool writesFile() const {
    return writer != Writer::ListViewer && writer != Writer::Printer &&
           writer != Writer::UpcomingViewer;
  }
  // Shows the calendar settings when chosen: the calendar files and the
  // upcoming list.
  bool hasCalendarSettings() const { return calendarFile || writer == Writer::UpcomingViewer; }
};

// In menu order.
std::span<const Destination> destinations();

// The first row of the settings' print option (both printer rows show
// "to Printer").
const Destination& destinationOf(const RunSettings& settings);

// The row of a command-line word, or nullptr.
const Destination* destinationNamed(const std::string& commandWord);

// Sets what the row stands for: the print option and, for the printer, the
// print size.
void applyDestination(RunSettings& settings, const Destination& destination);

// The row of the "Location and name of file: " question under the Print
// Options menu: 21.
int fileQuestionRow();

// The command words of the destinations that take the events of several
// kinds (--events=a,b), in row order: the calendar files.
std::vector<std::string> severalKindsWords();

}  // namespace kelvor
