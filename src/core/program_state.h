// The program-wide state and the devices, handed to every screen.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/status.h"
#include "tree/tree_records.h"

namespace kelvor {

inline constexpr const char* kDefaultOutputFileName = "KIRP.DAT";

struct ProgramState {
  RunSettings settings;
  // The chosen PAF database directory, ending in '/'; empty before one was
  // accepted. Its text keeps the case the user typed.
  std::string dataDirectory;
  // The Event Selection item last chosen; printed in report headings.
  std::string reportTitle;
  std::string outputFileName = kDefaultOutputFileName;
  // Set when the user refused to replace the existing output file: the next
  // output pass to a file asks the overwrite question again before writing.
  bool outputFileRefused = false;
  // Where the recent-directory file lives (KELVOR.CFG); empty means the
  // per-user configuration directory.
  std::string configPath;
  // Set once the user was told that KELVOR.CFG cannot be written, so that
  // the message is not repeated at every validation.
  bool recentFileWarningShown = false;
  // Set once the user was told that calendar.conf cannot be written.
  bool calendarConfigWarningShown = false;
  // False for a batch run, which leaves the recent list as it is.
  bool rememberDirectories = true;
  // True for a batch run: its work files are kept in its own memory, so
  // that runs at once on one database never meet.
  bool privateWorkFiles = false;
  // Where the current run keeps its work files (TEMP.FIL, TEMP.DAT,
  // KV.IDX), ending in '/': the data directory, or a private temporary one
  // (a batch run, a directory the program cannot write in). Empty: the data
  // directory.
  std::string workDirectory;
  // The shared lock on the database's NAME2.DAT, held from its validation
  // for as long as it is the data directory, so that no conversion replaces
  // it while it is read. Shared, so that a copy of the state holds it too.
  std::shared_ptr<FileLock> databaseLock;
  // Text shown in place of the directory on the status line (a GEDCOM file
  // name), when not empty.
  std::string databaseLabel;
  // The GEDCOM file the database was converted from, as it was given; empty
  // for a PAF database. An input of every run, like the PAF files.
  std::string gedcomPath;
  // The family tree of the GEDCOM file, read as the runs read a PAF
  // database's records (tree/tree_records.h); null for a PAF database.
  std::shared_ptr<const tree::RecordedTree> tree;
  // What the last conversion of a GEDCOM file cut or dropped, until it has
  // been told (before the main menu, or on the error stream of a batch run).
  std::vector<std::string> gedcomLosses;
};

struct Context {
  Console& console;
  ProgramState& state;

  Screen& screen() { return console.screen; }
  RunSettings& settings() { return state.settings; }
  KeyCode waitKey() { return console.waitKey(); }
};

// Thrown to end the program: by exitProgram (code 0, screen cleared) and by
// the failures that end it, leaving their message on the screen and in
// `status`. The program's top finishes it (finishProgramExit: the key a
// message waits for, the screen cleared after it); main() then restores
// the terminal, tells the message of a failure with a non-zero code on
// standard error and exits with the code. A batch run tells `status`.
struct ProgramExit {
  int code = 0;
  Status status;
  bool waitsForKey = false;  // the message stays until a key, then the screen is cleared
};

}  // namespace kelvor
