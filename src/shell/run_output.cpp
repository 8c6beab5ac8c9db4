#include "shell/run_output.h"

#include "core/screen_frame.h"
#include "recordarray/record_array.h"
#include "run/run_messages.h"
#include "shell/menus.h"
#include "shell/settings_screens.h"

namespace kelvor {

namespace {

bool toFile(const RunSettings& settings) {
  return settings.printOption == PrintOption::PlainFile ||
         settings.printOption == PrintOption::CommaQuoteFile ||
         settings.printOption == PrintOption::CalendarFile;
}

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
  PassOutcome outcome = runOutputPass(context, run, devices);
  if (!outcome.delivered) {
    showRunRefusal(context, outcome.message);
    clearWithBanner(context);
  }
}

void endRun(RunState& run) {
  freeArray(run.sortHandle);
  run.sortHandle = 0;
  run.workFile.remove();
  run.indivFile.close();
  run.marrFile.close();
  run.lock.release();
}

void RunAgainScreen(Context& context, RunState& run, const OutputDevices& devices) {
  while (true) {
    drawScreenFrame(context);
    switch (MenuSelector(context.console, runAgainMenuList())) {
      case 1:
        PrintOptionsScreen(context);
        break;
      case 2:
        drawScreenFrame(context);
        applyIdentifierChoice(context, MenuSelector(context.console, identifierMenuList()));
        break;
      case 3:
        drawScreenFrame(context);
        outputPassWithChecks(context, run, devices);
        break;
      case 4:
        endRun(run);
        return;
      default:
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
