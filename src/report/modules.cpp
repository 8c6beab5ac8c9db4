// The program's side of the modules: each function declared in
// pdf_calendar.h, ics_writer.h and cups_sink.h that needs a module's
// library finds the module and calls through its table.
#include "report/modules.h"

#include "platform/loadable_module.h"

namespace kelvor {

namespace {

struct ModuleName {
  const char* fileName;
  const char* entry;
  const char* neededBy;  // what the user asked for that needs it
};

constexpr ModuleName kPdf{"libkelvor-pdf.so", kPdfModuleEntry, "The PDF calendar"};
constexpr ModuleName kIcs{"libkelvor-ics.so", kIcsModuleEntry, "The iCalendar file"};
constexpr ModuleName kCups{"libkelvor-cups.so", kCupsModuleEntry, "Printing through CUPS"};

// The result is a notFound status whatever code the loader gave; the loader's own words survive as
// the reason at the end of the message.
Status moduleFailure(const ModuleName& name, const std::string& reason) {
  return Status::notFound(std::string(name.neededBy) + " needs " + name.fileName + ": " + reason);
}

// Table must be the type that the named entry point returns: the loader hands back an untyped
// address and the cast below cannot check it. The three functions after this namespace make that
// pairing, one constant to one table type.
template <typename Table>
StatusOr<const Table*> tableOf(const ModuleName& name) {
  StatusOr<void*> entry = loadModuleEntry(name.fileName, name.entry);
  if (!entry) return moduleFailure(name, entry.status().message());
  using Entry = const Table* (*)();
  const Table* table = reinterpret_cast<Entry>(entry.value())();
  // The version is the first member of each table and is read before any function pointer is used,
  // since a table of another version may be laid out differently. A null table is reported as
  // version 0.
  if (table == nullptr || table->version != kModuleTableVersion) {
    return moduleFailure(name, "it belongs to another build of kelvor (table version " +
                                   std::to_string(table != nullptr ? table->version : 0) +
                                   ", this program's is " + std::to_string(kModuleTableVersion) +
                                   ")");
  }
  return table;
}

}  // namespace

StatusOr<const PdfModule*> pdfModule() { return tableOf<PdfModule>(kPdf); }
StatusOr<const IcsModule*> icsModule() { return tableOf<IcsModule>(kIcs); }
StatusOr<const CupsModule*> cupsModule() { return tableOf<CupsModule>(kCups); }

Status writePdfCalendar(const PdfCalendar& calendar, OutputSink& sink) {
  StatusOr<const PdfModule*> module = pdfModule();
  if (!module) return module.status();
  return module.value()->writeCalendar(calendar, sink);
}

// Without the module the outcome carries the loading failure, a count of 0 and no notes, and the
// sink has not been touched.
IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records) {
  StatusOr<const IcsModule*> module = icsModule();
  if (!module) return IcsOutcome{module.status(), 0, {}};
  return module.value()->writeCalendar(sink, fileName, calendar, records);
}

// Two kinds of failure come back the same way: the module did not load, or the module's own
// openSink failed. Either way the caller gets a status in place of a sink.
OpenedSink openCupsSink(const CupsJob& job) {
  StatusOr<const CupsModule*> module = cupsModule();
  if (!module) return module.status();
  return module.value()->openSink(job);
}

}  // namespace kelvor
