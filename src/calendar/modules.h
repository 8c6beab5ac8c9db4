// The tables the calendar modules hand the program: libkelvor-pdf.so draws
// the PDF calendar with Cairo and Pango, libkelvor-ics.so writes iCalendar
// files with libical, libkelvor-xlsx.so writes spreadsheets with
// libxlsxwriter. Each module exports one C function, named below,
// that returns its table; the program loads a module only when a run
// needs it (platform/loadable_module.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/ics_writer.h"
#include "calendar/pdf_calendar.h"
#include "calendar/xlsx_writer.h"
#include "platform/loadable_module.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

struct PdfModule {
  uint32_t version;
  Status (*writeCalendar)(const PdfCalendar& calendar, OutputSink& sink);
};

struct IcsModule {
  uint32_t version;
  IcsOutcome (*writeCalendar)(OutputSink& sink, const std::string& fileName,
                              const IcsCalendar& calendar, const RecordSource& records);
};

struct XlsxModule {
  uint32_t version;
  // `workDirectory` (ending in '/') is the program's own, for the workbook
  // and libxlsxwriter's work files before the workbook goes to the sink.
  Status (*writeWorkbook)(OutputSink& sink, const std::string& fileName,
                          const std::vector<EventRecord>& records, const TableOptions& options,
                          const std::string& workDirectory);
};

// The modules' entry points.
extern "C" {
using PdfModuleEntry = const PdfModule* (*)();
using IcsModuleEntry = const IcsModule* (*)();
using XlsxModuleEntry = const XlsxModule* (*)();
}
inline constexpr const char* kPdfModuleEntry = "kelvor_pdf_module";
inline constexpr const char* kIcsModuleEntry = "kelvor_ics_module";
inline constexpr const char* kXlsxModuleEntry = "kelvor_xlsx_module";

// Each module's table, loaded on first use. A module that cannot be
// loaded fails in words that name it: "The PDF calendar needs
// libkelvor-pdf.so: <the loader's reason>".
StatusOr<const PdfModule*> pdfModule();
StatusOr<const IcsModule*> icsModule();
StatusOr<const XlsxModule*> xlsxModule();

}  // namespace kelvor
