// The progress display of long passes (the full scans, the writing of the
// sorted work file, the output passes): a scale on row 23 and, on row 24, a
// percentage with a bar of up to 50 half blocks that ends under the "100".
// Also the five-column counts the scans and walks show on row 15.
#pragma once

#include <cstdint>
#include <string>

#include "core/program_state.h"

namespace kelvor {

inline constexpr const char* kProgressScale =
    "   %  1                       50                     100";

// Sets the progress colours and draws the scale at row 23, column 1. The
// colours stay in force for showProgress.
void showProgressScale(Context& context);

// The text of row 24 for item i of `total`: the percentage right-aligned in
// five columns and a blank, then the bar of byte 223. Item i above the
// total is shown as the total; a total below 1 shows 0 and no bar.
std::string progressText(int32_t item, int32_t total);

// Writes progressText at row 24, column 1 in the current colours. Cheap
// enough to be called once per record of a 32767-record file.
void showProgress(Context& context, int32_t item, int32_t total);

// The number right-aligned in five columns ("#####"); wider numbers in full.
std::string formatCount5(int32_t value);

// Writes formatCount5 at (row, col) in the current colours.
void showCount5(Context& context, int row, int col, int32_t value);

}  // namespace kelvor
