/*
 * Delivers the output of a finished selection and then offers the run-again menu on the same
 * sorted data, without selecting again. Each pass goes through outputPassWithChecks, which settles
 * the overwrite question first and reports failures or left-out records after. The run's files,
 * array and lock stay held between passes, until endRun gives them up on either way out of the
 * menu.
 */
#include "shell/run_output.h"

#include "core/destinations.h"
#include "core/screen_frame.h"
#include "recordarray/record_array.h"
#include "report/ics_export.h"
#include "run/run_messages.h"
#include "shell/menus.h"
#include "shell/settings_screens.h"

namespace kelvor {

namespace {

bool toFile(const RunSettings& settings) { return destinationOf(settings).writesFile(); }

void clearWithBanner(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
  drawBanner(context);
}

}  // namespace

void outputPassWithChecks(Context& context, RunState& run, const OutputDevices& devices) {
  if (toFile(context.settings()) && !confirmOutputFile(context)) {
    clearWithBanner(context);
    return;
  }
  const Status delivered = runOutputPass(context, run, devices);
  if (!delivered) {
    showRunRefusal(context, delivered.message());
    clearWithBanner(context);
  } else if (!run.passNotes.empty()) {
    showRunRefusal(context, leftOutMessage(run.passNotes, 3));
    clearWithBanner(context);
  }
}

void endRun(RunState& run) {
  freeArray(run.sortHandle);
  // Cleared so that the run no longer names an array that has been freed.
  run.sortHandle = 0;
  run.workFile.remove();
  run.indivFile.close();
  run.marrFile.close();
  // The lock goes last, so it is still held while the work file is deleted and the data files are
  // closed.
  run.lock.release();
}

void RunAgainScreen(Context& context, RunState& run, const OutputDevices& devices) {
  while (true) {
    drawScreenFrame(context);
    switch (MenuSelector(context.console, runAgainMenu())) {
      case RunAgainChoice::ChangePrintOption:
        // Only the settings change here; nothing is written until "Run Output Again" is chosen.
        PrintOptionsScreen(context);
        break;
      case RunAgainChoice::ChangeIdentifierOption:
        drawScreenFrame(context);
        applyIdentifierChoice(context, MenuSelector(context.console, identifierMenu()));
        break;
      case RunAgainChoice::RunOutputAgain:
        drawScreenFrame(context);
        outputPassWithChecks(context, run, devices);
        break;
      case RunAgainChoice::ReturnToMainMenu:
        endRun(run);
        return;
      case RunAgainChoice::ReturnToSystem:
        // The run must be ended first, since exitProgram does not come back to do it.
        endRun(run);
        exitProgram(context);
    }
  }
}

void runOutput(Context& context, RunState& run, const OutputDevices& devices) {
  outputPassWithChecks(context, run, devices);
  RunAgainScreen(context, run, devices);
}

void runOutput(Context& context, RunState& run) { runOutput(context, run, systemOutputDevices()); }

}  // namespace kelvor
