#include "shell/batch_mode.h"

#include <cstdio>
#include <functional>
#include <string>

#include "core/destinations.h"
#include "core/run_settings.h"
#include "core/screen_frame.h"
#include "platform/files.h"
#include "platform/safe_text.h"
#include "report/csv_writer.h"
#include "report/ics_export.h"
#include "report/modules.h"
#include "report/output_failure.h"
#include "report/output_pass.h"
#include "report/output_sink.h"
#include "report/pdf_export.h"
#include "report/recoding_sink.h"
#include "report/upcoming_list.h"
#include "selection/run_driver.h"
#include "shell/data_directory.h"
#include "shell/event_runs.h"
#include "shell/run_output.h"

namespace kelvor {

namespace {

// A batch run has nobody at the keyboard. Its steps return their failures
// instead of waiting on a message, so a wait is a step that still asks:
// it stops the run (as a failure without words of its own).
struct UnansweredWait {};

class NoKeyboard : public Keyboard {
 public:
  KeyCode waitKey() override { throw UnansweredWait{}; }
  // Nobody can end a batch run's work with Esc.
  std::optional<KeyCode> pollKey() override { return std::nullopt; }
};

class SilentSound : public Sound {
 public:
  void bell() override {}
  void tone(int, int) override {}
};

// A batch run has no screen to spare for what converting its GEDCOM file
// lost; it goes to the error stream, and the run goes on.
void tellGedcomLosses(ProgramState& state, std::FILE* err) {
  if (state.gedcomLosses.empty()) return;
  std::fprintf(err, "kelvor: converting %s cut or dropped:\n", state.databaseLabel.c_str());
  for (const std::string& loss : state.gedcomLosses) std::fprintf(err, "  %s\n", loss.c_str());
  state.gedcomLosses.clear();
}

// Files by their path, or standard output when the run names no file.
OutputDevices batchDevices(const BatchOptions& options, std::FILE* out) {
  OutputDevices devices = systemOutputDevices();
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
Status checkBeforeRun(const CommandLine& line, Context& context, std::FILE* err) {
  ProgramState& state = context.state;
  const BatchOptions& options = line.batch;
  state.dataDirectory = line.target;
  Status status = openDataDirectory(context);
  if (!status) return status;
  tellGedcomLosses(state, err);
  if (options.startRin != 0 && options.startRin > state.settings.indivHeader.recordCount) {
    return Status::invalidArgument("RINs must be between 1 and " +
                                   std::to_string(state.settings.indivHeader.recordCount) + ".");
  }
  if (!options.outputFile.empty() && fileExists(options.outputFile) && !options.replaceOutput) {
    return Status::invalidArgument(options.outputFile +
                                   " already exists; give --force to replace it.");
  }
  return Status::ok();
}

// The whole run; the Status of the step that failed.
Status runOnce(const CommandLine& line, const BatchEnvironment& env, Context& context) {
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

// Checks the command line's run, then gathers the events of one run per
// kind of --events.
Status gatherEvents(const CommandLine& line, const BatchEnvironment& env, Context& context,
                    GatheredEvents& events) {
  Status status = checkBeforeRun(line, context, env.err);
  if (!status) return status;
  return gatherEventsOfRuns(context, line.batch.kinds, presetStart(line.batch.startRin), events);
}

// Opens the run's output (a file, or standard output for "-") and hands it
// to `write` with its name; a file of the run itself is refused.
Status writeOutput(const BatchOptions& options, const BatchEnvironment& env, Context& context,
                   const std::function<Status(OutputSink&, const std::string&)>& write) {
  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  OpenedSink opening = batchDevices(options, env.out).openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  return write(*opening.value(), name);
}

// One run per kind of --events, all their events in one iCalendar file. A
// kind without events is passed over; the dates no calendar has are named
// on the error stream and do not fail the run.
Status runIcs(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  StatusOr<const IcsModule*> module = icsModule();  // before the file replaces another
  if (!module) return module.status();
  GatheredEvents events;
  Status status = gatherEvents(line, env, context, events);
  if (!status) return status;
  return writeOutput(line.batch, env, context, [&](OutputSink& sink, const std::string& name) {
    IcsOutcome outcome = exportIcs(context, sink, name, line.batch.kinds, events);
    for (const std::string& note : outcome.notes) {
      std::fprintf(env.err, "kelvor: %s\n", withoutControls(note).c_str());
    }
    return outcome.status;
  });
}

// One run per kind of --events, all their events as CSV rows.
Status runCsv(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  GatheredEvents events;
  Status status = gatherEvents(line, env, context, events);
  if (!status) return status;
  return writeOutput(line.batch, env, context, [&](OutputSink& sink, const std::string& name) {
    return writeCsvFile(sink, name, context.settings(), events.records);
  });
}

// The events of the window, one line each. A window without events (or a
// selection without any) writes nothing and succeeds, so that a cron job
// that runs it sends no mail.
Status runUpcoming(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  const BatchOptions& options = line.batch;
  GatheredEvents events;
  Status status = gatherEvents(line, env, context, events);
  if (status.code() == Status::Code::NothingFound) return Status::ok();
  if (!status) return status;
  CalendarDay from{options.upcomingFrom[0], options.upcomingFrom[1], options.upcomingFrom[2]};
  if (from.year == 0) {
    const auto now = env.time.now();
    from = CalendarDay{now.year, now.month, now.day};
  }
  const std::vector<UpcomingEvent> upcoming =
      upcomingEvents(events.records, from, options.upcomingDays, context.settings().feb29);
  if (upcoming.empty()) return Status::ok();
  return writeOutput(options, env, context, [&](OutputSink& sink, const std::string& name) {
    for (const UpcomingEvent& event : upcoming) sink.write(upcomingLine(event) + "\n");
    if (!sink.close()) return fileWriteFailure(name, sink.error());
    return Status::ok();
  });
}

// One run per kind of --events, all their events in one PDF calendar. A
// selection without any events still gives the calendar, with empty grids
// and "No events found." on the error stream; the dates no calendar has are
// named there too. Neither fails the run.
Status runPdf(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  StatusOr<const PdfModule*> module = pdfModule();  // before the file replaces another
  if (!module) return module.status();
  GatheredEvents events;
  Status status = gatherEvents(line, env, context, events);
  if (status.code() == Status::Code::NothingFound) {
    std::fprintf(env.err, "kelvor: %s\n", status.message().c_str());
  } else if (!status) {
    return status;
  }
  return writeOutput(line.batch, env, context, [&](OutputSink& sink, const std::string& name) {
    PdfOutcome outcome = exportPdf(context, sink, name, line.batch.kinds, events);
    for (const std::string& note : outcome.notes) {
      std::fprintf(env.err, "kelvor: %s\n", note.c_str());
    }
    return outcome.status;
  });
}

}  // namespace

int runBatch(const CommandLine& line, const BatchEnvironment& env) {
  Screen screen;
  NoKeyboard keyboard;
  SilentSound sound;
  Console console{screen, keyboard, sound, env.time};
  ProgramState state;
  state.settings = line.batch.settings;
  state.reportTitle = line.batch.reportTitle;
  state.outputFileName = line.batch.outputFile.empty() ? "-" : line.batch.outputFile;
  state.rememberDirectories = false;
  state.privateWorkFiles = true;
  state.showsProgress = false;
  Context context{console, state};
  Status status;
  try {
    if (line.batch.upcomingDays > 0) {
      status = runUpcoming(line, env, context);
    } else {
      switch (destinationOf(line.batch.settings).writer) {
        case Destination::Writer::ICalendarFile:
          status = runIcs(line, env, context);
          break;
        case Destination::Writer::PdfFile:
          status = runPdf(line, env, context);
          break;
        case Destination::Writer::CsvFile:
          status = runCsv(line, env, context);
          break;
        default:
          status = runOnce(line, env, context);
      }
    }
  } catch (const ProgramExit& exit) {
    // The run ends the program only when it cannot go on.
    status = exit.status.isOk() ? Status::ioError({}) : exit.status;
  } catch (const UnansweredWait&) {
    status = Status::ioError({});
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
