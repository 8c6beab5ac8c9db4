/*
 * Turns terminal input into the program's key codes, which are queued until nextKey takes them.
 * Curses key codes are mapped directly, while plain characters pass through a small state machine
 * that gathers escape sequences in sequence_. A lone ESC is ambiguous: it may be the Esc key, the
 * start of a sequence or the prefix of an Alt key. The reader settles this by calling endOfRead
 * after a read and inputPaused when no more input comes. Keys without a meaning are dropped in
 * push.
 */
#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"

namespace kelvor {

namespace {

constexpr char32_t kEscChar = 27;
// Longer than any sequence a keyboard sends; a longer one is no key.
constexpr size_t kMaxSequence = 16;

// The PC's extended code, with the scan code in the high byte: F1 is 256 * 59 = 15104. It holds
// for F1 to F10 only.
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

// The PC's extended codes of Alt with a letter, by keyboard row.
constexpr std::string_view kAltLetters[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
// The code of each row's first letter; the others follow in keyboard order. Alt+S is the second
// letter of its row, so it gives 256 * (30 + 1) = 7936.
constexpr int kAltLetterRowStart[] = {16, 30, 44};
// Alt+1 .. Alt+9, Alt+0, Alt+-, Alt+=.
constexpr std::string_view kAltDigits = "1234567890-=";
// The digits count up from here in the order of kAltDigits, so Alt+0, at index 9, gives 256 * 129.
constexpr int kAltDigitStart = 120;

struct AltControl {
  char32_t ch;
  int code;
};

constexpr AltControl kAltOthers[] = {
    {8, 0x0E},    {127, 0x0E}, {9, 0xA5},    {13, 0x1C},  {10, 0x1C},  {']', 0x1B}, {';', 0x27},
    {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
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
  // A zero stands for a key the terminal has no code for, and must not match.
  if (extended.ctrlLeft != 0 && code == extended.ctrlLeft) return keys::kCtrlLeft;
  if (extended.ctrlRight != 0 && code == extended.ctrlRight) return keys::kCtrlRight;
  for (const CursesKey& known : kCursesKeys) {
    if (known.code == code) return known.key;
  }
  return kNoKey;
}

KeyCode mapCharacter(char32_t ch) {
  // These tests come before the one for control characters, which would otherwise return 8, 10 and
  // 13 as they are. Ctrl+H therefore cannot be told from Backspace.
  if (ch == 127 || ch == 8) return keys::kBackspace;
  if (ch == 10 || ch == 13) return keys::kEnter;
  if (ch == 0) return kNoKey;
  // Ctrl with a letter is its own code, so Ctrl+A gives 1.
  if (ch < 32) return static_cast<KeyCode>(ch);
  if (auto byte = cp437FromUnicode(ch)) return *byte;
  return kNoKey;
}

KeyCode mapEscapeSequence(std::string_view sequence) {
  // The whole sequence must match; a beginning or an unknown variant gives no key.
  for (const SequenceKey& known : kSequences) {
    if (known.sequence == sequence) return known.key;
  }
  return kNoKey;
}

KeyCode mapAltKey(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  for (size_t row = 0; row < std::size(kAltLetters); ++row) {
    size_t at = kAltLetters[row].find(static_cast<char>(ch));
    // The cast above keeps only the low byte, so a character beyond ASCII could seem to match a
    // letter. U+0141 would look like 'A' without this test.
    if (ch < 128 && at != std::string_view::npos) {
      return 256 * (kAltLetterRowStart[row] + static_cast<int>(at));
    }
  }
  size_t digit = ch < 128 ? kAltDigits.find(static_cast<char>(ch)) : std::string_view::npos;
  if (digit != std::string_view::npos) return 256 * (kAltDigitStart + static_cast<int>(digit));
  for (const AltControl& other : kAltOthers) {
    if (other.ch == ch) return 256 * other.code;
  }
  // Every other Alt combination shares one code, so the key is still reported.
  return keys::kAltOther;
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
  // Only a single ESC becomes the Esc key. A sequence broken off later, such as ESC [ with nothing
  // after it, is thrown away without a key.
  if (sequence_.size() == 1) push(keys::kEsc);
  sequence_.clear();
  overlong_ = false;
  escEndedRead_ = false;
}

void KeyDecoder::endOfRead() {
  // Remembers that nothing followed the ESC in the same read. It is not yet reported as Esc,
  // because the rest of a sequence may arrive with the next read.
  if (sequence_.size() == 1) escEndedRead_ = true;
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
      // Even after the end of a read, '[' or 'O' continues the sequence, so one split between two
      // reads is still recognised.
      escEndedRead_ = false;
      return;
    }
    // Another ESC, or a key typed after an Esc that came on its own: the Esc
    // key, then what follows it.
    if (ch == kEscChar || escEndedRead_) {
      // This queues the Esc and empties the sequence, so the call below handles ch afresh. A
      // second ESC thus starts a new sequence.
      inputPaused();
      feedCharacter(ch);
      return;
    }
    sequence_.clear();
    // The character came in the same read as the ESC, which is how terminals send Alt with a key.
    push(mapAltKey(ch));
    return;
  }
  // Such a character cannot belong to a sequence. What was gathered is dropped and the character
  // counts as typed by itself, so an ESC here begins a new sequence.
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
    // The rest is still read up to the final character but no longer stored; otherwise the tail of
    // a long sequence would appear as typed letters.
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
