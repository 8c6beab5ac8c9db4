// The devices a screen of the program talks to, bundled so that every screen
// runs the same against the terminal and against the virtual devices of tests.
#pragma once

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/time_source.h"

namespace kelvor {

struct Console {
  Screen& screen;
  Keyboard& keyboard;
  Sound& sound;
  const TimeSource& time;

  // Shows what changed, then waits for one key.
  KeyCode waitKey() {
    screen.flush();
    return keyboard.waitKey();
  }
};

// Virtual devices in one object, for tests: a screen without display, a
// scripted keyboard, a recording sound and a fixed time.
struct VirtualConsole {
  explicit VirtualConsole(LocalTime time = LocalTime{1997, 3, 5, 14, 30, 15})
      : clock(time), console{screen, keyboard, sound, clock} {}
  Screen screen;
  ScriptedKeyboard keyboard;
  RecordingSound sound;
  FixedTime clock;
  Console console;
};

}  // namespace kelvor
