/*
 * Tests how terminal input becomes the program's key codes. The mapping functions are tested
 * first, each turning one curses code or character into a key without any state. The decoder tests
 * then feed input piece by piece, report the end of a read or a pause, and take the finished keys
 * from the queue. An ESC is the hard case: it may be a key of its own, the start of a sequence or
 * the mark of an Alt key, so the decoder holds it until later input or a pause decides.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor {
namespace {

struct CursesCase {
  int code;
  KeyCode key;
};

// Keys without a character have codes of 256 times the PC scan code: F1 is 59 * 256 = 15104. Find
// and Select stand in for Home and End, and keys the program has no code for give kNoKey.
TEST(KeyMapping, CursesKeysBecomeExtendedKeyCodes) {
  const CursesCase cases[] = {
      {KEY_F(1), 15104},         {KEY_F(2), 15360},     {KEY_F(3), 15616},
      {KEY_F(10), 17408},        {KEY_BTAB, 3840},      {KEY_HOME, keys::kHome},
      {KEY_FIND, keys::kHome},   {KEY_END, keys::kEnd}, {KEY_SELECT, keys::kEnd},
      {KEY_PPAGE, 18688},        {KEY_NPAGE, 20736},    {KEY_UP, 18432},
      {KEY_DOWN, 20480},         {KEY_LEFT, 19200},     {KEY_RIGHT, 19712},
      {KEY_IC, 20992},           {KEY_DC, 21248},       {KEY_BACKSPACE, keys::kBackspace},
      {KEY_ENTER, keys::kEnter}, {KEY_F(11), kNoKey},   {KEY_MOUSE, kNoKey},
      {KEY_RESIZE, kNoKey},
  };
  for (const CursesCase& c : cases) {
    EXPECT_EQ(mapCursesKey(c.code, ExtendedKeys{}), c.key) << keyname(c.code);
  }
}

// Curses has no fixed constants for Ctrl with an arrow, so the codes are passed in. The same 600
// means nothing when they are not set.
TEST(KeyMapping, CtrlArrowsComeFromTheTerminalsExtendedNames) {
  const ExtendedKeys extended{600, 601};
  EXPECT_EQ(mapCursesKey(600, extended), keys::kCtrlLeft);
  EXPECT_EQ(mapCursesKey(601, extended), keys::kCtrlRight);
  EXPECT_EQ(mapCursesKey(600, ExtendedKeys{}), kNoKey);
}

struct CharacterCase {
  char32_t ch;
  KeyCode key;
};

// Both 127 and 8 are Backspace, and both 10 and 13 are Enter. Characters beyond ASCII become their
// code page 437 byte, so U+2500 gives 0xC4; one without a usable byte gives no key.
TEST(KeyMapping, CharactersBecomeTheirCodes) {
  const CharacterCase cases[] = {
      {U'a', 97},
      {U'A', 65},
      {U' ', 32},
      {U'~', 126},
      {127, 8},
      {8, 8},
      {9, 9},
      {10, 13},
      {13, 13},
      {27, 27},
      {17, 17},
      {25, 25},
      {1, 1},
      {0, kNoKey},
      {U'\u00E9', 0x82},
      {U'\u00FC', 0x81},
      {U'\u2500', 0xC4},
      {U'\u20AC', kNoKey},
      {U'\u263A', kNoKey},
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(mapCharacter(c.ch), c.key) << "U+" << std::hex << static_cast<int>(c.ch);
  }
}

// Feeds the bytes as characters, as ncurses gives the parts of a sequence
// that its terminal description does not name.
void feedText(KeyDecoder& decoder, std::string_view text) {
  // The cast keeps bytes above 0x7F positive; where char is signed they would otherwise turn into
  // huge character values.
  for (char c : text) decoder.feed(TerminalInput{false, static_cast<unsigned char>(c)});
}

// Empties the queue, so a second call in the same test sees only keys that were completed since
// the first.
std::vector<KeyCode> drain(KeyDecoder& decoder) {
  std::vector<KeyCode> keys;
  while (auto key = decoder.nextKey()) keys.push_back(*key);
  return keys;
}

struct SequenceCase {
  const char* bytes;
  std::vector<KeyCode> keys;
};

// No end of read is reported here, so each result follows from the characters alone. An unknown
// but complete sequence vanishes whole, and the text after it is still read as keys.
TEST(KeyDecoder, AssemblesRawEscapeSequences) {
  const SequenceCase cases[] = {
      {"\033[1;5D", {keys::kCtrlLeft}},
      {"\033[1;5C", {keys::kCtrlRight}},
      {"\033OP", {keys::kF1}},
      {"\033[15~", {256 * 63}},
      {"\033[Z", {keys::kShiftTab}},
      {"\033[1~x", {keys::kHome, 'x'}},
      {"a\033[Ab", {'a', keys::kUp, 'b'}},
      {"\033[1;2Px", {'x'}},  // a key of no use to the program
      {"\033x", {256 * 45}},  // Alt+X
      {"\033\033OQ", {keys::kEsc, keys::kF2}},
      {"\033\033", {keys::kEsc}},        // and the second ESC waits for what follows
      {"\033[1\tz", {keys::kTab, 'z'}},  // a control character breaks a sequence
  };
  for (const SequenceCase& c : cases) {
    KeyDecoder decoder;
    feedText(decoder, c.bytes);
    EXPECT_EQ(drain(decoder), c.keys) << testing::PrintToString(std::string(c.bytes));
    // Only the case ending in two ESCs leaves something open: the first has become the Esc key and
    // the second is still held.
    EXPECT_EQ(decoder.awaitingSequence(), std::string_view(c.bytes).ends_with("\033\033"))
        << testing::PrintToString(std::string(c.bytes));
  }
}

struct AltCase {
  char32_t ch;
  KeyCode key;
};

// The PC's extended codes: Alt+Q 16 .. Alt+P 25, Alt+A 30 .. Alt+L 38,
// Alt+Z 44 .. Alt+M 50, Alt+1 120 .. Alt+0 129.
TEST(KeyMapping, AltKeysBecomeThePcsExtendedCodes) {
  const AltCase cases[] = {
      {U'q', 256 * 16},        {U'P', 256 * 25},
      {U'a', 256 * 30},        {U'A', 256 * 30},
      {U'b', 256 * 48},        {U'x', 256 * 45},
      {U'm', 256 * 50},        {U'1', 256 * 120},
      {U'0', 256 * 129},       {U'=', 256 * 131},
      {13, 256 * 0x1C},        {127, 256 * 0x0E},
      {U'!', keys::kAltOther}, {U'\u00E9', keys::kAltOther},
  };
  for (const AltCase& c : cases) {
    EXPECT_EQ(mapAltKey(c.ch), c.key) << "U+" << std::hex << static_cast<int>(c.ch);
    // Codes of 256 and more cannot be confused with a character, whose code is at most 255.
    EXPECT_GE(mapAltKey(c.ch), 256);
  }
}

// Alt+key comes as ESC and the key in one write; an Esc pressed on its own
// ends the read, and the key after it, however soon, is a key of its own.
TEST(KeyDecoder, EscAndAKeyInOneReadAreAltWithThatKey) {
  KeyDecoder decoder;
  // An octal escape takes at most three digits, so this is ESC, 0, ESC, b: Alt+0 and Alt+B.
  feedText(decoder, "\0330\033b");
  decoder.endOfRead();
  EXPECT_EQ(drain(decoder), (std::vector<KeyCode>{256 * 129, 256 * 48}));
  EXPECT_FALSE(decoder.awaitingSequence());

  feedText(decoder, "\033");
  decoder.endOfRead();
  // The end of the read does not release the ESC yet; it only settles that a plain key after it
  // will not be Alt.
  EXPECT_TRUE(decoder.awaitingSequence());
  feedText(decoder, "b");
  decoder.endOfRead();
  EXPECT_EQ(drain(decoder), (std::vector<KeyCode>{keys::kEsc, 'b'}));
  EXPECT_FALSE(decoder.awaitingSequence());
}

// Unlike the b in the test before, a bracket after a lone ESC still continues a sequence, so a
// sequence split between two reads is not torn into Esc and loose characters.
TEST(KeyDecoder, ASequenceSplitAfterItsEscIsStillOneKey) {
  KeyDecoder decoder;
  feedText(decoder, "\033");
  decoder.endOfRead();
  feedText(decoder, "[A");
  decoder.endOfRead();
  EXPECT_EQ(drain(decoder), std::vector<KeyCode>{keys::kUp});
}

TEST(KeyDecoder, AnEscOnItsOwnIsTheEscKeyOnceInputPauses) {
  KeyDecoder decoder;
  feedText(decoder, "\033");
  EXPECT_TRUE(decoder.awaitingSequence());
  // Until the pause is reported the ESC is held back, since a sequence could still follow.
  EXPECT_EQ(decoder.nextKey(), std::nullopt);
  decoder.inputPaused();
  EXPECT_EQ(drain(decoder), std::vector<KeyCode>{keys::kEsc});
  EXPECT_FALSE(decoder.awaitingSequence());
}

// The pause discards the unfinished part. Had it been kept, the 5D that follows would have
// completed Ctrl+Left; now it is two plain characters.
TEST(KeyDecoder, ASequenceCutShortIsDropped) {
  KeyDecoder decoder;
  feedText(decoder, "\033[1;");
  decoder.inputPaused();
  feedText(decoder, "5D");
  EXPECT_EQ(drain(decoder), (std::vector<KeyCode>{'5', 'D'}));
}

// The sequence is too long to keep, yet it is still swallowed up to its final D, so none of its
// digits appear as typed keys. The lone ESC afterwards shows that the decoder is back in its
// starting state.
TEST(KeyDecoder, AnEndlessSequenceIsDroppedAndTheDecoderGoesOn) {
  KeyDecoder decoder;
  feedText(decoder, "\033[" + std::string(100, '1') + "Dx");
  EXPECT_EQ(drain(decoder), std::vector<KeyCode>{'x'});
  feedText(decoder, "\033");
  decoder.inputPaused();
  EXPECT_EQ(drain(decoder), std::vector<KeyCode>{keys::kEsc});
}

// Mixes characters and curses codes in one queue. An ESC followed by a curses code is released as
// the Esc key ahead of it, not joined to it as Alt, and the resize code adds no key.
TEST(KeyDecoder, KeysTypedAheadComeBackInOrder) {
  KeyDecoder decoder(ExtendedKeys{600, 601});
  feedText(decoder, "ab");
  decoder.feed(TerminalInput{true, KEY_F(1)});
  feedText(decoder, "\033");
  decoder.feed(TerminalInput{true, 600});
  decoder.feed(TerminalInput{false, 0x00E9});
  decoder.feed(TerminalInput{true, KEY_RESIZE});
  feedText(decoder, "\r");
  EXPECT_EQ(drain(decoder), (std::vector<KeyCode>{'a', 'b', keys::kF1, keys::kEsc, keys::kCtrlLeft,
                                                  0x82, keys::kEnter}));
}

}  // namespace
}  // namespace kelvor
