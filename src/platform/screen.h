// The 80 x 25 text screen the whole program writes to.
//
// Every cell holds one code page 437 byte and a colour attribute; the screen
// also keeps the cursor (position, visibility, shape) and the current colours.
// Screens of the program write here only; a Display shows the buffer (the
// terminal backend) or nothing at all (tests read the buffer directly).
//
// Rows and columns count from 1. All operations are safe to call from the
// clock thread and the main flow at once: each takes the screen's lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kelvor {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Foreground 0-15 of the standard text palette, plus 16 for blinking;
// background 0-7.
struct ColorPair {
  uint8_t foreground = 7;
  uint8_t background = 1;
  bool operator==(const ColorPair&) const = default;
};

constexpr int kBlink = 16;

inline ColorPair blinking(ColorPair c) {
  return ColorPair{static_cast<uint8_t>((c.foreground & 15) | kBlink), c.background};
}

struct Cell {
  uint8_t ch = ' ';
  ColorPair colors{};
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, Block };

class Screen;

// Something that shows the screen buffer. present() is called with the
// screen's lock held; it must not call back into the Screen.
class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const Screen& screen) = 0;
};

class Screen {
 public:
  Screen();

  void setColors(ColorPair colors);
  ColorPair colors() const;

  void moveCursor(int row, int col);
  int cursorRow() const;
  int cursorCol() const;
  void showCursor(bool visible);
  bool cursorVisible() const;
  void setCursorShape(CursorShape shape);
  CursorShape cursorShape() const;

  // Blanks the whole screen in the current colours; cursor to row 1, column 1.
  void clear();

  // Writes bytes at the cursor in the current colours and moves the cursor
  // after them. Past column 80 the text goes on at column 1 of the next row;
  // past row 25 the screen scrolls up one row. Bytes 10 and 13 are not
  // special here: use newLine().
  void write(std::string_view bytes);
  void writeAt(int row, int col, std::string_view bytes);
  // Cursor to column 1 of the next row, scrolling at the bottom.
  void newLine();
  // Writes `count` blanks from (row, col) in the current colours; the cursor
  // ends after them.
  void blank(int row, int col, int count);

  // Writes cells without touching the cursor or the current colours, cut at
  // column 80. The clock uses this for its 8 cells.
  void putCells(int row, int col, std::string_view bytes, ColorPair colors);

  Cell cell(int row, int col) const;
  // The 80 bytes of a row, exactly as stored.
  std::string rowText(int row) const;
  // The row without its trailing blanks.
  std::string rowTrimmed(int row) const;
  // The whole screen as 25 lines of text joined by '\n', trailing blanks cut.
  std::string dump() const;

  // The display is shown the buffer by flush() and by the clock; both only
  // when something changed since the last showing.
  void setDisplay(Display* display);
  void flush();
  bool dirty() const;

  // A number that grows with every change of the cells, the cursor or the
  // colours, and an identity no other screen of the process shares: a
  // caller that wrote something can tell that the screen still shows it.
  uint64_t changes() const;
  uint64_t id() const { return id_; }

  // Lets a caller make several changes that no other thread sees half done.
  std::recursive_mutex& mutex() const { return mutex_; }

 private:
  void putByte(uint8_t byte);
  void scrollUp();
  void touched() {
    dirty_ = true;
    changes_.fetch_add(1, std::memory_order_relaxed);
  }

  mutable std::recursive_mutex mutex_;
  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  ColorPair colors_{};
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Underline;
  Display* display_ = nullptr;
  bool dirty_ = true;
  // Read without the lock: a progress display asks for it at every record.
  std::atomic<uint64_t> changes_{0};
  const uint64_t id_;
};

}  // namespace kelvor
