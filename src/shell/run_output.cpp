#include "shell/run_output.h"

#include "calendar/calendar_output.h"
#include "calendar/ics_export.h"
#include "core/destinations.h"
#include "core/screen_frame.h"
#include "core/screen_progress.h"
#include "report/list_viewer.h"
#include "shell/menus.h"
#include "shell/run_screens.h"
#include "shell/settings_screens.h"

namespace kelvor {

namespace {

bool toFile(const RunSettings& settings) { return destinationOf(settings).writesFile(); }

void clearWithBanner(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
  drawBanner(context);
}

// One pass to the destination of the settings, its progress drawn on the
// screen, a list for the screen shown in the list viewer.
Status deliverPass(Context& context, RunState& run, const OutputDevices& devices) {
  ScreenRun screenRun(context);
  OutputDevices shown = devices;
  if (!shown.showList) {
    shown.showList = [&context](RunState& run, const std::string& heading, int32_t count) {
      viewList(context, run, heading, count);
    };
  }
  if (isCalendarFile(context.settings())) {
    return runCalendarPass(screenRun.context(), run, shown);
  }
  return runOutputPass(screenRun.context(), run, shown);
}

}  // namespace

void outputPassWithChecks(Context& context, RunState& run, const OutputDevices& devices) {
  if (toFile(context.settings()) && !confirmOutputFile(context)) {
    clearWithBanner(context);
    return;
  }
  const Status delivered = deliverPass(context, run, devices);
  endWithRunFailure(context, delivered, RunPhase::Output);
  if (!delivered) {
    showRunRefusal(context, delivered.message());
    clearWithBanner(context);
  } else if (!run.passNotes.empty()) {
    showRunRefusal(context, leftOutMessage(run.passNotes, 3));
    clearWithBanner(context);
  }
}

void RunAgainScreen(Context& context, RunState& run, const OutputDevices& devices) {
  while (true) {
    drawScreenFrame(context);
    switch (MenuSelector(context.console, runAgainMenu())) {
      case RunAgainChoice::ChangePrintOption:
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
