// The column header of a report and the width its name column leaves.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_settings.h"

namespace kelvor {

struct ColumnLayout {
  std::string columnHeader;
  // The width the display name is fitted to, so that date, identifier and
  // name of an individual event make at most 80 characters.
  int16_t nameWidth = 0;
};

// By event type and identifier option; marriages have no ID number column
// and show "ID #" like "None".
ColumnLayout buildColumnHeader(const RunSettings& settings);

}  // namespace kelvor
