// The screen buffer shown on a terminal through ncursesw.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace kelvor {

// How the terminal can show the 16 text colours.
enum class ColorMode {
  None,     // no colours: brightness as bold, light backgrounds reversed
  Eight,    // 8 colours: bright foregrounds as bold
  Sixteen,  // 16 foreground colours of their own
};

// The curses colour number of a text palette colour 0-15 (the palette
// numbers blue first, curses numbers red first).
int cursesColor(int paletteColor);

struct CellStyle {
  short pair = 0;
  unsigned long attributes = 0;  // curses attr_t bits
};
CellStyle cellStyle(ColorPair colors, ColorMode mode);

// The words shown in place of the screen while the terminal is smaller than
// 80 x 25, wrapped into lines of at most `columns` characters.
std::string sizeMessage(int columns, int rows);
std::vector<std::string> wrapWords(const std::string& text, int width);

// REQUIRES: an active TerminalSession. All calls are made with the screen's
// lock held (present() by the Screen itself), since ncurses is not
// thread-safe.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay();
  void present(const Screen& screen) override;
  // Takes in a change of the terminal size and redraws everything when there
  // was one. Returns whether the terminal is large enough for the screen.
  bool checkSize(const Screen& screen);
  // Draws everything afresh, as after the terminal was resized.
  void redraw(const Screen& screen);
  // Draws everything afresh after the terminal was given back (a suspend),
  // which left the cursor visible in the terminal's own shape.
  void resumed(const Screen& screen);

 private:
  bool takeNewSize();
  bool largeEnough() const;
  void drawCells(const Screen& screen);
  void placeCursor(const Screen& screen);
  void drawSizeMessage();

  ColorMode mode_ = ColorMode::None;
  bool showingMessage_ = false;
  int cursorVisibility_ = -1;
  int cursorStyle_ = -1;  // the DECSCUSR number last sent
};

}  // namespace kelvor
