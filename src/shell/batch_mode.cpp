#include "shell/batch_mode.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "calendar/calendar_output.h"
#include "calendar/event_runs.h"
#include "calendar/upcoming_list.h"
#include "core/destinations.h"
#include "core/run_settings.h"
#include "platform/files.h"
#include "platform/safe_text.h"
#include "report/output_failure.h"
#include "report/output_pass.h"
#include "report/output_sink.h"
#include "report/recoding_sink.h"
#include "selection/run_driver.h"
#include "shell/command_line.h"
#include "shell/data_directory.h"
#include "shell/run_output.h"

namespace kelvor {

namespace {

// A batch run has no screen to spare for what reading its GEDCOM file
// left out or repaired; it goes to the error stream, and the run goes on.
void tellGedcomLosses(ProgramState& state, std::FILE* err) {
  if (state.gedcomLosses.empty()) return;
  std::fprintf(err, "kelvor: reading %s:\n", state.databaseLabel.c_str());
  for (const std::string& loss : state.gedcomLosses) std::fprintf(err, "  %s\n", loss.c_str());
  state.gedcomLosses.clear();
}

// Files by their path, or standard output when the run names no file.
OutputDevices batchDevices(const BatchOptions& options, std::FILE* out) {
  OutputDevices devices = systemOutputDevices();
  // Without --force nothing at the path is replaced, whatever came there
  // since the check before the run.
  const bool mayReplace = options.replaceOutput;
  devices.openFile = [mayReplace](const std::string& path) {
    return openFileSink(path, mayReplace);
  };
  if (options.outputFile.empty()) {
    devices.openFile = [out](const std::string&) { return OpenedSink(borrowedStreamSink(out)); };
  }
  return devices;
}

// A code page 437 list on standard output that is a terminal is shown in
// the terminal's own character set, never as raw bytes (unless it is in
// UTF-8 already, by --encoding=utf-8).
OutputDevices lineListDevices(const BatchOptions& options, std::FILE* out) {
  OutputDevices devices = batchDevices(options, out);
  const std::string codeset = terminalCodeset(::fileno(out));
  if (options.outputFile.empty() && !codeset.empty() && !options.settings.utf8Files) {
    devices.openFile = [out, codeset](const std::string&) {
      return OpenedSink(recodingSink(borrowedStreamSink(out), codeset));
    };
  }
  return devices;
}

// The checks before any run: the database, the starting RIN, the output
// file. What converting a GEDCOM file lost goes to `err`.
Status checkBeforeRun(const CommandLine& line, RunContext& context, std::FILE* err) {
  ProgramState& state = context.state;
  const BatchOptions& options = line.batch;
  state.dataDirectory = line.target;
  Status status = openDatabase(state).status();
  if (!status) return status;
  tellGedcomLosses(state, err);
  if (options.startRin != 0 && options.startRin > state.settings.indivHeader.recordCount) {
    return Status::invalidArgument("RINs must be between 1 and " +
                                   std::to_string(state.settings.indivHeader.recordCount) + ".");
  }
  if (!options.outputFile.empty() && entryExists(options.outputFile) && !options.replaceOutput) {
    return Status::invalidArgument(options.outputFile +
                                   " already exists; give --force to replace it.");
  }
  return Status::ok();
}

// The whole run; the Status of the step that failed.
Status runOnce(const CommandLine& line, const BatchEnvironment& env, RunContext& context) {
  const BatchOptions& options = line.batch;
  Status status = checkBeforeRun(line, context, env.err);
  if (!status) return status;
  RunState run;
  status = selectAndSort(context, run, presetStart(options.startRin));
  if (!status) return status;
  status = runOutputPass(context, run, lineListDevices(options, env.out));
  endRun(run);
  return status;
}

// Opens the run's output (a file, or standard output for "-") and hands it
// to `write` with its name; a file of the run itself is refused.
Status writeOutput(const BatchOptions& options, const BatchEnvironment& env, RunContext& context,
                   const std::function<Status(OutputSink&, const std::string&)>& write) {
  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  OpenedSink opening = batchDevices(options, env.out).openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  return write(*opening.value(), name);
}

// One run per kind of --events, all their events in one calendar file
// (iCalendar, PDF, CSV or the web page). The dates no calendar has are
// named on the error stream and do not fail the run. A selection without
// any events still gives a PDF or web calendar, with empty grids and "No
// events found." on the error stream; the other files need events. Every
// kind is selected before the file is opened; the records are built as
// the file is written.
Status runCalendarFile(const CommandLine& line, const BatchEnvironment& env, RunContext& context) {
  Status status = calendarModuleReady(context.settings());  // before the file replaces another
  if (!status) return status;
  SelectedRuns runs;
  status = checkBeforeRun(line, context, env.err);
  if (status) {
    status = selectRunsOfKinds(context, line.batch.kinds, presetStart(line.batch.startRin), runs);
  }
  const Destination::Writer writer = destinationOf(context.settings()).writer;
  const bool grids =
      writer == Destination::Writer::PdfFile || writer == Destination::Writer::HtmlFile;
  if (grids && status.code() == Status::Code::NothingFound) {
    std::fprintf(env.err, "kelvor: %s\n", status.message().c_str());
  } else if (!status) {
    return status;
  }
  return writeOutput(line.batch, env, context, [&](OutputSink& sink, const std::string& name) {
    CalendarOutcome outcome = writeCalendarFile(context, sink, name, line.batch.kinds, runs);
    for (const std::string& note : outcome.notes) {
      std::fprintf(env.err, "kelvor: %s\n", withoutControls(note).c_str());
    }
    return outcome.status;
  });
}

// The events of the window, one line each. A window without events (or a
// selection without any) succeeds: on standard output it prints nothing,
// so that a cron job that runs it sends no mail; a file named for it is
// left empty, as the window is, never with an earlier window's lines.
Status runUpcoming(const CommandLine& line, const BatchEnvironment& env, RunContext& context) {
  const BatchOptions& options = line.batch;
  SelectedRuns runs;
  Status status = checkBeforeRun(line, context, env.err);
  if (status)
    status = selectRunsOfKinds(context, options.kinds, presetStart(options.startRin), runs);
  if (!status && status.code() != Status::Code::NothingFound) return status;
  CalendarDay from{options.upcomingFrom[0], options.upcomingFrom[1], options.upcomingFrom[2]};
  if (from.year == 0) {
    const auto now = env.time.now();
    from = CalendarDay{now.year, now.month, now.day};
  }
  // Only the events of the window are kept, as their records are built.
  const UpcomingList list =
      upcomingEventsOf(runs.records(context), from, options.upcomingDays, context.settings().feb29);
  if (!list.status) return list.status;
  const std::vector<UpcomingEvent>& upcoming = list.events;
  if (upcoming.empty() && options.outputFile.empty()) return Status::ok();
  return writeOutput(options, env, context, [&](OutputSink& sink, const std::string& name) {
    for (const UpcomingEvent& event : upcoming) sink.write(upcomingLine(event) + "\n");
    if (!sink.close()) return fileWriteFailure(name, sink.status().message());
    return Status::ok();
  });
}

// The outputs whose bytes are no text: to a terminal they would show as
// rubbish and could move it into states of its own.
struct BinaryOutput {
  Destination::Writer writer;
  const char* name;
};
constexpr BinaryOutput kBinaryOutputs[] = {
    {Destination::Writer::PdfFile, "The PDF calendar"},
    {Destination::Writer::XlsxFile, "The spreadsheet"},
};

// The refusal of a binary output to standard output that is a terminal;
// empty when the output may go where it is going.
std::string binaryToTerminal(const CommandLine& line, std::FILE* out) {
  if (!line.batch.outputFile.empty() || line.batch.upcomingDays > 0) return {};
  if (::isatty(::fileno(out)) != 1) return {};
  const Destination::Writer writer = destinationOf(line.batch.settings).writer;
  for (const BinaryOutput& output : kBinaryOutputs) {
    if (output.writer == writer) {
      return std::string(output.name) +
             " is a binary file: give --output=FILE or redirect standard output";
    }
  }
  return {};
}

}  // namespace

int runBatch(const CommandLine& line, const BatchEnvironment& env) {
  const std::string refusal = binaryToTerminal(line, env.out);
  if (!refusal.empty()) {
    std::fputs(commandLineFault(refusal).c_str(), env.err);
    return 2;
  }
  ProgramState state;
  state.settings = line.batch.settings;
  state.reportTitle = line.batch.reportTitle;
  state.outputFileName = line.batch.outputFile.empty() ? "-" : line.batch.outputFile;
  state.rememberDirectories = false;
  state.privateWorkFiles = true;
  // Nobody can end a batch run's work with Esc, and nobody sees its
  // progress.
  RunContext context{state, env.time, nullptr, nullptr};
  Status status;
  if (line.batch.upcomingDays > 0) {
    status = runUpcoming(line, env, context);
  } else if (isCalendarFile(line.batch.settings)) {
    status = runCalendarFile(line, env, context);
  } else {
    status = runOnce(line, env, context);
  }
  if (status) return 0;
  // The words may hold bytes of the database or of a path: no terminal
  // command among them reaches the terminal.
  std::fprintf(
      env.err, "kelvor: %s\n",
      status.message().empty() ? "the run failed" : withoutControls(status.message()).c_str());
  return 1;
}

}  // namespace kelvor
