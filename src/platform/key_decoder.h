// Turning what the terminal delivers into KeyCodes, without a terminal.
//
// ncurses gives either a character (wget_wch returns OK) or one of its KEY_*
// codes (KEY_CODE_YES). Keys that the terminal description does not name
// arrive as raw escape sequences, one character at a time; the decoder
// assembles those and recognises the common ones.
//
// A terminal sends Alt+key as ESC and the key in one write, so an ESC
// followed by a key in the same read is one extended key, as the PC's Alt
// keys are; an ESC that ends a read is the Esc key unless the rest of an
// escape sequence follows it within the escape delay.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace kelvor {

// Returned by the mapping functions for input that is no key of the program.
constexpr KeyCode kNoKey = 0;

struct TerminalInput {
  bool isKeyCode = false;  // value is a KEY_* code of ncurses
  int value = 0;           // otherwise a Unicode character
};

// The codes that ncurses gives at run time to keys named only in the
// terminal's extended capabilities (kLFT5, kRIT5); 0 when it has none.
struct ExtendedKeys {
  int ctrlLeft = 0;
  int ctrlRight = 0;
};

// A KEY_* code of ncurses as a KeyCode, or kNoKey.
KeyCode mapCursesKey(int code, const ExtendedKeys& extended);

// A typed character as a KeyCode: control characters as their code (127 and
// 8 both give Backspace, 10 and 13 both Enter), printable ASCII as itself,
// other characters as their code page 437 byte; kNoKey when it has none.
KeyCode mapCharacter(char32_t ch);

// A complete raw escape sequence (starting with ESC) as a KeyCode, or kNoKey.
KeyCode mapEscapeSequence(std::string_view sequence);

// The key a terminal sends as ESC followed by `ch` (Alt+ch): the extended
// key of Alt with that key on the PC (Alt+A 7680, Alt+0 33024), or
// keys::kAltOther for a key the PC has no Alt code for. Either case of a
// letter gives the same key.
KeyCode mapAltKey(char32_t ch);

class KeyDecoder {
 public:
  explicit KeyDecoder(ExtendedKeys extended = {}) : extended_(extended) {}

  void feed(TerminalInput input);
  // No input came within the escape delay: an Esc on its own is the Esc key,
  // and a sequence cut short is dropped.
  void inputPaused();
  // Everything the terminal had to give was taken: what comes next comes in
  // a later read.
  void endOfRead();
  // An Esc was read and what follows it decides what it was.
  bool awaitingSequence() const { return !sequence_.empty(); }
  // The keys decoded so far, oldest first.
  std::optional<KeyCode> nextKey();

 private:
  void feedCharacter(char32_t ch);
  void continueSequence(char32_t ch);
  void push(KeyCode key);

  ExtendedKeys extended_;
  std::string sequence_;       // ESC and what followed it so far
  bool escEndedRead_ = false;  // the ESC of sequence_ came at the end of a read
  bool overlong_ = false;      // the sequence outgrew any key's and is skipped
  std::deque<KeyCode> ready_;
};

}  // namespace kelvor
