// The tables the loadable modules hand the program: libkelvor-pdf.so draws
// the PDF calendar with Cairo and Pango, libkelvor-ics.so writes iCalendar
// files with libical, libkelvor-cups.so sends print jobs to CUPS. Each
// module exports one C function, named below, that returns its table; the
// program loads a module only when a run needs it (platform/loadable_module.h).
//
// The tables hold C++ types: a module is built with the program, from the
// same sources, and one of another build is refused by its version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"
#include "report/cups_sink.h"
#include "report/event_record.h"
#include "report/ics_writer.h"
#include "report/output_sink.h"
#include "report/pdf_calendar.h"

namespace kelvor {

// Raised whenever a table, or a type in one, changes.
inline constexpr uint32_t kModuleTableVersion = 1;

struct PdfModule {
  uint32_t version;
  Status (*writeCalendar)(const PdfCalendar& calendar, OutputSink& sink);
};

struct IcsModule {
  uint32_t version;
  IcsOutcome (*writeCalendar)(OutputSink& sink, const std::string& fileName,
                              const IcsCalendar& calendar, const std::vector<EventRecord>& records);
};

struct CupsModule {
  uint32_t version;
  OpenedSink (*openSink)(const CupsJob& job);
};

// The modules' entry points.
extern "C" {
using PdfModuleEntry = const PdfModule* (*)();
using IcsModuleEntry = const IcsModule* (*)();
using CupsModuleEntry = const CupsModule* (*)();
}
inline constexpr const char* kPdfModuleEntry = "kelvor_pdf_module";
inline constexpr const char* kIcsModuleEntry = "kelvor_ics_module";
inline constexpr const char* kCupsModuleEntry = "kelvor_cups_module";

// Each module's table, loaded on first use. A module that cannot be
// loaded fails in words that name it: "The PDF calendar needs
// libkelvor-pdf.so: <the loader's reason>".
StatusOr<const PdfModule*> pdfModule();
StatusOr<const IcsModule*> icsModule();
StatusOr<const CupsModule*> cupsModule();

}  // namespace kelvor
