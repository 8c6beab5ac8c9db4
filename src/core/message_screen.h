// Message screens: words shown from the top of a cleared screen, clear of
// the clock, which owns row 1 from column 73.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace kelvor {

// How many columns a message row has: 72 on row 1, clear of the clock, and
// the whole row below it.
size_t messageRowWidth(int row);

// The rows that `text` takes when it starts at column 1 of `firstRow`: each
// at most as wide as its row leaves room for (72 on row 1, 80 below). A row
// is broken at the last blank that leaves it shorter than its width (the
// blank is dropped), or, when no blank does, after its last column: so a
// row shorter than its width was broken at a blank, and a full row in the
// middle of a word. An empty text takes one empty row.
std::vector<std::string> messageRows(const std::string& text, int firstRow);

// Clears the screen in `colors` and shows the lines from row 1, column 1,
// each starting on a row of its own and wrapped as messageRows says. What
// does not fit above row 25 is left out. The lines are UTF-8 (the paths in
// them are kept as the file system names them) and are drawn through the
// code page.
void showMessageLines(Screen& screen, ColorPair colors, const std::vector<std::string>& lines);

}  // namespace kelvor
