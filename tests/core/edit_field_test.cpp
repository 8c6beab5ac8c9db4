/*
 * Checks the line editor at two levels. The FieldEditor tests hand key codes straight to handleKey
 * and look at the text, the cursor, the modes and the KeyResult. The EditField tests queue keys on
 * a VirtualConsole and then look at its screen, its sound, the returned text and the exit code.
 * Keys without an exit key among them end in KeysExhausted, which lets a test see the screen in
 * the middle of an edit.
 */
#include "core/edit_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvor {
namespace {

using namespace keys;

struct EditorCase {
  const char* name;
  std::string text;
  int maxLength;
  std::vector<KeyCode> keys;
  std::string expected;  // the text as edited, its blanks kept
  // Counted from 0; it equals the length of the text when it stands after the last character, as
  // typing "ABC" leaves it at 3.
  int cursor;
  int tones;
};

// The key's number stands above the low byte, 30 * 256 = 7680, so it cannot be taken for a
// character code such as 0x8E.
constexpr KeyCode kAltA = 30 * 256;
constexpr KeyCode kCtrlA = 1;

// Typing can take the cursor one place past the text, but Right stops on the last character of
// "AB", at 1, and End goes from 3 back to 2 in "ABC". Deleting moves the rest left and puts a
// blank at the end, so "ABCD" without its B is "ACD ", still four long.
TEST(FieldEditor, KeysActAsTheTableSays) {
  const std::string full17 = "ABCDEFGHIJKLMNOPQ";
  // Ctrl+Left goes to the word before the current one: from 11, inside JONES, to 4 and not to 9.
  // After Ctrl+Q and y in insert mode "ABCDEF" is 7 characters long, in overwrite mode 6. A full
  // text refuses a character at its end with a tone; further left, an insert pushes out the last
  // character silently.
  const EditorCase cases[] = {
      {"typing into an empty text", "", 17, {'A', 'B', 'C'}, "ABC", 3, 0},
      {"Right after the last character", "", 17, {'A', 'B', 'C', kRight}, "ABC", 3, 0},
      {"End onto the last character", "", 17, {'A', 'B', 'C', kEnd}, "ABC", 2, 0},
      {"End on an empty text", "", 17, {kEnd}, "", 0, 0},
      {"Right stops on the last character", "AB", 17, {kRight, kRight, kRight}, "AB", 1, 0},
      {"insert at the end of a full text",
       "",
       17,
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'Z'},
       full17,
       17,
       1},
      {"insert in a full text drops the last",
       full17,
       17,
       {kRight, 'Z'},
       "AZBCDEFGHIJKLMNOP",
       2,
       0},
      {"overwrite replaces", "ABC", 17, {kIns, kRight, 'x'}, "AxC", 2, 0},
      {"overwrite at the end adds nothing", "AB", 17, {kIns, kEnd, 'X', 'Y'}, "AX", 2, 1},
      {"Backspace and Left at 0 do nothing", "ABC", 17, {kBackspace, kLeft}, "ABC", 0, 0},
      {"Backspace keeps the length", "ABCD", 17, {kRight, kRight, kBackspace}, "ACD ", 1, 0},
      {"Del keeps the length", "ABCD", 17, {kRight, kDel}, "ACD ", 1, 0},
      {"Del after the last character", "", 17, {'A', 'B', kDel}, "AB", 2, 0},
      {"Home", "ABCD", 17, {kEnd, kHome}, "ABCD", 0, 0},
      {"Ctrl+Right on an empty text", "", 17, {kCtrlRight}, "", 0, 0},
      {"Ctrl+Right after the last character", "", 17, {'A', 'B', kCtrlRight}, "AB", 2, 0},
      {"Ctrl+Right to the next word", "SMITH JONES", 17, {kCtrlRight}, "SMITH JONES", 6, 0},
      {"Ctrl+Left to the first word",
       "SMITH JONES",
       17,
       {kCtrlRight, kCtrlLeft},
       "SMITH JONES",
       0,
       0},
      {"Ctrl+Left from inside a word",
       "ANN MARY JONES",
       17,
       {kCtrlRight, kCtrlRight, kRight, kRight, kCtrlLeft},
       "ANN MARY JONES",
       4,
       0},
      {"Ctrl+Right over trailing blanks", "ANN   ", 17, {kCtrlRight}, "ANN   ", 5, 0},
      {"Ctrl+Left after the last character",
       "",
       17,
       {'A', 'B', ' ', 'C', 'D', kCtrlLeft},
       "AB CD",
       0,
       0},
      {"Ctrl+Q y blanks to the end (insert)",
       "ABCDEF",
       17,
       {kRight, kRight, kCtrlQ, 'y'},
       "AB     ",
       2,
       0},
      {"Ctrl+Q y blanks to the end (overwrite)",
       "ABCDEF",
       17,
       {kIns, kRight, kRight, kCtrlQ, 'y'},
       "AB    ",
       2,
       0},
      {"Ctrl+Q is used up by x", "", 17, {kCtrlQ, 'x', 'y'}, "xy", 2, 0},
      {"Ctrl+Q then Y is ordinary", "ABC", 17, {kRight, kCtrlQ, 'Y'}, "AYBC", 2, 0},
      {"Ctrl+Q survives other keys", "ABCDEF", 17, {kCtrlQ, kRight, kRight, 'y'}, "AB     ", 2, 0},
      {"Ctrl+Y blanks the text", "ABC", 17, {kEnd, kCtrlY}, "   ", 0, 0},
      {"Esc restores the entry text", "ANN", 17, {'X', 'Y', kIns, kEsc}, "ANN", 0, 0},
      {"Alt, F3 and Ctrl+A sound the tone", "ANN", 17, {kAltA, kF3, kCtrlA, kPgUp}, "ANN", 0, 4},
      {"characters above 127 are typed", "", 17, {0x8E}, "\x8E", 1, 0},
  };
  for (const EditorCase& c : cases) {
    // Each row needs a new editor, because overwrite mode or a pending Ctrl+Q left by one row
    // would change the next.
    FieldEditor editor(c.text, c.maxLength);
    int tones = 0;
    for (KeyCode key : c.keys) {
      FieldEditor::KeyResult r = editor.handleKey(key);
      EXPECT_FALSE(r.finished) << c.name;
      tones += r.tone ? 1 : 0;
    }
    EXPECT_EQ(editor.text(), c.expected) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    EXPECT_EQ(tones, c.tones) << c.name;
  }
}

TEST(FieldEditor, ModesAndPendingCtrlQ) {
  FieldEditor editor("AB", 17);
  EXPECT_TRUE(editor.insertMode());
  editor.handleKey(kIns);
  EXPECT_FALSE(editor.insertMode());
  editor.handleKey(kCtrlQ);
  EXPECT_TRUE(editor.pendingCtrlQ());
  editor.handleKey(kEsc);
  EXPECT_TRUE(editor.insertMode()) << "Esc turns insert mode on";
  EXPECT_TRUE(editor.pendingCtrlQ()) << "only a printable key uses it up";
  editor.handleKey('z');
  EXPECT_FALSE(editor.pendingCtrlQ());
}

// The entry text is twice the maximum. Only bounds are checked, not the resulting text: the cursor
// may stand right after the last character at most, and typing must not lengthen the text beyond
// its first 8 characters.
TEST(FieldEditor, TextLongerThanTheMaximumNeverLeavesTheCursorBeyondIt) {
  FieldEditor editor("ABCDEFGH", 4);
  const KeyCode sequence[] = {kEnd, kRight, 'x', 'y', kBackspace, kDel, kCtrlQ, 'y'};
  for (KeyCode key : sequence) editor.handleKey(key);
  EXPECT_LE(editor.cursor(), static_cast<int>(editor.text().size()));
  EXPECT_LE(editor.text().size(), 8u);
}

struct ExitCase {
  KeyCode key;
  int code;
};

// The blanks after ANN show that result() drops them whichever key ends the edit, while text()
// keeps them.
TEST(FieldEditor, ExitKeys) {
  const ExitCase cases[] = {{kEnter, 0}, {kTab, 0},  {kShiftTab, -2}, {kUp, 1},
                            {kDown, -1}, {kF1, 100}, {kF2, -100}};
  for (const ExitCase& c : cases) {
    FieldEditor editor("ANN   ", 17);
    FieldEditor::KeyResult r = editor.handleKey(c.key);
    EXPECT_TRUE(r.finished) << c.key;
    EXPECT_EQ(r.exitCode, c.code) << c.key;
    EXPECT_FALSE(r.tone) << c.key;
    EXPECT_EQ(editor.result(), "ANN") << c.key;
  }
  FieldEditor escape("ANN", 17);
  EXPECT_FALSE(escape.handleKey(kEsc).finished) << "Esc never ends the edit";
}

// Runs EditField at row 5, column 10 on the keys; the screen shows `before`
// there first.
struct EditRun {
  explicit EditRun(const std::string& shown) {
    vc.screen.writeAt(5, 10, shown);
    vc.screen.moveCursor(5, 10);
  }
  VirtualConsole vc;
  // No exit key in the ExitKeys table gives 99, so a code that EditField failed to set would show.
  int exitCode = 99;
};

// Typing before ANN gives "ABCDEFANN" in columns 10 to 18. Esc goes back to three characters, so
// columns 13 to 18 must be blanked or the old tail would stay.
TEST(EditField, EscRestoresAndRedrawsWithoutLeftovers) {
  EditRun run("ANN");
  run.vc.keyboard.type("ABCDEF");
  run.vc.keyboard.press({kEsc, kTab});
  std::string text = "ANN";
  EditField(run.vc.console, text, run.exitCode, 17);
  EXPECT_EQ(text, "ANN");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.vc.screen.rowTrimmed(5), std::string(9, ' ') + "ANN");
}

TEST(EditField, ShowsTheTextWhileEditing) {
  EditRun run("SMITH");
  run.vc.keyboard.press({kRight, 'X'});
  std::string text = "SMITH";
  // Neither key ends the edit, so the exception comes when the queue is empty, with the field
  // still on the screen.
  EXPECT_THROW(EditField(run.vc.console, text, run.exitCode, 17), KeysExhausted);
  EXPECT_EQ(run.vc.screen.rowTrimmed(5), std::string(9, ' ') + "SXMITH");
  EXPECT_EQ(run.vc.screen.cursorRow(), 5);
  EXPECT_EQ(run.vc.screen.cursorCol(), 12);
}

TEST(EditField, F2ReturnsTheTextSoFarWithoutTrailingBlanks) {
  EditRun run("ANNA");
  // End stands on the last A, and Del leaves "ANN ", whose blank is dropped on return.
  run.vc.keyboard.press({kEnd, kDel, kF2});
  std::string text = "ANNA";
  EditField(run.vc.console, text, run.exitCode, 17);
  EXPECT_EQ(text, "ANN");
  EXPECT_EQ(run.exitCode, -100);
}

TEST(EditField, EnterOnTrailingBlanks) {
  EditRun run("ANN   ");
  run.vc.keyboard.press(kEnter);
  std::string text = "ANN   ";
  EditField(run.vc.console, text, run.exitCode, 17);
  EXPECT_EQ(text, "ANN");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.vc.screen.cursorVisible());
}

TEST(EditField, CtrlQThenYReturnsTheStart) {
  EditRun run("ABCDEF");
  run.vc.keyboard.press({kRight, kRight, kCtrlQ, 'y', kDown});
  std::string text = "ABCDEF";
  EditField(run.vc.console, text, run.exitCode, 17);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(run.exitCode, -1);
}

TEST(EditField, CursorShapeShowsTheMode) {
  EditRun run("ANN");
  std::string text = "ANN";
  EXPECT_THROW(EditField(run.vc.console, text, run.exitCode, 17), KeysExhausted);
  EXPECT_EQ(run.vc.screen.cursorShape(), CursorShape::Underline);
  EXPECT_TRUE(run.vc.screen.cursorVisible());
  EXPECT_EQ(run.vc.screen.cursorCol(), 10);

  run.vc.keyboard.press(kIns);
  EXPECT_THROW(EditField(run.vc.console, text, run.exitCode, 17), KeysExhausted);
  EXPECT_EQ(run.vc.screen.cursorShape(), CursorShape::Block);

  // Esc turns insert mode on whatever came before it, so the last key decides the shape.
  run.vc.keyboard.press({kIns, kEsc, kIns, kEsc});
  EXPECT_THROW(EditField(run.vc.console, text, run.exitCode, 17), KeysExhausted);
  EXPECT_EQ(run.vc.screen.cursorShape(), CursorShape::Underline);
}

TEST(EditField, UnusableKeysSoundTheErrorTone) {
  EditRun run("ANN");
  // The first three keys each sound the tone. Left and Backspace at position 0 do nothing,
  // silently, and Enter ends the edit.
  run.vc.keyboard.press({kAltA, kF3, kCtrlA, kLeft, kBackspace, kEnter});
  std::string text = "ANN";
  EditField(run.vc.console, text, run.exitCode, 17);
  EXPECT_EQ(run.vc.sound.tones, 3);
  EXPECT_EQ(run.vc.sound.bells, 0);
  EXPECT_EQ(text, "ANN");
}

TEST(EditField, PendingCtrlQCarriesToTheNextField) {
  VirtualConsole vc;
  int exitCode = 0;
  std::string first = "ONE";
  // Tab is not printable, so Ctrl+Q is still pending when the first edit ends. In the second field
  // the two Rights do not use it up either, and y blanks the text from position 2.
  vc.keyboard.press({kCtrlQ, kTab});
  EditField(vc.console, first, exitCode, 17);
  std::string second = "ABCDEF";
  vc.keyboard.press({kRight, kRight, 'y', kTab});
  EditField(vc.console, second, exitCode, 17);
  EXPECT_EQ(first, "ONE");
  EXPECT_EQ(second, "AB");
}

}  // namespace
}  // namespace kelvor
