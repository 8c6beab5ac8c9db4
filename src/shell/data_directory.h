// The Data Directory Selection screen, the validation of a candidate PAF
// directory and the recent-directory file KELVOR.CFG.
//
// KELVOR.CFG is a plain text file of at most 8 directories, one per line,
// lines ending in CR LF, the most recently validated first. It is rewritten
// whole after every successful validation and never written otherwise.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/status.h"

namespace kelvor {

inline constexpr size_t kMaxRecentDirectories = 8;
inline constexpr const char* kRecentFileName = "KELVOR.CFG";

// Shows the screen until the user validates a directory or chooses "0";
// returns to the main menu either way.
void DataDirectoryScreen(Context& context);

// Reads the recent directories from KELVOR.CFG (at most 8; none when the
// file is missing). When no place for the file can be determined at all,
// prints "Failed to find original directory" and ends the program by
// throwing ProgramExit{1}.
std::vector<std::string> loadRecentDirectories(Context& context);

// Checks state.dataDirectory and, when it holds a database (or is a GEDCOM
// file that converts), takes it: the directory text is kept in its final
// form, the database is held with a shared lock, both headers are read into
// the settings and the directory goes to the front of KELVOR.CFG. A refused directory is emptied
// and the Status says why ("The directory you have selected ... does not exist."); the headers read
// last stay in force and nothing is written. Shows nothing and waits for no key (but for the
// warning that KELVOR.CFG cannot be written).
Status openDataDirectory(Context& context);

// The same without the recent list, for a run without a screen: shows
// nothing at all. Returns what the recent list would take (the directory,
// or the GEDCOM file's path).
StatusOr<std::string> openDatabase(ProgramState& state);

// openDataDirectory on the screen: true when the directory was taken. A
// refusal is shown in its words with "Hit any key to try again." and
// returns false after a key (the caller then opens the screen).
bool validateDataDirectory(Context& context);

// The first time a GEDCOM file was converted, one screen tells what PAF
// could not hold (state.gedcomLosses) and waits for a key; afterwards, and
// when nothing was lost, it does nothing.
void showGedcomLosses(Context& context);

// A typed or stored text as a directory: a leading "~/" becomes the home
// directory, and '/' is appended when the text does not end in one. The
// case is kept. A GEDCOM file (see isGedcomFile) keeps its name as it is.
std::string directoryText(const std::string& text);

// True when the text, without one trailing '/', ends in ".ged" in any case
// and names no directory: an existing GEDCOM file or a missing one.
bool isGedcomFile(const std::string& text);

// Where KELVOR.CFG lives: `configured` when it is set; otherwise in
// `userConfigDirectory` (ending in '/'); otherwise next to the program file.
// Empty when none of the three is known.
std::string chooseRecentFilePath(const std::string& configured,
                                 const std::string& userConfigDirectory,
                                 const std::string& programPath);

// The path of KELVOR.CFG for this program state, or empty (see above).
std::string recentFilePath(const ProgramState& state);

// Puts `directory` at the front of the list. An entry equal to it (exact
// text) is taken out of its old place; the other entries keep their order;
// a list that was full drops its last entry.
void putFirst(std::vector<std::string>& list, const std::string& directory);

// The first 8 lines of the file, each as a directory text (directoryText;
// a trailing CR is dropped first, so an empty line becomes "/"). A missing
// or unreadable file gives an empty list.
std::vector<std::string> readRecentFile(const std::string& path);

// Replaces the file with the list, one CR LF line per entry. The text goes
// to a temporary file in the same directory, which is then renamed into
// place, so the old file stays whole when writing fails half way. Creates
// the directory when it is missing. False when the file could not be written.
bool writeRecentFile(const std::string& path, const std::vector<std::string>& list);

}  // namespace kelvor
