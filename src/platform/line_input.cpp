#include "platform/line_input.h"

#include <algorithm>

namespace kelvor {

namespace {

void showField(Screen& screen, int row, int col, const std::string& text) {
  // Columns count from 1: with 10 cells from col to the row's end, room is 10 and the last 9 bytes
  // show.
  int room = kScreenCols - col + 1;
  // Keep one cell free for the cursor after the last character.
  size_t visible = static_cast<size_t>(std::max(room - 1, 1));
  std::string shown = text.size() > visible ? text.substr(text.size() - visible) : text;
  // The blanks erase the character that Backspace took off the end.
  std::string padded = shown + std::string(static_cast<size_t>(room) - shown.size(), ' ');
  screen.writeAt(row, col, padded.substr(0, static_cast<size_t>(room)));
  screen.moveCursor(row, col + static_cast<int>(shown.size()));
}

// Reads the line; Esc ends it with nothing when `escLeaves`, else is
// ignored as the other control characters are.
std::optional<std::string> readField(Console& console, std::string_view prompt, size_t maxLength,
                                     bool escLeaves) {
  Screen& screen = console.screen;
  screen.write(prompt);
  const int row = screen.cursorRow();
  const int col = std::min(screen.cursorCol(), kScreenCols);
  std::string text;
  screen.showCursor(true);
  screen.moveCursor(row, col);
  while (true) {
    KeyCode key = console.waitKey();
    if (key == keys::kEnter) break;
    if (key == keys::kEsc && escLeaves) return std::nullopt;
    if (key == keys::kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        showField(screen, row, col, text);
      }
      continue;
    }
    if (key < 32 || key > 255) continue;
    if (text.size() >= maxLength) continue;
    text.push_back(static_cast<char>(key));
    showField(screen, row, col, text);
  }
  return text;
}

}  // namespace

std::string readLine(Console& console, std::string_view prompt, size_t maxLength) {
  return *readField(console, prompt, maxLength, false);
}

std::optional<std::string> readLineUnlessEsc(Console& console, std::string_view prompt,
                                             size_t maxLength) {
  return readField(console, prompt, maxLength, true);
}

}  // namespace kelvor
