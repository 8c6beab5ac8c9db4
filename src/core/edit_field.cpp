#include "core/edit_field.h"

#include <algorithm>
#include <utility>

namespace kelvor {

namespace {

// A Ctrl+Q outlives the edit it was typed in: the next printable key, in
// whichever field, uses it up.
bool gPendingCtrlQ = false;

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool isExitKey(KeyCode key, int& exitCode) {
  switch (key) {
    case keys::kEnter:
    case keys::kTab:
      exitCode = kEditNext;
      return true;
    case keys::kShiftTab:
      exitCode = kEditPrevious;
      return true;
    case keys::kUp:
      exitCode = kEditUp;
      return true;
    case keys::kDown:
      exitCode = kEditDown;
      return true;
    case keys::kF1:
      exitCode = kEditF1;
      return true;
    case keys::kF2:
      exitCode = kEditF2;
      return true;
    default:
      return false;
  }
}

}  // namespace

FieldEditor::FieldEditor(std::string text, int maxLength, bool pendingCtrlQ)
    : text_(std::move(text)),
      entryText_(text_),
      maxLength_(std::max(maxLength, 0)),
      pendingCtrlQ_(pendingCtrlQ) {}

std::string FieldEditor::result() const { return withoutTrailingBlanks(text_); }

bool FieldEditor::blankAt(int offset) const {
  // The place after the last character counts as a character that is not
  // a blank.
  return offset < length() && text_[static_cast<size_t>(offset)] == ' ';
}

void FieldEditor::deleteAt(int offset) {
  // The length stays: what follows moves left and a blank comes in at the end.
  text_.erase(static_cast<size_t>(offset), 1);
  text_.push_back(' ');
}

void FieldEditor::nextWord() {
  const int last = length() - 1;
  if (cursor_ >= last) return;
  while (!blankAt(cursor_) && cursor_ < last) ++cursor_;
  while (blankAt(cursor_) && cursor_ < last) ++cursor_;
}

void FieldEditor::previousWord() {
  while (!blankAt(cursor_) && cursor_ > 0) --cursor_;
  while (blankAt(cursor_) && cursor_ > 0) --cursor_;
  while (!blankAt(cursor_) && cursor_ > 0) --cursor_;
  if (cursor_ > 0) ++cursor_;
}

void FieldEditor::type(char c, KeyResult& result) {
  const size_t p = static_cast<size_t>(cursor_);
  if (insert_) {
    text_.insert(p, 1, c);
    // The character that falls off is the last one: c itself at the end.
    if (length() > maxLength_) text_.resize(static_cast<size_t>(maxLength_));
  } else if (cursor_ < length()) {
    text_[p] = c;
  }
  if (cursor_ < length()) {
    ++cursor_;
  } else {
    result.tone = true;
    // A text that came in longer than the maximum can be cut below the cursor.
    cursor_ = length();
  }
  // Ctrl+Q then "y" blanks from where the cursor stood to the end of the
  // text, the "y" included.
  if (c == 'y' && pendingCtrlQ_ && cursor_ >= 1 && cursor_ <= length()) {
    std::fill(text_.begin() + (cursor_ - 1), text_.end(), ' ');
    --cursor_;
  }
  pendingCtrlQ_ = false;
}

FieldEditor::KeyResult FieldEditor::handleKey(KeyCode key) {
  KeyResult result;
  if (isExitKey(key, result.exitCode)) {
    result.finished = true;
    return result;
  }
  switch (key) {
    case keys::kIns:
      insert_ = !insert_;
      break;
    case keys::kBackspace:
      if (cursor_ > 0) {
        --cursor_;
        deleteAt(cursor_);
      }
      break;
    case keys::kDel:
      if (cursor_ < length()) deleteAt(cursor_);
      break;
    case keys::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case keys::kRight:
      if (cursor_ < length() - 1) ++cursor_;
      break;
    case keys::kHome:
      cursor_ = 0;
      break;
    case keys::kEnd:
      cursor_ = std::max(length() - 1, 0);
      break;
    case keys::kCtrlRight:
      nextWord();
      break;
    case keys::kCtrlLeft:
      previousWord();
      break;
    case keys::kCtrlY:
      text_.assign(text_.size(), ' ');
      cursor_ = 0;
      break;
    case keys::kCtrlQ:
      pendingCtrlQ_ = true;
      break;
    case keys::kEsc:
      text_ = entryText_;
      cursor_ = 0;
      insert_ = true;
      break;
    default:
      if (key >= 32 && key <= 255) {
        type(static_cast<char>(key), result);
      } else {
        result.tone = true;
      }
  }
  return result;
}

void drawField(Screen& screen, FieldView& view, const FieldEditor& editor) {
  std::lock_guard lock(screen.mutex());
  screen.showCursor(false);
  std::string shown = editor.text();
  const int length = static_cast<int>(shown.size());
  if (length < view.shownLength) shown.append(static_cast<size_t>(view.shownLength - length), ' ');
  screen.writeAt(view.row, view.column, shown);
  view.shownLength = length;
  screen.moveCursor(view.row, view.column + editor.cursor());
  screen.setCursorShape(editor.insertMode() ? CursorShape::Underline : CursorShape::Block);
  screen.showCursor(true);
}

void EditField(Console& console, std::string& text, int& exitCode, int maxLength) {
  Screen& screen = console.screen;
  FieldView view{screen.cursorRow(), screen.cursorCol(), static_cast<int>(text.size())};
  FieldEditor editor(text, maxLength, gPendingCtrlQ);
  while (true) {
    drawField(screen, view, editor);
    FieldEditor::KeyResult result = editor.handleKey(console.waitKey());
    gPendingCtrlQ = editor.pendingCtrlQ();
    if (result.tone) console.sound.tone(kEditToneHertz, kEditToneMilliseconds);
    if (result.finished) {
      exitCode = result.exitCode;
      text = editor.result();
      screen.showCursor(true);
      return;
    }
  }
}

}  // namespace kelvor
