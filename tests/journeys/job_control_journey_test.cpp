// A Linux user's keys in an interactive shell: Ctrl+C ends kelvor from any
// screen as it ends any program (exit status 130, work files gone, the
// terminal as it was), Ctrl+Z suspends it and `fg` brings its screen back,
// and a terminal that cannot place the cursor is refused in words.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenRows;
using testing::shellQuoted;
using testing::TmuxSession;

constexpr const char* kPrompt = "kelvor-test$ ";
constexpr const char* kViewerPrompt =
    "Select:  <Home>   <PageUp>   <PageDown>   <End>  or  <Esc> to exit";

std::string menuRow(const std::string& text) {
  std::string row = std::string(19, ' ') + text;
  row.resize(80, ' ');
  return row;
}

// An interactive bash in the pane, with job control, as a user has it.
class ShellSession {
 public:
  explicit ShellSession(const JourneyHome& home) : home_(home) {
    started_ = tmux.start({"bash", "--norc", "--noprofile", "-i"});
    if (started_) enter(std::string("PS1='") + kPrompt + "'");
    started_ = started_ && tmux.waitForText(kPrompt);
    // The modes the shell gives its programs, to compare with afterwards.
    if (started_) enter("modes=$(stty -g)");
  }

  // A test that failed half way may leave kelvor stopped, where the end of
  // the pane's server would not end it.
  ~ShellSession() {
    if (int pid = tmux.findProcess(KELVOR_BINARY); pid > 0) kill(pid, SIGKILL);
  }
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  bool started() const { return started_; }

  void enter(const std::string& line) {
    tmux.type(line);
    tmux.press({"Enter"});
  }

  // Starts kelvor with the arguments, in the journey's home, as the shell's
  // job of its own (env gives way to kelvor).
  void startKelvor(const std::vector<std::string>& arguments) {
    std::string line = "cd " + shellQuoted(home_.root()) + " && env " +
                       shellQuoted("HOME=" + home_.root() + "home/") + " " +
                       shellQuoted("XDG_CONFIG_HOME=" + home_.configHome()) + " " +
                       shellQuoted("XDG_CACHE_HOME=" + home_.cacheHome()) +
                       " TERM=xterm-256color " + shellQuoted(KELVOR_BINARY);
    for (const std::string& word : arguments) line += " " + shellQuoted(word);
    enter(line);
  }

  // Waits until the screen satisfies `check`; fails with the screen if not,
  // and when the screen the last keys were sent to satisfied it already.
  bool waitFor(const std::string& what, const std::function<bool(const std::string&)>& check) {
    return tmux.waitUntil(what, check);
  }

  bool waitForMenu(const std::string& title) {
    return waitFor(title, [&](const std::string& s) { return screenRow(s, 8) == menuRow(title); });
  }

  // The shell's prompt is back on the last row that holds text.
  bool waitForShell() {
    return waitFor("the shell's prompt", [](const std::string& s) {
      std::vector<std::string> rows = screenRows(s);
      while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) {
        rows.pop_back();
      }
      return !rows.empty() && rows.back() == std::string(kPrompt).substr(0, 12);
    });
  }

  // Asks the shell how kelvor ended and whether the modes are as before.
  void expectEnded(int status) {
    enter("echo \"status $?\"; [ \"$(stty -g)\" = \"$modes\" ] && echo 'modes as before'");
    ASSERT_TRUE(tmux.waitForText("status " + std::to_string(status) + "\n"));
    EXPECT_TRUE(tmux.waitForText("modes as before"));
    EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0") << "the alternate screen is still on";
    EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1") << "the cursor is still hidden";
  }

  TmuxSession tmux;

 private:
  const JourneyHome& home_;
  bool started_ = false;
};

bool bashInstalled() { return testing::runCommand("bash --version >/dev/null 2>&1").status == 0; }

#define KELVOR_REQUIRE_BASH()                                      \
  do {                                                             \
    KELVOR_REQUIRE_TMUX();                                         \
    if (!bashInstalled()) GTEST_SKIP() << "bash is not installed"; \
  } while (false)

struct InterruptCase {
  const char* name;
  // Brings the program to the screen where Ctrl+C is pressed.
  std::function<void(ShellSession&)> reach;
};

void toMainMenu(ShellSession& shell) { ASSERT_TRUE(shell.waitForMenu("Main Menu")); }

void toListViewer(ShellSession& shell) {
  toMainMenu(shell);
  shell.tmux.type("E");
  ASSERT_TRUE(shell.tmux.waitForText(kViewerPrompt));
}

void toSearchField(ShellSession& shell) {
  toMainMenu(shell);
  shell.tmux.type("D");
  ASSERT_TRUE(shell.waitForMenu("Modifiers Menu"));
  shell.tmux.type("H");
  ASSERT_TRUE(shell.tmux.waitForText("H. Descendants only: Yes"));
  shell.tmux.type("0");
  ASSERT_TRUE(shell.waitForMenu("Main Menu"));
  shell.tmux.type("E");
  ASSERT_TRUE(shell.tmux.waitForText("Identify Starting Individual"));
  shell.tmux.type("B");
  ASSERT_TRUE(shell.tmux.waitForText("F1 - Search"));
  shell.tmux.type("SMI");
  ASSERT_TRUE(shell.tmux.waitForText("Surname: SMI"));
}

void toFileQuestion(ShellSession& shell) {
  toMainMenu(shell);
  shell.tmux.type("C");
  ASSERT_TRUE(shell.waitForMenu("Print Options"));
  shell.tmux.type("D");
  ASSERT_TRUE(shell.tmux.waitForText("Location and name of file:"));
  shell.tmux.type("half a na");
  ASSERT_TRUE(shell.tmux.waitForText("half a na"));
}

void toRunAgainOptions(ShellSession& shell) {
  toListViewer(shell);
  shell.tmux.press({"Escape"});
  ASSERT_TRUE(shell.waitForMenu("Run Again Options"));
}

class CtrlC : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(CtrlC, EndsTheProgramCleanlyWithStatus130) {
  KELVOR_REQUIRE_BASH();
  JourneyHome home;
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  ShellSession shell(home);
  ASSERT_TRUE(shell.started());
  shell.startKelvor({home.data()});
  GetParam().reach(shell);
  if (HasFatalFailure()) return;
  shell.tmux.press({"C-c"});
  ASSERT_TRUE(shell.waitForShell());
  shell.expectEnded(130);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

INSTANTIATE_TEST_SUITE_P(JobControlJourney, CtrlC,
                         ::testing::Values(InterruptCase{"InTheMainMenu", toMainMenu},
                                           InterruptCase{"InTheListViewer", toListViewer},
                                           InterruptCase{"InTheRunAgainOptions", toRunAgainOptions},
                                           InterruptCase{"InASearchField", toSearchField},
                                           InterruptCase{"AtTheFileQuestion", toFileQuestion}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return std::string(info.param.name);
                         });

// The screen as far as the program draws it: every row, without the clock.
std::string withoutClock(const std::string& capture) {
  std::string text = screenRow(capture, 1).substr(0, 72);
  for (int row = 2; row <= 25; ++row) text += "\n" + screenRow(capture, row);
  return text;
}

TEST(JobControlJourney, CtrlZSuspendsAndFgRedrawsTheScreen) {
  KELVOR_REQUIRE_BASH();
  JourneyHome home;
  ShellSession shell(home);
  ASSERT_TRUE(shell.started());
  shell.startKelvor({home.data()});
  toListViewer(shell);
  const std::string page = withoutClock(shell.tmux.capture());

  shell.tmux.press({"C-z"});
  ASSERT_TRUE(shell.tmux.waitForText("Stopped"));
  ASSERT_TRUE(shell.waitForShell());
  EXPECT_EQ(shell.tmux.paneFormat("#{alternate_on}"), "0") << "the shell's screen is back";
  EXPECT_EQ(shell.tmux.paneFormat("#{cursor_flag}"), "1");
  EXPECT_EQ(testing::workFilesLeftIn(home.data()), std::vector<std::string>{"TEMP.DAT"})
      << "a suspended run keeps its work";

  // The shell's own screen shows meanwhile; fg brings the page back whole.
  shell.enter("echo between");
  ASSERT_TRUE(shell.tmux.waitForText("between\n"));
  shell.enter("fg");
  ASSERT_TRUE(shell.waitFor("the list page again",
                            [&](const std::string& shown) { return withoutClock(shown) == page; }));
  EXPECT_EQ(shell.tmux.paneFormat("#{alternate_on}"), "1");

  // And the program goes on where it was.
  shell.tmux.press({"Escape"});
  ASSERT_TRUE(shell.waitForMenu("Run Again Options"));
  shell.tmux.type("0");
  ASSERT_TRUE(shell.waitForShell());
  shell.expectEnded(0);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
}

// A terminal without cursor addressing gets a message, not a broken screen,
// and its modes are left as they were.
TEST(JobControlJourney, ATerminalThatCannotPlaceTheCursorIsRefused) {
  KELVOR_REQUIRE_BASH();
  JourneyHome home;
  for (const char* term : {"dumb"}) {
    SCOPED_TRACE(term);
    ShellSession shell(home);
    ASSERT_TRUE(shell.started());
    const std::string message = std::string("kelvor: this terminal (TERM=") + term +
                                ") cannot place the cursor; kelvor needs a full-screen terminal "
                                "such as xterm, or use --batch";
    auto joined = [](const std::string& shown) {
      std::string text;
      for (const std::string& row : screenRows(shown)) text += row;
      return text;
    };
    shell.enter("clear");
    std::string line = "cd " + shellQuoted(home.root()) + " && TERM=" + term + " " +
                       shellQuoted(KELVOR_BINARY) + " " + shellQuoted(home.data());
    shell.enter(line);
    // The prompt was there before the program ran: the message tells it ran.
    ASSERT_TRUE(shell.waitFor("the refusal", [&](const std::string& shown) {
      return joined(shown).find(message) != std::string::npos;
    }));
    ASSERT_TRUE(shell.waitForShell());
    shell.expectEnded(2);
    const std::string shown = shell.tmux.capture();
    EXPECT_NE(joined(shown).find(message), std::string::npos) << shown;
    EXPECT_EQ(shown.find("KELVORMONTHLYFAMILYCALENDAR"), std::string::npos) << "nothing drawn";
    EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  }
}

}  // namespace
}  // namespace kelvor
