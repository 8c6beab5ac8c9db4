// The one-line text field editor of the search form: insert and overwrite
// modes, word movement, and the keys that end an edit and say where the
// caller goes next.
//
// FieldEditor holds the edit state and acts on keys without drawing;
// drawField shows it; EditField runs the two on a console.
#pragma once

#include <string>

#include "platform/console.h"

namespace kelvor {

// The number EditField returns with the text.
enum EditExitCode : int {
  kEditNext = 0,       // Enter, Tab
  kEditPrevious = -2,  // Shift+Tab
  kEditUp = 1,         // Up
  kEditDown = -1,      // Down
  kEditF1 = 100,       // F1
  kEditF2 = -100,      // F2
};

inline constexpr int kEditToneHertz = 999;
// One tick of the 18.2 Hz system timer.
inline constexpr int kEditToneMilliseconds = 55;

class FieldEditor {
 public:
  // What one key did.
  struct KeyResult {
    bool finished = false;  // the key ended the edit with exitCode
    int exitCode = kEditNext;
    bool tone = false;  // the key cannot be used here: sound the error tone
  };

  // Starts an edit of `text` in insert mode with the cursor at offset 0.
  // Insertions never make the text longer than `maxLength`. A Ctrl+Q that
  // was pending when the previous field's edit ended is passed in, since it
  // outlives the edit.
  FieldEditor(std::string text, int maxLength, bool pendingCtrlQ = false);

  KeyResult handleKey(KeyCode key);

  // The text as edited, its length kept (blanks included).
  const std::string& text() const { return text_; }
  // The text with its trailing blanks removed, as the edit returns it.
  std::string result() const;
  // 0-based; at most the length of the text.
  int cursor() const { return cursor_; }
  bool insertMode() const { return insert_; }
  bool pendingCtrlQ() const { return pendingCtrlQ_; }

 private:
  void type(char c, KeyResult& result);
  void deleteAt(int offset);
  void nextWord();
  void previousWord();
  bool blankAt(int offset) const;
  int length() const { return static_cast<int>(text_.size()); }

  std::string text_;
  std::string entryText_;
  int maxLength_;
  int cursor_ = 0;
  bool insert_ = true;
  bool pendingCtrlQ_;
};

// Where a field is shown and how many cells it showed last.
struct FieldView {
  int row = 1;
  int column = 1;
  int shownLength = 0;
};

// Writes the text at the field start in the colours in force, blanking what
// is left of a longer text shown before, then shows the cursor at the
// editor's offset: an underline in insert mode, a block in overwrite mode.
void drawField(Screen& screen, FieldView& view, const FieldEditor& editor);

// Edits `text` in place from the cursor position, in the colours in force,
// until one of the keys of EditExitCode is pressed. Returns with `text`
// edited and its trailing blanks removed, `exitCode` set, and the cursor
// visible where it was. Keys that cannot be used sound a 999 Hz tone of
// 55 ms. A pending Ctrl+Q is carried to the next call.
void EditField(Console& console, std::string& text, int& exitCode, int maxLength);

}  // namespace kelvor
