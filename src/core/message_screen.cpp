/*
 * Wraps text into rows whose width depends on the screen row they land on, then draws them until
 * the screen is full.
 */
#include "core/message_screen.h"

#include "platform/clock.h"
#include "platform/cp437.h"

namespace kelvor {

size_t messageRowWidth(int row) { return row == kClockRow ? kClockColumn - 1 : kScreenCols; }

std::vector<std::string> messageRows(const std::string& text, int firstRow) {
  std::vector<std::string> rows;
  size_t start = 0;
  int row = firstRow;
  do {
    const size_t width = messageRowWidth(row);
    size_t length = text.size() - start;
    bool atBlank = false;
    if (length > width) {
      // The search starts at the row's last column, so on an 80-column row a blank at offset 79
      // gives 79 characters.
      const size_t blank = text.rfind(' ', start + width - 1);
      // A blank at the start itself would give an empty row.
      atBlank = blank != std::string::npos && blank > start;
      length = atBlank ? blank - start : width;
    }
    rows.push_back(text.substr(start, length));
    start += length;
    // The blank the row was broken at starts no row.
    if (atBlank) ++start;
    ++row;
  } while (start < text.size());
  return rows;
}

void showMessageLines(Screen& screen, ColorPair colors, const std::vector<std::string>& lines) {
  std::lock_guard lock(screen.mutex());
  screen.setColors(colors);
  screen.clear();
  int row = 1;
  for (const std::string& line : lines) {
    // Converted before wrapping, so that one byte is one column.
    for (const std::string& part : messageRows(cp437FromUtf8(line), row)) {
      if (row >= kScreenRows) return;
      screen.writeAt(row++, 1, part);
    }
  }
}

}  // namespace kelvor
