// kelvor-import: converts a GEDCOM file into a PAF 2.x database directory.
//
//   kelvor-import [--force] [--details] FAMILY.ged DIR
//
// Exit codes: 0 done, 1 the import failed (the reason on stderr), 2 bad
// arguments (the usage on stderr).
#include <cstdio>
#include <string>
#include <vector>

#include "gedcom/gedcom_import.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/safe_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelvor-import [--force] [--details] FAMILY.ged DIR\n"
    "Converts the GEDCOM file FAMILY.ged into a PAF 2.x database (NAME2.DAT,\n"
    "INDIV2.DAT, MARR2.DAT) in the directory DIR, which is created if needed.\n"
    "  --force     replace a database that DIR already holds\n"
    "  --details   name each cut text and dropped record with its line number\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kelvor::guardStandardDescriptors();
  kelvor::gedcom::ImportOptions options;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  bool details = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--force") {
      options.force = true;
    } else if (!optionsEnded && arg == "--details") {
      details = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "kelvor-import: unknown option %s\n",
                   kelvor::withoutControls(arg).c_str());
      return usage();
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2 || operands[0].empty() || operands[1].empty()) return usage();

  const kelvor::gedcom::ImportReport report =
      kelvor::gedcom::importGedcom(operands[0], operands[1], options);
  if (!report.ok()) {
    std::fprintf(stderr, "kelvor-import: %s\n", kelvor::withoutControls(report.message).c_str());
    if (report.error == kelvor::gedcom::ImportError::DatabaseExists) {
      std::fputs("kelvor-import: use --force to replace it.\n", stderr);
    }
    return 1;
  }
  // Paths and the texts of the GEDCOM file may hold terminal commands.
  std::printf("Converted %s into %s:\n", kelvor::withoutControls(operands[0]).c_str(),
              kelvor::withoutControls(operands[1]).c_str());
  for (const std::string& line : report.lines()) {
    std::printf("%s\n", kelvor::withoutControls(line).c_str());
  }
  if (details && !report.detailLines().empty()) {
    std::printf("Details:\n");
    // The texts are code page 437; a Linux terminal reads UTF-8 (whose
    // glyphs of the code page are never control characters).
    for (const std::string& line : report.detailLines()) {
      std::printf("  %s\n", kelvor::cp437ToUtf8(line).c_str());
    }
  }
  return 0;
}
