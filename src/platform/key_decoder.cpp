#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"

namespace kelvor {

namespace {

constexpr char32_t kEscChar = 27;
// Longer than any sequence a keyboard sends; a longer one is no key.
constexpr size_t kMaxSequence = 16;

constexpr KeyCode functionKey(int n) { return 256 * (58 + n); }

struct SequenceKey {
  std::string_view sequence;
  KeyCode key;
};

// What common terminals send for the keys the program uses, for when the
// terminal description does not name them.
constexpr SequenceKey kSequences[] = {
    {"\033[1;5D", keys::kCtrlLeft}, {"\033[1;5C", keys::kCtrlRight}, {"\033[5D", keys::kCtrlLeft},
    {"\033[5C", keys::kCtrlRight},  {"\033Od", keys::kCtrlLeft},     {"\033Oc", keys::kCtrlRight},
    {"\033[A", keys::kUp},          {"\033OA", keys::kUp},           {"\033[B", keys::kDown},
    {"\033OB", keys::kDown},        {"\033[C", keys::kRight},        {"\033OC", keys::kRight},
    {"\033[D", keys::kLeft},        {"\033OD", keys::kLeft},         {"\033[H", keys::kHome},
    {"\033OH", keys::kHome},        {"\033[1~", keys::kHome},        {"\033[7~", keys::kHome},
    {"\033[F", keys::kEnd},         {"\033OF", keys::kEnd},          {"\033[4~", keys::kEnd},
    {"\033[8~", keys::kEnd},        {"\033[2~", keys::kIns},         {"\033[3~", keys::kDel},
    {"\033[5~", keys::kPgUp},       {"\033[6~", keys::kPgDn},        {"\033[Z", keys::kShiftTab},
    {"\033OP", functionKey(1)},     {"\033OQ", functionKey(2)},      {"\033OR", functionKey(3)},
    {"\033OS", functionKey(4)},     {"\033[11~", functionKey(1)},    {"\033[12~", functionKey(2)},
    {"\033[13~", functionKey(3)},   {"\033[14~", functionKey(4)},    {"\033[15~", functionKey(5)},
    {"\033[17~", functionKey(6)},   {"\033[18~", functionKey(7)},    {"\033[19~", functionKey(8)},
    {"\033[20~", functionKey(9)},   {"\033[21~", functionKey(10)},
};

struct CursesKey {
  int code;
  KeyCode key;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_BACKSPACE, keys::kBackspace},
    {KEY_ENTER, keys::kEnter},
    {KEY_BTAB, keys::kShiftTab},
    {KEY_UP, keys::kUp},
    {KEY_DOWN, keys::kDown},
    {KEY_LEFT, keys::kLeft},
    {KEY_RIGHT, keys::kRight},
    {KEY_IC, keys::kIns},
    {KEY_DC, keys::kDel},
    {KEY_HOME, keys::kHome},
    {KEY_END, keys::kEnd},
    {KEY_PPAGE, keys::kPgUp},
    {KEY_NPAGE, keys::kPgDn},
    // Terminals of the xterm family send Home and End as Find and Select.
    {KEY_FIND, keys::kHome},
    {KEY_SELECT, keys::kEnd},
    // The keypad's corners.
    {KEY_A1, keys::kHome},
    {KEY_C1, keys::kEnd},
    {KEY_A3, keys::kPgUp},
    {KEY_C3, keys::kPgDn},
};

}  // namespace

KeyCode mapCursesKey(int code, const ExtendedKeys& extended) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return functionKey(code - KEY_F0);
  if (extended.ctrlLeft != 0 && code == extended.ctrlLeft) return keys::kCtrlLeft;
  if (extended.ctrlRight != 0 && code == extended.ctrlRight) return keys::kCtrlRight;
  for (const CursesKey& known : kCursesKeys) {
    if (known.code == code) return known.key;
  }
  return kNoKey;
}

KeyCode mapCharacter(char32_t ch) {
  if (ch == 127 || ch == 8) return keys::kBackspace;
  if (ch == 10 || ch == 13) return keys::kEnter;
  if (ch == 0) return kNoKey;
  if (ch < 32) return static_cast<KeyCode>(ch);
  if (auto byte = cp437FromUnicode(ch)) return *byte;
  return kNoKey;
}

KeyCode mapEscapeSequence(std::string_view sequence) {
  for (const SequenceKey& known : kSequences) {
    if (known.sequence == sequence) return known.key;
  }
  return kNoKey;
}

void KeyDecoder::feed(TerminalInput input) {
  if (!input.isKeyCode) {
    feedCharacter(static_cast<char32_t>(input.value));
    return;
  }
  // A key the terminal description knows cannot be part of a raw sequence.
  inputPaused();
  push(mapCursesKey(input.value, extended_));
}

void KeyDecoder::inputPaused() {
  if (sequence_.size() == 1) push(keys::kEsc);
  sequence_.clear();
  overlong_ = false;
}

std::optional<KeyCode> KeyDecoder::nextKey() {
  if (ready_.empty()) return std::nullopt;
  KeyCode key = ready_.front();
  ready_.pop_front();
  return key;
}

void KeyDecoder::feedCharacter(char32_t ch) {
  if (awaitingSequence()) {
    continueSequence(ch);
  } else if (ch == kEscChar) {
    sequence_.push_back('\033');
  } else {
    push(mapCharacter(ch));
  }
}

void KeyDecoder::continueSequence(char32_t ch) {
  if (sequence_.size() == 1) {
    if (ch == '[' || ch == 'O') {
      sequence_.push_back(static_cast<char>(ch));
      return;
    }
    // Esc followed by an ordinary key (or another Esc): two keys.
    inputPaused();
    feedCharacter(ch);
    return;
  }
  if (ch < 0x20 || ch > 0x7E) {
    sequence_.clear();
    overlong_ = false;
    feedCharacter(ch);
    return;
  }
  // After "ESC O" comes one character; after "ESC [" parameters up to a
  // final character from '@' to '~'.
  const bool final = sequence_[1] == 'O' || (ch >= '@' && ch <= '~');
  if (sequence_.size() < kMaxSequence) {
    sequence_.push_back(static_cast<char>(ch));
  } else {
    overlong_ = true;
  }
  if (!final) return;
  if (!overlong_) push(mapEscapeSequence(sequence_));
  sequence_.clear();
  overlong_ = false;
}

void KeyDecoder::push(KeyCode key) {
  if (key != kNoKey) ready_.push_back(key);
}

}  // namespace kelvor
