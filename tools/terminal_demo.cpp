// A developer tool that shows the terminal platform at work (colours, code
// page 437 glyphs, the clock), waits for one key and, once the terminal is
// restored, prints that key's code: the way to see which KeyCode a key of
// a given terminal gives. The platform's terminal tests drive it.
#include <cstdio>
#include <string>

#include "platform/run_on_terminal.h"

namespace {

kelvor::KeyCode g_keyPressed = 0;

int showDemo(kelvor::Console& console) {
  kelvor::Screen& screen = console.screen;
  screen.setColors(kelvor::ColorPair{7, 1});
  screen.clear();
  screen.writeAt(1, 1, "kelvor");
  screen.writeAt(10, 20, "\xC9" + std::string(15, '\xCD') + "\xBB");
  screen.writeAt(11, 20, "\xBA  kelvor demo  \xBA");
  screen.writeAt(12, 20, "\xC8" + std::string(15, '\xCD') + "\xBC");
  screen.setColors(kelvor::ColorPair{14, 4});
  screen.writeAt(14, 20, "Bright yellow on red \xDF\xDC\xB0\xB1\xB2\xDB");
  screen.setColors(kelvor::ColorPair{7, 1});
  screen.writeAt(16, 20, "Press any key to end.");
  g_keyPressed = console.waitKey();
  screen.clear();
  return 0;
}

}  // namespace

int main() {
  int code = kelvor::runOnTerminal(showDemo);
  if (g_keyPressed != 0) std::printf("key %d\n", g_keyPressed);
  return code;
}
