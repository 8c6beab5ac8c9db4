#include "search/identify_individual.h"

#include <cstdlib>

#include "platform/line_input.h"

namespace kelvor {

// A stand-in until the search form exists: asks for a RIN on one line.
int32_t identifyStartingIndividual(Context& context, RunState&) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
  context.screen().moveCursor(21, 1);
  std::string line = readLine(context.console, "Which RIN? ");
  long rin = std::strtol(line.c_str(), nullptr, 10);
  if (rin < 1 || rin > context.settings().indivHeader.recordCount) return 0;
  return static_cast<int32_t>(rin);
}

}  // namespace kelvor
