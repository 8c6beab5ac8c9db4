// The terminal taken for full-screen use, and always given back.
//
// While a TerminalSession lives the terminal is in ncurses' full-screen mode
// (keys one at a time, no echo, no flow control, so Ctrl+Q and Ctrl+S reach
// the program). Ctrl+C and Ctrl+Z keep their meaning: the terminal sends
// SIGINT, which ends the program as below, from any screen and in the middle
// of a run, and SIGTSTP, which suspends it until `fg` (Ctrl+\ is no key).
// The terminal is restored on every way out: the session's end, std::exit,
// SIGINT, SIGTERM and SIGHUP (after which the signal is raised again with its
// default action, so the exit status tells of it: 130 for Ctrl+C), and a
// crash. Before the restore the registered cleanups run, so that work files
// do not outlive an interrupted program.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace kelvor {

class TerminationSignalWatcher;
class SuspendWatcher;

// True when standard input and standard output are both terminals.
bool stdioIsTerminal();

// True while a session has the terminal; ncurses must not be called otherwise.
bool terminalActive();

// True when the terminal is spoken to in UTF-8, so that every glyph of the
// screen can be shown.
bool terminalSpeaksUnicode();

// Sends a DECSCUSR cursor style (2 steady block, 4 steady underline) when the
// terminal description says the terminal has them; otherwise does nothing.
// REQUIRES: called under the terminal lock, after ncurses' output is flushed.
void setCursorStyle(int style);

// Thrown when the terminal cannot be taken: not a terminal, a terminal type
// that ncurses does not know, or one that cannot place the cursor (TERM=dumb,
// a printing terminal), on which a full screen cannot be drawn.
class TerminalUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using CleanupId = int;

// Registers work to be done when the program ends in any way but a crash,
// such as deleting a work file. Cleanups run latest first, each at most once.
CleanupId addCleanup(std::function<void()> cleanup);
// Forgets a cleanup that is no longer needed; an unknown id is ignored.
void removeCleanup(CleanupId id);
// Runs the registered cleanups now and forgets them. A cleanup that throws is
// passed over.
void runCleanups();

class TerminalSession {
 public:
  // Takes the terminal. `terminalLock` is the lock under which every ncurses
  // call is made (the screen's); a signal is handled under it so that the
  // terminal is never restored in the middle of a drawing.
  // REQUIRES: no other session alive. Throws TerminalUnusable when the
  // terminal cannot be used.
  explicit TerminalSession(std::recursive_mutex& terminalLock);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Runs the cleanups, then gives the terminal back as it was: the normal
  // screen, a visible cursor of the default shape, the original modes. Safe
  // to call more than once.
  void restore();

  // What shows the screen again after the program was suspended and
  // continued (called under the terminal lock, with the terminal taken
  // again). Until it is set, nothing is redrawn.
  void setRedraw(std::function<void()> redraw);

 private:
  // Ctrl+Z: gives the terminal back as restore() does (the work files stay),
  // stops until `fg`, then takes the terminal again and redraws.
  void suspend();
  void redraw();

  std::recursive_mutex& lock_;
  std::unique_ptr<TerminationSignalWatcher> watcher_;
  std::unique_ptr<SuspendWatcher> suspendWatcher_;
  std::mutex redrawMutex_;
  std::function<void()> redraw_;
};

}  // namespace kelvor
