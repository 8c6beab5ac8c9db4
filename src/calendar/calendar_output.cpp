#include "calendar/calendar_output.h"

#include "calendar/csv_writer.h"
#include "calendar/html_export.h"
#include "calendar/ics_export.h"
#include "calendar/modules.h"
#include "calendar/pdf_export.h"
#include "core/destinations.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

Destination::Writer writerOf(const RunSettings& settings) { return destinationOf(settings).writer; }

// The single kind of the run in force.
RunKind runKindOf(const RunContext& context) {
  const RunSettings& settings = context.settings();
  return RunKind{settings.eventType, settings.livingOnly, context.state.reportTitle};
}

}  // namespace

bool isCalendarFile(const RunSettings& settings) { return destinationOf(settings).calendarFile; }

Status calendarModuleReady(const RunSettings& settings) {
  switch (writerOf(settings)) {
    case Destination::Writer::ICalendarFile:
      return icsModule().status();
    case Destination::Writer::PdfFile:
      return pdfModule().status();
    default:
      return Status::ok();
  }
}

CalendarOutcome writeCalendarFile(RunContext& context, OutputSink& sink,
                                  const std::string& fileName, const std::vector<RunKind>& kinds,
                                  const GatheredEvents& events) {
  switch (writerOf(context.settings())) {
    case Destination::Writer::ICalendarFile: {
      IcsOutcome outcome = exportIcs(context, sink, fileName, kinds, events);
      return {outcome.status, std::move(outcome.notes)};
    }
    case Destination::Writer::PdfFile: {
      PdfOutcome outcome = exportPdf(context, sink, fileName, kinds, events);
      return {outcome.status, std::move(outcome.notes)};
    }
    case Destination::Writer::HtmlFile: {
      HtmlOutcome outcome = exportHtml(context, sink, fileName, kinds, events);
      return {outcome.status, std::move(outcome.notes)};
    }
    default:
      // The years of --ages go in the last column.
      return {writeCsvFile(sink, fileName, context.settings(), events.records), {}};
  }
}

Status runCalendarPass(RunContext& context, RunState& run, const OutputDevices& devices) {
  Status status = calendarModuleReady(context.settings());
  if (!status) return status;
  run.passNotes.clear();
  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  context.tell().stage(RunStage::PrintingRecords);
  GatheredEvents events;
  status = gatherEventRecords(context, run, events);
  if (!status) return status;
  OpenedSink opening = devices.openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  CalendarOutcome outcome =
      writeCalendarFile(context, *opening.value(), name, {runKindOf(context)}, events);
  if (!outcome.status) return outcome.status;
  run.passNotes = std::move(outcome.notes);
  context.tell().stage(RunStage::PassDone);
  return Status::ok();
}

}  // namespace kelvor
