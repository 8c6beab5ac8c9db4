// The program's side of the calendar modules: each function declared in
// pdf_calendar.h, ics_writer.h and xlsx_writer.h that needs a module's
// library finds the module and calls through its table.
#include "calendar/modules.h"

#include "platform/private_directory.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

constexpr ModuleName kPdf{"libkelvor-pdf.so", kPdfModuleEntry, "The PDF calendar"};
constexpr ModuleName kIcs{"libkelvor-ics.so", kIcsModuleEntry, "The iCalendar file"};
constexpr ModuleName kXlsx{"libkelvor-xlsx.so", kXlsxModuleEntry, "The spreadsheet file"};

}  // namespace

StatusOr<const PdfModule*> pdfModule() { return moduleTable<PdfModule>(kPdf); }
StatusOr<const IcsModule*> icsModule() { return moduleTable<IcsModule>(kIcs); }
StatusOr<const XlsxModule*> xlsxModule() { return moduleTable<XlsxModule>(kXlsx); }

Status writePdfCalendar(const PdfCalendar& calendar, OutputSink& sink) {
  StatusOr<const PdfModule*> module = pdfModule();
  if (!module) return module.status();
  return module.value()->writeCalendar(calendar, sink);
}

IcsOutcome writeIcsRecords(OutputSink& sink, const std::string& fileName,
                           const IcsCalendar& calendar, const RecordSource& records) {
  StatusOr<const IcsModule*> module = icsModule();
  if (!module) return IcsOutcome{module.status(), 0, {}};
  return module.value()->writeCalendar(sink, fileName, calendar, records);
}

IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records) {
  return writeIcsRecords(sink, fileName, calendar, recordsOf(records));
}

Status writeXlsxWorkbook(OutputSink& sink, const std::string& fileName,
                         const std::vector<EventRecord>& records, const TableOptions& options) {
  StatusOr<const XlsxModule*> module = xlsxModule();
  if (!module) return module.status();
  // Made here, not in the module, so that the program's own cleanups
  // remove it when a signal ends the program.
  PrivateDirectory work;
  Status made = work.create();
  if (!made) return fileWriteFailure(fileName, made.message());
  return module.value()->writeWorkbook(sink, fileName, records, options, work.path());
}

}  // namespace kelvor
