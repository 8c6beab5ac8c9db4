#define NCURSES_WIDECHAR 1
#include "platform/terminal_session.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/signal_cleanup.h"
#include "platform/suspend_watcher.h"

namespace kelvor {

namespace {

// ncurses does not wait for more after an ESC: a terminal sends the bytes of
// a key's escape sequence, and Alt+key, in one write, so whatever belongs to
// the ESC is there already. Whether an ESC stands alone is the key decoder's
// to tell (key_decoder.h), from what came in the same read.
constexpr int kEscapeDelayMs = 0;

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<bool> g_active{false};
TerminalSession* g_session = nullptr;
SCREEN* g_screen = nullptr;
bool g_unicode = false;
const char* g_setStyle = nullptr;    // terminfo Ss
const char* g_resetStyle = nullptr;  // terminfo Se

// What a crash handler writes: it may only make async-signal-safe calls, so
// the bytes and the terminal modes are ready beforehand.
std::array<char, 512> g_crashReset{};
size_t g_crashResetLength = 0;
termios g_originalModes{};
bool g_haveOriginalModes = false;
std::array<struct sigaction, kCrashSignals.size()> g_previousCrashActions{};

std::mutex g_cleanupMutex;
std::vector<std::pair<CleanupId, std::function<void()>>> g_cleanups;
CleanupId g_nextCleanup = 1;

const char* capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

void writeAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

void writeAll(const char* text) {
  if (text != nullptr) writeAll(text, std::strlen(text));
}

// DECSCUSR 0 is the terminal's own default shape; Se is the description's
// reset, for terminals whose cursor styles are not DECSCUSR.
const char* defaultStyleSequence() {
  if (g_setStyle != nullptr) return tiparm(g_setStyle, 0);
  return g_resetStyle;
}

void prepareCrashReset() {
  std::string bytes;
  for (const char* name : {"sgr0", "rmcup", "cnorm"}) {
    if (const char* value = capability(name)) bytes += value;
  }
  if (const char* style = defaultStyleSequence()) bytes += style;
  g_crashResetLength = std::min(bytes.size(), g_crashReset.size());
  std::memcpy(g_crashReset.data(), bytes.data(), g_crashResetLength);
}

// Gives the terminal back, then lets the signal take the course it had
// before the session (a core dump, or a sanitizer's report).
void onCrash(int number) {
  if (g_active.exchange(false)) {
    writeAll(g_crashReset.data(), g_crashResetLength);
    if (g_haveOriginalModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_originalModes);
  }
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == number) sigaction(number, &g_previousCrashActions[i], nullptr);
  }
  raise(number);
}

void installCrashHandlers() {
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &action, &g_previousCrashActions[i]);
  }
}

void removeCrashHandlers() {
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &g_previousCrashActions[i], nullptr);
  }
}

void restoreAtExit() {
  if (g_session != nullptr) g_session->restore();
}

// ncurses draws the code page's glyphs only through a UTF-8 locale. A user
// whose locale names none (LANG=C is common over ssh and in containers) has
// a UTF-8 terminal all the same on any current system.
void chooseLocale() {
  std::setlocale(LC_ALL, "");
  // Numbers are formatted the same everywhere in the program's files.
  std::setlocale(LC_NUMERIC, "C");
  g_unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!g_unicode && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) g_unicode = true;
}

// Keys one at a time, with the terminal's signal keys: Ctrl+C (SIGINT) and
// Ctrl+Z (SIGTSTP) reach the program even while it is busy with a run.
// Flow control is off so that Ctrl+Q and Ctrl+S reach it as keys, and so are
// Ctrl+V's quoting and Ctrl+\'s SIGQUIT, which would end the program
// without giving the terminal back.
void takeKeysOneByOne() {
  cbreak();
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    raw();
    return;
  }
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | BRKINT | PARMRK);
  modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  // ncurses takes these modes back after endwin (a suspend, a resize).
  def_prog_mode();
}

// A terminal that cannot put the cursor at a place (TERM=dumb, a printing
// terminal) would show the screen as lines scrolling past. Asked of the
// terminal description alone, before ncurses touches the terminal; a type
// that has no description is left for newterm to refuse.
bool canAddressCursor() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return true;
  const bool addressable =
      capability("cup") != nullptr && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  del_curterm(cur_term);
  return addressable;
}

void setModes() {
  takeKeysOneByOne();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
}

}  // namespace

bool stdioIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

bool terminalActive() { return g_active.load(); }

bool terminalSpeaksUnicode() { return g_unicode; }

void setCursorStyle(int style) {
  if (!g_active.load() || g_setStyle == nullptr) return;
  writeAll(tiparm(g_setStyle, style));
}

CleanupId addCleanup(std::function<void()> cleanup) {
  std::lock_guard lock(g_cleanupMutex);
  CleanupId id = g_nextCleanup++;
  g_cleanups.emplace_back(id, std::move(cleanup));
  return id;
}

void removeCleanup(CleanupId id) {
  std::lock_guard lock(g_cleanupMutex);
  std::erase_if(g_cleanups, [id](const auto& entry) { return entry.first == id; });
}

void runCleanups() {
  while (true) {
    std::function<void()> cleanup;
    {
      std::lock_guard lock(g_cleanupMutex);
      if (g_cleanups.empty()) return;
      cleanup = std::move(g_cleanups.back().second);
      g_cleanups.pop_back();
    }
    try {
      cleanup();
    } catch (...) {
    }
  }
}

TerminalSession::TerminalSession(std::recursive_mutex& terminalLock) : lock_(terminalLock) {
  if (!stdioIsTerminal()) throw TerminalUnusable("standard input and output are not a terminal");
  if (g_session != nullptr) throw std::logic_error("the terminal is taken already");
  chooseLocale();
  g_haveOriginalModes = tcgetattr(STDIN_FILENO, &g_originalModes) == 0;
  if (!canAddressCursor()) {
    const char* term = std::getenv("TERM");
    throw TerminalUnusable(std::string("this terminal (TERM=") + (term != nullptr ? term : "") +
                           ") cannot place the cursor; kelvor needs a full-screen terminal "
                           "such as xterm, or use --batch");
  }
  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    const char* term = std::getenv("TERM");
    throw TerminalUnusable(std::string("cannot use this terminal type (TERM=") +
                           (term != nullptr ? term : "") + ")");
  }
  set_term(g_screen);
  setModes();
  g_setStyle = capability("Ss");
  g_resetStyle = capability("Se");
  prepareCrashReset();
  g_session = this;
  g_active = true;

  // The termination signals are taken by a thread of their own, so that the
  // restore runs as ordinary code under the terminal lock. They are blocked
  // before any other thread starts, and every later thread inherits that.
  // So are Ctrl+Z's signals: ncurses' own SIGTSTP handler must never run,
  // in any thread.
  sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const sigset_t suspending = suspendSignals();
  pthread_sigmask(SIG_BLOCK, &suspending, nullptr);
  watcher_ = std::make_unique<TerminationSignalWatcher>([this] { restore(); });
  suspendWatcher_ = std::make_unique<SuspendWatcher>([this] { suspend(); }, [this] { redraw(); });
  installCrashHandlers();
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(restoreAtExit) == 0;
}

TerminalSession::~TerminalSession() {
  restore();
  suspendWatcher_.reset();
  watcher_.reset();
  removeCrashHandlers();
  g_session = nullptr;
  // A signal that came in the meantime takes its default course now.
  sigset_t signals = terminationSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  const sigset_t suspending = suspendSignals();
  pthread_sigmask(SIG_UNBLOCK, &suspending, nullptr);
}

void TerminalSession::setRedraw(std::function<void()> redraw) {
  std::lock_guard lock(redrawMutex_);
  redraw_ = std::move(redraw);
}

void TerminalSession::suspend() {
  // The lock is held while the program is stopped, so that no drawing can
  // come between the terminal given back and the stop.
  std::lock_guard lock(lock_);
  if (!g_active.load()) {
    stopUntilContinued();
    return;
  }
  {
    // A shell may have taken the terminal already (it saw the rest of the
    // job stop): giving it back must not stop the program with SIGTTOU
    // before it stops as asked, or it would stop again right after `fg`.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    curs_set(1);
    endwin();
    writeAll(defaultStyleSequence());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  stopUntilContinued();
  redraw();
}

void TerminalSession::redraw() {
  std::lock_guard lock(lock_);
  if (!g_active.load()) return;
  std::function<void()> redraw;
  {
    std::lock_guard guard(redrawMutex_);
    redraw = redraw_;
  }
  // The first update after endwin puts the terminal in the program's modes
  // again; the redraw makes it a whole new screen.
  if (redraw) {
    redraw();
  } else {
    doupdate();
  }
}

void TerminalSession::restore() {
  runCleanups();
  std::lock_guard lock(lock_);
  if (!g_active.exchange(false)) return;
  curs_set(1);
  endwin();
  writeAll(defaultStyleSequence());
}

}  // namespace kelvor
