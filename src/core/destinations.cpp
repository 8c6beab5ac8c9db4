#include "core/destinations.h"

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
     .statusLabel = "to File",
     .commandWord = "ics",
     .option = PrintOption::ICalendarFile,
     .writer = Writer::ICalendarFile,
     .calendarFile = true},
    {.menuLabel = "to PDF month calendar (.pdf) file",
     .statusLabel = "to File",
     .commandWord = "pdf",
     .option = PrintOption::PdfFile,
     .writer = Writer::PdfFile,
     .calendarFile = true},
    {.menuLabel = "to CSV (.csv) file",
     .statusLabel = "to File",
     .commandWord = "csv",
     .option = PrintOption::CsvFile,
     .writer = Writer::CsvFile,
     .calendarFile = true},
    // Batch runs only, until the Print Options menu has room for it.
    {.menuLabel = "to Web page (.html) file",
     .statusLabel = "to File",
     .commandWord = "html",
     .option = PrintOption::HtmlFile,
     .writer = Writer::HtmlFile,
     .calendarFile = true},
};

// The file question and a long name running on below it stay above the
// status line.
static_assert(kPrintMenuRows <= std::size(kDestinations));
static_assert(zeroItemRow(static_cast<int>(kPrintMenuRows)) + 1 <= 21,
              "the Print Options menu holds at most nine destinations");

}  // namespace

std::span<const Destination> destinations() { return kDestinations; }

std::span<const Destination> printMenuDestinations() {
  return destinations().first(kPrintMenuRows);
}

const Destination& destinationOf(const RunSettings& settings) {
  for (const Destination& destination : kDestinations) {
    if (destination.option == settings.printOption) return destination;
  }
  return kDestinations[0];
}

const Destination* destinationNamed(const std::string& commandWord) {
  for (const Destination& destination : kDestinations) {
    if (destination.commandWord != nullptr && commandWord == destination.commandWord) {
      return &destination;
    }
  }
  return nullptr;
}

void applyDestination(RunSettings& settings, const Destination& destination) {
  settings.printOption = destination.option;
  if (destination.writer == Writer::Printer) settings.compressedPrint = destination.compressedPrint;
}

int fileQuestionRow() { return zeroItemRow(static_cast<int>(kPrintMenuRows)) + 1; }

}  // namespace kelvor
