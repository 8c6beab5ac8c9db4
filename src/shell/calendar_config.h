// The settings of the calendar files and the upcoming list, kept between
// sessions in calendar.conf beside KELVOR.CFG ($XDG_CONFIG_HOME/kelvor/):
// one "key=value" line a setting, for example
//   kinds=birthdays,marriages
//   living=no
//   year=0
//   months=1-12
//   week-start=locale
//   paper=a4
//   feb29=feb28
//   ics-from=0
//   ages=no
//   upcoming-days=30
//   christenings=no
// A year of 0 stands for the current year; "kinds=" (no kind) for the
// Event Selection's kind. The file is read leniently: a line that is no
// setting, or whose value is out of range, is passed over and the setting
// keeps its default.
#pragma once

#include <string>

#include "core/program_state.h"
#include "core/run_settings.h"
#include "platform/status.h"

namespace kelvor {

inline constexpr const char* kCalendarConfigName = "calendar.conf";

// Beside the recent-directory file; empty when that has no place.
std::string calendarConfigPath(const ProgramState& state);

// The file's text for the settings, and the settings of a text.
std::string calendarConfigText(const RunSettings& settings);
void applyCalendarConfigText(const std::string& text, RunSettings& settings);

// Reads the file into the settings; a missing or unreadable file changes
// nothing.
void loadCalendarConfig(const ProgramState& state, RunSettings& settings);

// Replaces the file whole (a new file renamed over it, as every output is:
// platform/replace_file.h) or leaves it as it was; when it could not be
// written, the whole sentence for the user: "The calendar settings could
// not be saved in PATH: permission denied."
Status saveCalendarConfig(const ProgramState& state, const RunSettings& settings);

}  // namespace kelvor
