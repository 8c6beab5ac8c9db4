/*
 * Keeps the cells, the cursor and the current colours in memory under one recursive mutex, so that
 * a method holding the lock can call another that takes it. Text written at the cursor goes
 * through putByte, which wraps and scrolls, while putCells stores straight into the cells. Changes
 * to cells or cursor end in touched(), and flush() shows the buffer only when that has marked it
 * dirty.
 */
#include "platform/screen.h"

#include <algorithm>
#include <atomic>

namespace kelvor {

namespace {

int clampRow(int row) { return std::clamp(row, 1, kScreenRows); }
int clampCol(int col) { return std::clamp(col, 1, kScreenCols); }

}  // namespace

namespace {
std::atomic<uint64_t> g_nextScreenId{1};
}  // namespace

Screen::Screen() : id_(g_nextScreenId++) {
  for (auto& row : cells_) row.fill(Cell{' ', colors_});
}

void Screen::setColors(ColorPair colors) {
  std::lock_guard lock(mutex_);
  colors_ = colors;
  // Counted as a change but not marked dirty: no stored cell differs until something is written in
  // the new colours.
  changes_.fetch_add(1, std::memory_order_relaxed);
}

ColorPair Screen::colors() const {
  std::lock_guard lock(mutex_);
  return colors_;
}

void Screen::moveCursor(int row, int col) {
  std::lock_guard lock(mutex_);
  row_ = clampRow(row);
  col_ = clampCol(col);
  touched();
}

int Screen::cursorRow() const {
  std::lock_guard lock(mutex_);
  return row_;
}

int Screen::cursorCol() const {
  std::lock_guard lock(mutex_);
  // col_ is 81 once column 80 has been written; callers are told 80.
  return std::min(col_, kScreenCols);
}

void Screen::showCursor(bool visible) {
  std::lock_guard lock(mutex_);
  cursorVisible_ = visible;
  touched();
}

bool Screen::cursorVisible() const {
  std::lock_guard lock(mutex_);
  return cursorVisible_;
}

void Screen::setCursorShape(CursorShape shape) {
  std::lock_guard lock(mutex_);
  cursorShape_ = shape;
  touched();
}

CursorShape Screen::cursorShape() const {
  std::lock_guard lock(mutex_);
  return cursorShape_;
}

void Screen::clear() {
  std::lock_guard lock(mutex_);
  for (auto& row : cells_) row.fill(Cell{' ', colors_});
  row_ = 1;
  col_ = 1;
  touched();
}

void Screen::scrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', colors_});
}

void Screen::putByte(uint8_t byte) {
  // The wrap waits for the next byte: filling row 25 leaves col_ at 81 without scrolling, and the
  // byte after it scrolls and lands in row 25, column 1.
  if (col_ > kScreenCols) {
    col_ = 1;
    if (row_ == kScreenRows) {
      scrollUp();
    } else {
      ++row_;
    }
  }
  cells_[row_ - 1][col_ - 1] = Cell{byte, colors_};
  ++col_;
}

void Screen::write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  for (char c : bytes) putByte(static_cast<uint8_t>(c));
  // The cursor rests on column 80 after a write that filled the row, as a
  // text screen shows it; the next byte still goes to the next row.
  touched();
}

void Screen::writeAt(int row, int col, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  moveCursor(row, col);
  write(bytes);
}

void Screen::newLine() {
  std::lock_guard lock(mutex_);
  // Also drops a pending wrap: from row 5 with col_ at 81 the cursor goes to row 6, not row 7.
  col_ = 1;
  if (row_ == kScreenRows) {
    scrollUp();
  } else {
    ++row_;
  }
  touched();
}

void Screen::blank(int row, int col, int count) {
  std::lock_guard lock(mutex_);
  writeAt(row, col, std::string(static_cast<size_t>(std::max(count, 0)), ' '));
}

void Screen::putCells(int row, int col, std::string_view bytes, ColorPair colors) {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > kScreenRows) return;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Not clamped as in writeAt: with col -2 the first three bytes are skipped and the fourth
    // lands in column 1.
    int c = col + static_cast<int>(i);
    if (c < 1) continue;
    if (c > kScreenCols) break;
    cells_[row - 1][c - 1] = Cell{static_cast<uint8_t>(bytes[i]), colors};
  }
  touched();
}

Cell Screen::cell(int row, int col) const {
  std::lock_guard lock(mutex_);
  return cells_[clampRow(row) - 1][clampCol(col) - 1];
}

std::string Screen::rowText(int row) const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const Cell& c : cells_[clampRow(row) - 1]) text.push_back(static_cast<char>(c.ch));
  return text;
}

std::string Screen::rowTrimmed(int row) const {
  std::string text = rowText(row);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::dump() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    out += rowTrimmed(r);
    if (r < kScreenRows) out += '\n';
  }
  return out;
}

void Screen::setDisplay(Display* display) {
  std::lock_guard lock(mutex_);
  display_ = display;
  // Marks the buffer dirty so that a newly attached display gets it at the next flush(), even if
  // nothing was written since.
  touched();
}

void Screen::flush() {
  std::lock_guard lock(mutex_);
  if (display_ != nullptr && dirty_) {
    display_->present(*this);
    dirty_ = false;
  }
}

uint64_t Screen::changes() const { return changes_.load(std::memory_order_relaxed); }

bool Screen::dirty() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

}  // namespace kelvor
