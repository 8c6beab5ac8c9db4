// The command line: an interactive start on a data directory (or a GEDCOM
// file), or one batch run with every run setting given as an option.
#pragma once

#include <string>
#include <vector>

#include "core/run_kind.h"
#include "core/run_settings.h"

namespace kelvor {

struct BatchOptions {
  RunSettings settings;     // defaults of the current year, changed by the options
  std::string reportTitle;  // the Event Selection item the options stand for
  // Every kind of --events, in the order given; the first one is also in
  // settings and reportTitle. Only the destinations that take several kinds
  // (takesSeveralKinds) accept more than one.
  std::vector<RunKind> kinds;
  std::string outputFile;  // empty: the plain layout on standard output
  int32_t startRin = 0;    // ancestors or descendants of this RIN
  bool replaceOutput = false;
  // --upcoming=N: the events of the N days from upcomingFrom (year, month,
  // day; year 0: today) instead of a list; 0: no upcoming list.
  int upcomingDays = 0;
  int upcomingFrom[3] = {0, 0, 0};
  // The names of the PDF calendar's options given (year, months, ...).
  std::vector<std::string> calendarOptions;
};

struct CommandLine {
  enum class Mode { Interactive, Batch, Help, Version, Error };
  Mode mode = Mode::Interactive;
  // The data directory or GEDCOM file: the command tail in interactive mode.
  std::string target;
  BatchOptions batch;
  std::string error;  // why the command line was refused (Mode::Error)
};

// True for the lists that hold the events of several kinds: the calendar
// files (iCalendar, PDF, CSV, the web page) and the upcoming list.
bool takesSeveralKinds(const BatchOptions& options);

// REQUIRES: argv[0] is the program name. currentYear fills the defaults.
CommandLine parseCommandLine(int argc, const char* const* argv, int16_t currentYear);

// The text of `kelvor --help`.
std::string usageText();

// The usage lines alone, shown under the reason a command line is refused.
std::string usageLines();

// What standard error says of a refused command line (exit status 2): the
// reason, without terminal commands, then the usage lines and where to
// read more.
std::string commandLineFault(const std::string& reason);

// The text of `kelvor --version`.
std::string versionText();

}  // namespace kelvor
