#include "shell/batch_mode.h"

#include "core/destinations.h"
#include "core/run_settings.h"
#include "core/screen_frame.h"
#include "platform/files.h"
#include "platform/safe_text.h"
#include "report/ics_export.h"
#include "report/output_failure.h"
#include "report/output_pass.h"
#include "report/output_sink.h"
#include "report/pdf_export.h"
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
};

class SilentSound : public Sound {
 public:
  void bell() override {}
  void tone(int, int) override {}
};

// Files by their path, or standard output when the run names no file.
OutputDevices batchDevices(const BatchOptions& options, std::FILE* out) {
  OutputDevices devices = systemOutputDevices();
  if (options.outputFile.empty()) {
    devices.openFile = [out](const std::string&) { return OpenedSink(borrowedStreamSink(out)); };
  }
  return devices;
}

// The checks before any run: the database, the starting RIN, the output
// file.
Status checkBeforeRun(const CommandLine& line, Context& context) {
  ProgramState& state = context.state;
  const BatchOptions& options = line.batch;
  state.dataDirectory = line.target;
  Status status = openDataDirectory(context);
  if (!status) return status;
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
  Status status = checkBeforeRun(line, context);
  if (!status) return status;
  RunState run;
  status = selectAndSort(context, run, presetStart(options.startRin));
  if (!status) return status;
  status = runOutputPass(context, run, batchDevices(options, env.out));
  endRun(run);
  return status;
}

// One run per kind of --events, all their events in one iCalendar file. A
// kind without events is passed over; the dates no calendar has are named
// on the error stream and do not fail the run.
Status runIcs(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  const BatchOptions& options = line.batch;
  Status status = checkBeforeRun(line, context);
  if (!status) return status;
  GatheredEvents events;
  status = gatherEventsOfRuns(context, options.kinds, presetStart(options.startRin), events);
  if (!status) return status;

  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  OpenedSink opening = batchDevices(options, env.out).openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  IcsOutcome outcome = exportIcs(context, *opening.value(), name, options.kinds, events);
  for (const std::string& note : outcome.notes) {
    std::fprintf(env.err, "kelvor: %s\n", withoutControls(note).c_str());
  }
  return outcome.status;
}

// One run per kind of --events, all their events in one PDF calendar. A
// selection without any events still gives the calendar, with empty grids
// and "No events found." on the error stream; the dates no calendar has are
// named there too. Neither fails the run.
Status runPdf(const CommandLine& line, const BatchEnvironment& env, Context& context) {
  const BatchOptions& options = line.batch;
  Status status = checkBeforeRun(line, context);
  if (!status) return status;
  GatheredEvents events;
  status = gatherEventsOfRuns(context, options.kinds, presetStart(options.startRin), events);
  if (status.code() == Status::Code::NothingFound) {
    std::fprintf(env.err, "kelvor: %s\n", status.message().c_str());
  } else if (!status) {
    return status;
  }

  const std::string name = context.state.outputFileName;
  if (isFileInUse(context.state, name)) return fileWriteFailure(name, kFileInUseReason);
  OpenedSink opening = batchDevices(options, env.out).openFile(name);
  if (!opening) return fileWriteFailure(name, opening.status().message());
  PdfOutcome outcome = exportPdf(context, *opening.value(), name, options.kinds, events);
  for (const std::string& note : outcome.notes) std::fprintf(env.err, "kelvor: %s\n", note.c_str());
  return outcome.status;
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
  state.openGedcom = env.openGedcom;
  Context context{console, state};
  Status status;
  try {
    switch (destinationOf(line.batch.settings).writer) {
      case Destination::Writer::ICalendarFile:
        status = runIcs(line, env, context);
        break;
      case Destination::Writer::PdfFile:
        status = runPdf(line, env, context);
        break;
      default:
        status = runOnce(line, env, context);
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
