#include "platform/run_on_terminal.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"
#include "platform/terminal_sound.h"

namespace kelvor {

namespace {

// Keeps the screen from showing on a display that is gone.
class DisplayAttachment {
 public:
  DisplayAttachment(Screen& screen, Display& display) : screen_(screen) {
    screen_.setDisplay(&display);
  }
  ~DisplayAttachment() { screen_.setDisplay(nullptr); }
  DisplayAttachment(const DisplayAttachment&) = delete;
  DisplayAttachment& operator=(const DisplayAttachment&) = delete;

 private:
  Screen& screen_;
};

// Shows the screen afresh when the program is continued after Ctrl+Z, for as
// long as the display lives.
class RedrawOnResume {
 public:
  RedrawOnResume(TerminalSession& session, TerminalDisplay& display, Screen& screen)
      : session_(session) {
    session_.setRedraw([&display, &screen] { display.resumed(screen); });
  }
  ~RedrawOnResume() { session_.setRedraw(nullptr); }
  RedrawOnResume(const RedrawOnResume&) = delete;
  RedrawOnResume& operator=(const RedrawOnResume&) = delete;

 private:
  TerminalSession& session_;
};

// The order of the members is the order of setting up; they are taken down
// the other way round, the clock first and the terminal last.
int runSession(Screen& screen, const TimeSource& time,
               const std::function<int(Console&)>& program) {
  TerminalSession session(screen.mutex());
  TerminalDisplay display;
  DisplayAttachment attachment(screen, display);
  RedrawOnResume resume(session, display, screen);
  TerminalKeyboard keyboard(screen, display);
  TerminalSound sound(screen.mutex());
  Console console{screen, keyboard, sound, time};
  keyboard.waitForUsableTerminal();
  ClockThread clock(screen, time);
  clock.start();
  int code = program(console);
  // Terminals without a screen of their own for full-screen programs keep
  // what was shown last: let that be what the program left.
  screen.flush();
  clock.stop();
  session.restore();
  return code;
}

}  // namespace

int runOnTerminal(const std::function<int(Console&)>& program) {
  if (!stdioIsTerminal()) {
    std::fputs("kelvor: needs a terminal; standard input and output must not be redirected.\n",
               stderr);
    return kNoTerminalExitCode;
  }
  Screen screen;
  SystemTime time;
  std::string failure;
  int code = kFatalErrorExitCode;
  try {
    code = runSession(screen, time, program);
  } catch (const TerminalQuit& quit) {
    code = quit.exitCode;
  } catch (const TerminalUnusable& unusable) {
    failure = unusable.what();
    code = kNoTerminalExitCode;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (!failure.empty()) std::fprintf(stderr, "kelvor: %s\n", failure.c_str());
  return code;
}

}  // namespace kelvor
