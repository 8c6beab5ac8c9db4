#include "shell/data_directory.h"

namespace kelvor {

void DataDirectoryScreen(Context&) {}

std::vector<std::string> loadRecentDirectories(Context&) { return {}; }

bool validateDataDirectory(Context& context) {
  std::string& dir = context.state.dataDirectory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  auto indiv = readPafHeader(dir, kIndividualFileName);
  auto marr = readPafHeader(dir, kMarriageFileName);
  context.settings().indivHeader = indiv.header;
  context.settings().marrHeader = marr.header;
  return indiv.status == HeaderStatus::Ok;
}

}  // namespace kelvor
