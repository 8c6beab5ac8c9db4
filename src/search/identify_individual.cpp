#include "search/identify_individual.h"

#include <optional>
#include <string>

#include "core/menu.h"
#include "core/yes_no.h"
#include "paf/names.h"
#include "platform/line_input.h"
#include "run/run_files.h"
#include "search/form_individual.h"
#include "search/search_form.h"
#include "search/search_individual.h"
#include "search/whole_number.h"

namespace kelvor {

namespace {

constexpr int kPromptRow = 21;
constexpr int kRangeMessageRow = 22;
constexpr int kQuestionRow = 23;
constexpr const char* kRinPrompt = "Which RIN? ";

enum class IdentifyChoice { KnowRin, DoNotKnowRin, ReturnToMainMenu };

const Menu<IdentifyChoice>& identifyMenu() {
  static const Menu<IdentifyChoice> menu{
      "Identify Starting Individual",
      {{"Know RIN", IdentifyChoice::KnowRin}, {"Do not know RIN", IdentifyChoice::DoNotKnowRin}},
      {"Return to Main Menu", IdentifyChoice::ReturnToMainMenu}};
  return menu;
}

void writeEmphasised(Context& context, int row, const std::string& text) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().emphasisColors);
  screen.writeAt(row, 1, text);
  screen.setColors(context.settings().normalColors);
}

// Reads lines at the prompt until one is a whole number; each other line is
// answered with "Redo from start" and the prompt again on the next lines.
int64_t readRinNumber(Context& context) {
  Screen& screen = context.screen();
  screen.moveCursor(kPromptRow, 1);
  while (true) {
    const std::optional<int64_t> number = parseWholeNumber(readLine(context.console, kRinPrompt));
    if (number) return *number;
    screen.newLine();
    screen.write("Redo from start");
    screen.newLine();
  }
}

// Shows the record and asks whether it is the one meant.
bool confirmIndividual(Context& context, RunState& run, int32_t rin) {
  drawSearchForm(context);
  readIndividual(run.indivFile, rin, run.individual);
  NameFile names;
  openNames(context.state, names);
  showIndividualOnForm(context, names, run.individual);
  writeEmphasised(context, kQuestionRow,
                  "RIN = " + std::to_string(rin) + "  Is this the individual? (Y/N)");
  return waitForYesOrNo(context.console);
}

// The RIN typed and confirmed by the user, or 0 to show the menu again.
int32_t askForRin(Context& context, RunState& run) {
  const int32_t count = context.settings().indivHeader.recordCount;
  const int64_t number = readRinNumber(context);
  if (number < 1 || number > count) {
    writeEmphasised(context, kRangeMessageRow,
                    "RINs must be between 1 and " + std::to_string(count) + " .  Hit <Enter>");
    context.waitKey();
    return 0;
  }
  const int32_t rin = static_cast<int32_t>(number);
  return confirmIndividual(context, run, rin) ? rin : 0;
}

void reportNoMatch(Context& context) {
  // The row may still hold the last question of the search.
  context.screen().blank(kQuestionRow, 1, kScreenCols);
  writeEmphasised(context, kQuestionRow, "No match found.  Hit <Enter>");
  context.waitKey();
}

}  // namespace

int32_t identifyStartingIndividual(Context& context, RunState& run) {
  Screen& screen = context.screen();
  while (true) {
    screen.setColors(context.settings().normalColors);
    screen.clear();
    const IdentifyChoice choice = MenuSelector(context.console, identifyMenu());
    if (choice == IdentifyChoice::ReturnToMainMenu) return 0;
    int32_t rin = 0;
    if (choice == IdentifyChoice::KnowRin) {
      rin = askForRin(context, run);
    } else {
      rin = searchIndividual(context, run);
      if (rin == 0) reportNoMatch(context);
    }
    if (rin > 0) return rin;
  }
}

}  // namespace kelvor
