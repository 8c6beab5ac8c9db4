/*
 * Turns the events of one or several runs into a calendar file, choosing the writer from the
 * destination in the settings. Control in a full pass goes from the module check through gathering
 * to an opened sink, which is then handed to the writer with the events and the list of kinds. A
 * caller that already has selected runs enters at the writing step instead, and there iCalendar
 * and CSV take records straight from the runs while other formats gather first. Dates a writer
 * leaves out come back as notes beside the status, and their number lowers the count of events
 * reported.
 */
#include "calendar/calendar_output.h"

#include "calendar/csv_writer.h"
#include "calendar/event_runs.h"
#include "calendar/html_export.h"
#include "calendar/ics_export.h"
#include "calendar/modules.h"
#include "calendar/pdf_export.h"
#include "calendar/xlsx_writer.h"
#include "core/destinations.h"
#include "core/event_kinds.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

Destination::Writer writerOf(const RunSettings& settings) { return destinationOf(settings).writer; }

// The kinds of the calendar settings; without any, the run's own kind
// under the report title, as the lists have it.
std::vector<RunKind> kindsOf(const RunContext& context) {
  const RunSettings& settings = context.settings();
  if (settings.calendarKinds == 0) {
    return {RunKind{settings.eventType, settings.livingOnly, context.state.reportTitle}};
  }
  return calendarRunKinds(settings);
}

// The events a written file holds: those of its months in a PDF calendar,
// less the dates left out.
int32_t eventsWritten(const RunSettings& settings, const GatheredEvents& events, size_t leftOut) {
  // With 40 records, 12 of them in months 3 to 5, a PDF of those months with one note counts 12 -
  // 1 = 11; another format with one note counts 39.
  size_t held = events.records.size();
  if (writerOf(settings) == Destination::Writer::PdfFile) {
    held = 0;
    for (const EventRecord& record : events.records) {
      if (record.month >= settings.calendarFirstMonth &&
          record.month <= settings.calendarLastMonth) {
        ++held;
      }
    }
  }
  // The sizes are unsigned, so more notes than events must give 0 here instead of wrapping round
  // to a huge count.
  return static_cast<int32_t>(held > leftOut ? held - leftOut : 0);
}

}  // namespace

bool isCalendarFile(const RunSettings& settings) { return destinationOf(settings).calendarFile; }

Status calendarModuleReady(const RunSettings& settings) {
  switch (writerOf(settings)) {
    case Destination::Writer::ICalendarFile:
      return icsModule().status();
    case Destination::Writer::PdfFile:
      return pdfModule().status();
    case Destination::Writer::XlsxFile:
      return xlsxModule().status();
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
    case Destination::Writer::XlsxFile:
      // The spreadsheet and CSV writers return a status alone, so their notes are empty and no
      // event is deducted for them.
      return {writeXlsxFile(sink, fileName, context.settings(), events.records), {}};
    case Destination::Writer::HtmlFile: {
      HtmlOutcome outcome = exportHtml(context, sink, fileName, kinds, events);
      return {outcome.status, std::move(outcome.notes)};
    }
    default:
      // The years of --ages go in the Years column.
      return {writeCsvFile(sink, fileName, context.settings(), recordsOf(events.records)), {}};
  }
}

CalendarOutcome writeCalendarFile(RunContext& context, OutputSink& sink,
                                  const std::string& fileName, const std::vector<RunKind>& kinds,
                                  SelectedRuns& runs) {
  switch (writerOf(context.settings())) {
    case Destination::Writer::ICalendarFile: {
      IcsOutcome outcome =
          exportIcs(context, sink, fileName, kinds, runs.treeKey(context), runs.records(context));
      return {outcome.status, std::move(outcome.notes)};
    }
    case Destination::Writer::CsvFile:
      return {writeCsvFile(sink, fileName, context.settings(), runs.records(context)), {}};
    default:
      break;
  }
  // The remaining formats need the whole set of events at once, so they are gathered and passed to
  // the overload above.
  GatheredEvents events;
  if (Status gathered = runs.gather(context, events); !gathered) {
    // The sink was opened by the caller before the gathering failed, so it has to be abandoned
    // before it is closed; closing alone would treat it as a finished file.
    sink.abandon();
    sink.close();
    return {gathered, {}};
  }
  return writeCalendarFile(context, sink, fileName, kinds, events);
}

Status gatherCalendarKinds(RunContext& context, RunState& run, GatheredEvents& events) {
  // The run's own kind is in its TEMP.DAT already, unless it was selected
  // with another christening setting.
  const RunSettings& settings = context.settings();
  if (settings.calendarKinds == 0 && run.christenings == settings.christenings) {
    return gatherEventRecords(context, run, events);
  }
  // The kinds are selected on a copy of the state with private work files and no work directory,
  // so the TEMP.DAT of `run` stays as its own selection left it.
  ProgramState state = context.state;
  state.privateWorkFiles = true;
  state.workDirectory.clear();
  RunContext own{state, context.time, context.keyboard, context.progress};
  return gatherEventsOfRuns(own, kindsOf(context), presetStart(run.startRin), events);
}

Status runCalendarPass(RunContext& context, RunState& run, const OutputDevices& devices,
                       PassReport* report) {
  Status status = calendarModuleReady(context.settings());
  if (!status) return status;
  run.passNotes.clear();
  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  context.tell().stage(RunStage::PrintingRecords);
  GatheredEvents events;
  status = gatherCalendarKinds(context, run, events);
  if (!status) return status;
  // Opened only once the events are in hand, so a gathering that fails or finds nothing returns
  // before the output file is touched.
  OpenedSink opening = devices.openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  CalendarOutcome outcome =
      writeCalendarFile(context, *opening.value(), name, kindsOf(context), events);
  if (!outcome.status) return outcome.status;
  // The count needs the number of notes, so it must be taken before they are moved into the run
  // below.
  if (report != nullptr) {
    *report = PassReport{eventsWritten(context.settings(), events, outcome.notes.size()), name, {}};
  }
  run.passNotes = std::move(outcome.notes);
  context.tell().stage(RunStage::PassDone);
  return Status::ok();
}

}  // namespace kelvor
