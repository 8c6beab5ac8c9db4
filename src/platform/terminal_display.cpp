// Draws the screen buffer through ncurses, turning each cell's byte and colours into a wide
// character with a colour pair and attributes. present() first adopts a changed terminal size,
// then draws either the cells or, when the terminal is too small, a message saying so. The
// cursor's visibility and shape are remembered and sent only when they change. The macro must
// stand before curses.h, which declares the wide-character calls only with it.
#define NCURSES_WIDECHAR 1
#include "platform/terminal_display.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <sstream>

#include "platform/cp437.h"
#include "platform/terminal_session.h"

namespace kelvor {

namespace {

// Numbers start at 1 because curses keeps pair 0 for the terminal's default colours. Foreground 7
// on background 1 is 1 + 56 + 1 = 58; the highest, 15 on 7, is 128.
short pairNumber(int foreground, int background) {
  return static_cast<short>(1 + foreground * 8 + background);
}

ColorMode setUpColors() {
  // start_color() must come before the tests below, since it sets COLORS and COLOR_PAIRS.
  if (!has_colors() || start_color() == ERR) return ColorMode::None;
  ColorMode mode = ColorMode::None;
  // The highest pair number must be below COLOR_PAIRS: 16 colours with only 128 pairs give Eight,
  // not Sixteen.
  if (COLORS >= 16 && COLOR_PAIRS > pairNumber(15, 7)) {
    mode = ColorMode::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS > pairNumber(7, 7)) {
    mode = ColorMode::Eight;
  } else {
    return ColorMode::None;
  }
  int foregrounds = mode == ColorMode::Sixteen ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      init_pair(pairNumber(fg, bg), static_cast<short>(cursesColor(fg)),
                static_cast<short>(cursesColor(bg)));
    }
  }
  return mode;
}

wchar_t glyph(uint8_t byte, bool unicode) {
  char32_t ch = cp437ToUnicode(byte);
  if (!unicode && ch > 0x7E) return L'?';
  return static_cast<wchar_t>(ch);
}

}  // namespace

int cursesColor(int paletteColor) {
  constexpr std::array<int, 8> kBase = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  // The palette and curses order red and blue differently, hence the table; the bright bit is
  // carried over. Palette colour 12 becomes COLOR_RED + 8 = 9.
  return kBase[paletteColor & 7] + (paletteColor & 8);
}

CellStyle cellStyle(ColorPair colors, ColorMode mode) {
  int fg = colors.foreground & 15;
  int bg = colors.background & 7;
  bool bright = (fg & 8) != 0;
  CellStyle style;
  switch (mode) {
    case ColorMode::Sixteen:
      style.pair = pairNumber(fg, bg);
      break;
    case ColorMode::Eight:
      // Brightness is shown by bold, as the pairs cover only 8 foregrounds: 14 on 1 becomes pair
      // 50 (6 on 1) with A_BOLD.
      style.pair = pairNumber(fg & 7, bg);
      if (bright) style.attributes |= A_BOLD;
      break;
    case ColorMode::None:
      if (bright) style.attributes |= A_BOLD;
      if (bg == 7) style.attributes |= A_REVERSE;
      break;
  }
  if ((colors.foreground & kBlink) != 0) style.attributes |= A_BLINK;
  return style;
}

std::string sizeMessage(int columns, int rows) {
  std::ostringstream text;
  text << "kelvor needs a terminal of at least " << kScreenCols << " columns and " << kScreenRows
       << " rows; this one has " << columns << " x " << rows << ". Enlarge it, or press q to quit.";
  return text.str();
}

std::vector<std::string> wrapWords(const std::string& text, int width) {
  // At least 1, or the loop that cuts long words would take nothing off and never end.
  const size_t room = static_cast<size_t>(width < 1 ? 1 : width);
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // The 1 is the joining space: at width 10, "needs a" and "terminal" would take 16, so a new
    // line begins.
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(line);
      line.clear();
    }
    // A word wider than a line is cut into full pieces; at width 4, "terminal" gives "term" and
    // leaves "inal" to start the next line.
    while (word.size() > room) {
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, room));
      word.erase(0, room);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Needs ncurses to be started already; the colour mode stays as found here.
TerminalDisplay::TerminalDisplay() : mode_(setUpColors()) {}

void TerminalDisplay::present(const Screen& screen) {
  if (!terminalActive()) return;
  // After a resize the terminal's contents can't be relied on, so the next update repaints
  // everything.
  if (takeNewSize()) clearok(curscr, TRUE);
  if (!largeEnough()) {
    drawSizeMessage();
    return;
  }
  if (showingMessage_) {
    // On a terminal larger than 80 x 25 the message may reach cells that drawCells does not
    // overwrite.
    werase(stdscr);
    showingMessage_ = false;
  }
  drawCells(screen);
  placeCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
  // The shape goes out after the update so that it reaches the terminal
  // between two complete screens, never inside one of ncurses' sequences.
  int style = screen.cursorShape() == CursorShape::Underline ? 4 : 2;
  if (style != cursorStyle_) {
    setCursorStyle(style);
    cursorStyle_ = style;
  }
}

bool TerminalDisplay::checkSize(const Screen& screen) {
  if (!terminalActive()) return true;
  // present() asks for the size again within redraw(), but finds it already adopted, so this does
  // not repeat itself.
  if (takeNewSize()) redraw(screen);
  return largeEnough();
}

void TerminalDisplay::redraw(const Screen& screen) {
  if (!terminalActive()) return;
  clearok(curscr, TRUE);
  present(screen);
}

void TerminalDisplay::resumed(const Screen& screen) {
  // -1 matches no real visibility or style, so both are sent again; another program may have
  // changed them while this one was stopped.
  cursorVisibility_ = -1;
  cursorStyle_ = -1;
  redraw(screen);
}

bool TerminalDisplay::takeNewSize() {
  winsize size{};
  // A failed call or a size of zero leaves the size known so far in force.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  if (size.ws_row == LINES && size.ws_col == COLS) return false;
  // Updates LINES and COLS, which largeEnough() reads.
  resizeterm(size.ws_row, size.ws_col);
  return true;
}

bool TerminalDisplay::largeEnough() const { return LINES >= kScreenRows && COLS >= kScreenCols; }

// Writes all 2000 cells to the curses window; doupdate() then sends only what differs from the
// terminal.
void TerminalDisplay::drawCells(const Screen& screen) {
  const bool unicode = terminalSpeaksUnicode();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      Cell cell = screen.cell(row, col);
      CellStyle style = cellStyle(cell.colors, mode_);
      wchar_t text[2] = {glyph(cell.ch, unicode), L'\0'};
      cchar_t drawn;
      setcchar(&drawn, text, static_cast<attr_t>(style.attributes), style.pair, nullptr);
      // The last cell of the last row reports an error because the cursor
      // cannot move past it; the cell is drawn all the same.
      mvwadd_wch(stdscr, row - 1, col - 1, &drawn);
    }
  }
}

void TerminalDisplay::placeCursor(const Screen& screen) {
  int visibility = screen.cursorVisible() ? 1 : 0;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  // Must follow drawCells, which leaves the window's cursor at the last cell drawn; curses counts
  // from 0, the screen from 1.
  wmove(stdscr, screen.cursorRow() - 1, screen.cursorCol() - 1);
}

void TerminalDisplay::drawSizeMessage() {
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  std::vector<std::string> lines = wrapWords(sizeMessage(COLS, LINES), COLS);
  for (int i = 0; i < static_cast<int>(lines.size()) && i < LINES; ++i) {
    mvwaddnstr(stdscr, i, 0, lines[i].c_str(), COLS);
  }
  // Recorded in the same field placeCursor uses, so a visible cursor is switched on again when the
  // screen returns.
  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
  showingMessage_ = true;
}

}  // namespace kelvor
