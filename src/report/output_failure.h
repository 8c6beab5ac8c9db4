// The failures of an output pass that leave the run intact: a printer that
// cannot be reached, an output file or KV.IDX that cannot be written or
// read back. The pass stops, TEMP.DAT and the PAF files stay as they are,
// and the user is told in words before the run-again options return.
#pragma once

#include <string>

#include "core/program_state.h"
#include "platform/status.h"

namespace kelvor {

// IOErrors in words: "The printer could not be reached: <reason>."
Status printerFailure(const std::string& reason);
// The failure to open the printer: a message that is already a sentence
// (CUPS's, which names what is wrong) as it is, a reason in lower-case
// words as printerFailure says it.
Status printerOpenFailure(const Status& opening);
// "The file <name> could not be written: <reason>." A name too long for the
// four message rows is shortened from the left.
Status fileWriteFailure(const std::string& name, const std::string& reason);

// The reason given for an output file that names a file of the database or
// of the run.
inline constexpr const char* kFileInUseReason = "it is one of the database or work files in use";

// True when `path` names the same file as one of the PAF files, TEMP.DAT or
// KV.IDX of the data directory, or the GEDCOM file the database came from,
// compared by device and inode with links followed (so under any spelling,
// a hard link or a link), or a file in the cache of converted GEDCOM files:
// writing it would destroy the run or the family's file, so output is never
// sent there.
bool isFileInUse(const ProgramState& state, const std::string& path);

}  // namespace kelvor
