// The name a calendar file gives itself (X-WR-CALNAME, the title of a PDF
// calendar): the database and the kinds of its events.
#pragma once

#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/run_kind.h"

namespace kelvor {

// "royal92 birthdays", "royal92 living birthdays and marriages",
// "royal92 birthdays, marriages and deaths", in the calendar language
// (calendar_words.h). A kind given twice is named once.
std::string calendarName(const std::string& databaseName, const std::vector<RunKind>& kinds);

// The name of the database: the GEDCOM file without its directory and
// ".ged", or the last part of the data directory.
std::string databaseNameOf(const ProgramState& state);

}  // namespace kelvor
