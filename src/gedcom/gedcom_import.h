// Imports a GEDCOM file into a PAF 2.x database directory: the one call
// behind `kelvor-import FAMILY.ged DIR` and behind opening a GEDCOM file in
// the program.
#pragma once

#include <string>
#include <vector>

#include "gedcom/gedcom_issues.h"
#include "platform/status.h"

namespace kelvor::gedcom {

struct ImportOptions {
  // Replace a database already in the directory; without it the import
  // refuses to touch one.
  bool force = false;
  // Files readable by the user alone (mode 0600), for the cache; otherwise
  // 0666 less the umask, as any new file.
  bool privateFiles = false;
};

enum class ImportError { None, CannotRead, NotGedcom, DatabaseExists, DatabaseInUse, CannotWrite };

struct ImportReport {
  ImportError error = ImportError::None;
  std::string message;  // the reason in words when the import failed
  int individuals = 0;
  int marriages = 0;
  int names = 0;  // records of the name file
  IssueCounts issues;
  std::vector<std::string> notes;

  bool ok() const { return error == ImportError::None; }
  // The failure as a Status (its words are `message`); Ok when the import
  // was done.
  Status status() const;
  // The report in words, one line each: the counts, what was cut or
  // dropped, what was repaired.
  std::vector<std::string> lines() const;
  // Each cut text and dropped record named with its line number
  // ("line 12: text ... was cut to ..."), texts in code page 437, ending
  // with how many more were only counted.
  std::vector<std::string> detailLines() const;
  // The "Cut or dropped:" part of lines() alone; empty when nothing was.
  std::vector<std::string> lossLines() const;
};

// The PAF files present in `directory`, found without regard to case.
std::vector<std::string> existingDatabaseFiles(const std::string& directory);

// Converts `gedcomPath` and writes NAME2.DAT, INDIV2.DAT and MARR2.DAT into
// `directory`, which is created with its parents when missing. The three
// files are written under new temporary names (created exclusively, so a
// link planted in the directory is never written through) and then renamed,
// so a failed import leaves no half-written database. Files the directory
// already has are replaced under their own names (case kept) when forced,
// and only while no program holds the database (DatabaseInUse otherwise).
ImportReport importGedcom(const std::string& gedcomPath, const std::string& directory,
                          const ImportOptions& options);

}  // namespace kelvor::gedcom
