// Key input: one key press as one number, the KeyCode.
//
// A key that produces a character gives its code 1-255 (Backspace 8, Tab 9,
// Enter 13, Esc 27, Ctrl+Q 17, Ctrl+Y 25); a key without a character gives
// 256 times its extended key code (the table below).
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace kelvor {

using KeyCode = int;

namespace keys {
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kCtrlQ = 17;
constexpr KeyCode kCtrlY = 25;
constexpr KeyCode kEsc = 27;
constexpr KeyCode kShiftTab = 3840;
constexpr KeyCode kF1 = 15104;
constexpr KeyCode kF2 = 15360;
constexpr KeyCode kF3 = 15616;
constexpr KeyCode kHome = 18176;
constexpr KeyCode kUp = 18432;
constexpr KeyCode kPgUp = 18688;
constexpr KeyCode kLeft = 19200;
constexpr KeyCode kRight = 19712;
constexpr KeyCode kEnd = 20224;
constexpr KeyCode kDown = 20480;
constexpr KeyCode kPgDn = 20736;
constexpr KeyCode kIns = 20992;
constexpr KeyCode kDel = 21248;
constexpr KeyCode kCtrlLeft = 29440;
constexpr KeyCode kCtrlRight = 29696;
// Alt with a key that has no Alt code of its own on the PC.
constexpr KeyCode kAltOther = 256 * 0xF0;
}  // namespace keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits until a key is pressed and returns it; keys typed ahead come back
  // in order. Nothing is echoed.
  virtual KeyCode waitKey() = 0;
  // Without waiting: the oldest key pressed and not yet taken, taken now;
  // none when no key is waiting. Looked at now and then while the program
  // works without a screen that reads keys (the scans and walks), so that
  // Esc can end the work. A keyboard nobody can type on while the program
  // works (a batch run's) keeps this default.
  virtual std::optional<KeyCode> pollKey() { return std::nullopt; }
};

// Thrown by a scripted keyboard that has no key left, so that a test whose
// script is too short fails instead of waiting for ever.
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("the scripted keyboard ran out of keys") {}
};

// A keyboard for tests: returns the keys it was given, in order.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<KeyCode> keys) : keys_(keys) {}

  void press(KeyCode key) { keys_.push_back(key); }
  void press(std::initializer_list<KeyCode> keys) { keys_.insert(keys_.end(), keys); }
  // Each byte of the text as one character key.
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  }
  // The text followed by Enter.
  void typeLine(std::string_view text) {
    type(text);
    keys_.push_back(keys::kEnter);
  }
  // A key pressed while the program works: the next pollKey() takes it,
  // never waitKey(). The keys of press() stand for the keys pressed at the
  // waits, one at each.
  void pressWhileWorking(KeyCode key) { busyKeys_.push_back(key); }
  size_t remaining() const { return keys_.size(); }

  KeyCode waitKey() override {
    if (keys_.empty()) throw KeysExhausted();
    KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<KeyCode> pollKey() override {
    if (busyKeys_.empty()) return std::nullopt;
    KeyCode key = busyKeys_.front();
    busyKeys_.pop_front();
    return key;
  }

 private:
  std::deque<KeyCode> keys_;
  std::deque<KeyCode> busyKeys_;
};

}  // namespace kelvor
