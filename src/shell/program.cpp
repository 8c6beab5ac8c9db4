/*
 * Takes the program from its arguments to its exit code. The start sets the colours, loads the
 * calendar settings and settles the data directory, then the main menu loop runs one screen per
 * choice. The screens share one ProgramState through the Context, so a run reads what the menus
 * before it have set. The way out is a ProgramExit, thrown from below and caught in one place.
 */
#include "shell/program.h"

#include "core/screen_frame.h"
#include "shell/calendar_config.h"
#include "shell/data_directory.h"
#include "shell/execution.h"
#include "shell/menus.h"
#include "shell/settings_screens.h"

namespace kelvor {

// The arguments "/data/my" and "files" give "/data/my files", so a path with single blanks needs
// no quotes. Without arguments, or with blanks only, the tail is empty.
std::string commandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  size_t start = tail.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : tail.substr(start);
}

ProgramState initialState(const TimeSource& time) {
  ProgramState state;
  state.settings = RunSettings::defaults(static_cast<int16_t>(time.now().year));
  return state;
}

void mainMenuLoop(Context& context) {
  while (true) {
    showGedcomLosses(context);
    drawScreenFrame(context);
    switch (MenuSelector(context.console, mainMenu())) {
      case MainChoice::DataDirectory:
        DataDirectoryScreen(context);
        break;
      case MainChoice::Events:
        EventSelectionScreen(context);
        break;
      case MainChoice::PrintOptions:
        PrintOptionsScreen(context);
        break;
      case MainChoice::Modifiers:
        ModifiersScreen(context);
        break;
      case MainChoice::Execution:
        runSelection(context);
        break;
      case MainChoice::ReturnToSystem:
        // This does not return, so the case needs no break and the loop no other end.
        exitProgram(context);
    }
  }
}

int runProgram(Console& console, ProgramState& state, const std::string& tail) {
  return runProgramToItsEnd(console, state, tail).code;
}

ProgramExit runProgramToItsEnd(Console& console, ProgramState& state, const std::string& tail) {
  // Stands outside the try block because the handler still needs it to finish the exit.
  Context context{console, state};
  try {
    console.screen.setColors(state.settings.normalColors);
    console.screen.clear();
    loadCalendarConfig(state, state.settings);
    if (tail.empty()) {
      DataDirectoryScreen(context);
    } else {
      loadRecentDirectories(context);
      state.dataDirectory = tail;
      // A directory from the command line skips the directory screen only if it passes the check.
      if (!validateDataDirectory(context)) DataDirectoryScreen(context);
    }
    mainMenuLoop(context);
  } catch (const ProgramExit& exit) {
    finishProgramExit(context, exit);
    return exit;
  }
}

}  // namespace kelvor
