// The terminal platform driven as a user would, in tmux, through the
// terminal demo tool: it shows a blue screen, waits for one key and, with the
// terminal restored, prints "key N" with that key's code.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden_screen.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::TmuxSession;

// Waited for before any key or signal is sent, so that the program is known to have drawn its
// screen. Its absence later shows that the screen is gone.
constexpr const char* kReady = "Press any key to end.";

// Runs the program from a shell that reports afterwards whether the terminal
// modes are as before and how the program ended, then waits for Enter.
const char* kReportingShell =
    "modes=$(stty -g); \"$0\"; status=$?; "
    "if [ \"$(stty -g)\" = \"$modes\" ]; then echo 'terminal modes restored'; fi; "
    "echo \"exit status $status\"; exit $status";

// Rows count from 0 here, so rows[9] is screen row 10, while colorsAt counts rows and columns from
// 1.
std::vector<std::string> lines(const std::string& capture) {
  std::vector<std::string> result;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(TerminalJourney, ShowsTheScreenAndRestoresTheTerminalAfterAKey) {
  KELVOR_REQUIRE_TMUX();
  TmuxSession tmux;
  // The argument after the script becomes the shell's $0, which the script runs in quotes, so the
  // program's path needs no escaping of its own.
  ASSERT_TRUE(tmux.start({"/bin/sh", "-c", kReportingShell, KELVOR_DEMO_BINARY}));
  ASSERT_TRUE(tmux.waitForText(kReady));

  std::vector<std::string> rows = lines(tmux.capture());
  ASSERT_GE(rows.size(), 16u);
  // Leaves out the 19 blanks before the box, which starts in column 20. substr counts bytes, which
  // equals columns only as long as nothing but ASCII comes before.
  EXPECT_EQ(rows[9].substr(19), "╔═══════════════╗");
  EXPECT_EQ(rows[10].substr(19), "║  kelvor demo  ║");
  EXPECT_EQ(rows[11].substr(19), "╚═══════════════╝");
  EXPECT_EQ(rows[13].substr(19), "Bright yellow on red ▀▄░▒▓█");
  EXPECT_TRUE(tmux.waitForText(":"));  // the clock, once a second
  EXPECT_TRUE(
      std::regex_search(lines(tmux.capture())[0], std::regex("[ 1][0-9]:[0-5][0-9]:[0-5][0-9]$")))
      << tmux.capture();

  // Light grey on blue; bright yellow (a colour of its own, not bold) on red;
  // the clock black on light grey.
  const std::string colored = tmux.capture(true);
  // Codes 30 to 37 are foregrounds, 40 to 47 backgrounds and 90 to 97 bright foregrounds. 93
  // therefore proves a bright yellow of its own, where bold would have left 33.
  EXPECT_EQ(testing::colorsAt(colored, 11, 23), (testing::SgrColors{37, 44}));
  EXPECT_EQ(testing::colorsAt(colored, 25, 80), (testing::SgrColors{37, 44}));
  EXPECT_EQ(testing::colorsAt(colored, 14, 20), (testing::SgrColors{93, 41}));
  // The text of row 14 is 27 characters long from column 20, so column 46 is its last cell and the
  // red must reach that far.
  EXPECT_EQ(testing::colorsAt(colored, 14, 46), (testing::SgrColors{93, 41}));
  EXPECT_EQ(testing::colorsAt(colored, 1, 75), (testing::SgrColors{30, 47}));
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1");

  tmux.type("x");
  ASSERT_TRUE(tmux.waitForText("exit status 0"));
  const std::string after = tmux.capture();
  // 120 is the ASCII code of "x". The line is printed after the alternate screen is left, or it
  // would have vanished with it.
  EXPECT_NE(after.find("key 120"), std::string::npos) << after;
  EXPECT_NE(after.find("terminal modes restored"), std::string::npos) << after;
  EXPECT_EQ(after.find(kReady), std::string::npos) << "the normal screen is back:\n" << after;
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

// The cursor shape is not part of the captured text, so the program runs under script, which
// records the raw bytes it sends. The order of the escape sequences in that record is what is
// checked.
TEST(TerminalJourney, SetsTheCursorShapeAndGivesBackTheDefaultOne) {
  KELVOR_REQUIRE_TMUX();
  if (testing::runCommand("script -V >/dev/null 2>&1").status != 0) {
    GTEST_SKIP() << "script (util-linux) is not installed to record the terminal output";
  }
  testing::TempDir dir;
  const std::string record = dir.file("typescript");
  TmuxSession tmux;
  // With -e, script ends with the status of the program it ran, which the check for 0 below relies
  // on; -q keeps its own messages off the terminal.
  ASSERT_TRUE(tmux.start({"script", "-q", "-e", "-c", KELVOR_DEMO_BINARY, record}));
  ASSERT_TRUE(tmux.waitForText(kReady));
  tmux.type("x");
  ASSERT_EQ(tmux.waitForExit(), 0);
  const std::string output = testing::readText(record);
  const size_t underline = output.find("\033[4 q");
  // This sequence leaves the alternate screen. The last one in the record is taken, and the search
  // for the default cursor shape starts there, so a reset sent earlier would not count.
  const size_t normalScreen = output.rfind("\033[?1049l");
  ASSERT_NE(underline, std::string::npos) << "the underline cursor of insert mode";
  ASSERT_NE(normalScreen, std::string::npos);
  EXPECT_LT(underline, normalScreen);
  EXPECT_NE(output.find("\033[0 q", normalScreen), std::string::npos)
      << "the default shape at exit";
}

TEST(TerminalJourney, ATerminationSignalRestoresTheTerminalAndEndsByTheSignal) {
  KELVOR_REQUIRE_TMUX();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.start({"/bin/sh", "-c", kReportingShell, KELVOR_DEMO_BINARY}));
  ASSERT_TRUE(tmux.waitForText(kReady));
  int program = tmux.findProcess(KELVOR_DEMO_BINARY);
  // kill takes 0 as the caller's own process group and -1 as every process it may signal, so a
  // search that found nothing must end the test here.
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  // A shell reports death by a signal as 128 plus its number: SIGTERM is 15, which gives 143. The
  // signal goes to the program alone, so the shell survives to report it and passes the same
  // status on.
  ASSERT_TRUE(tmux.waitForText("exit status 143"));
  const std::string after = tmux.capture();
  EXPECT_NE(after.find("terminal modes restored"), std::string::npos) << after;
  EXPECT_EQ(after.find(kReady), std::string::npos) << after;
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.waitForExit(), 128 + SIGTERM);
}

TEST(TerminalJourney, ASmallTerminalGetsTheSizeMessageAndQQuits) {
  KELVOR_REQUIRE_TMUX();
  TmuxSession tmux(60, 20);
  ASSERT_TRUE(tmux.start({KELVOR_DEMO_BINARY}));
  ASSERT_TRUE(tmux.waitForScreen(testing::goldenTextRows("small_terminal")));
  const std::string shown = tmux.capture();
  // This line is 59 characters long; the next word, "this", would need 64 of the 60 columns.
  EXPECT_EQ(lines(shown)[0], "kelvor needs a terminal of at least 80 columns and 25 rows;");
  EXPECT_EQ(shown.find(kReady), std::string::npos) << shown;
  // "x" would end the demo on its normal screen, but under the size message it must be ignored.
  // Only "q" quits, with status 1 and without a "key" line.
  tmux.type("xq");
  EXPECT_EQ(tmux.waitForExit(), 1);
  EXPECT_EQ(tmux.capture().find("key "), std::string::npos) << tmux.capture();
}

TEST(TerminalJourney, ResizingSwitchesBetweenTheMessageAndTheScreen) {
  KELVOR_REQUIRE_TMUX();
  TmuxSession tmux(60, 20);
  ASSERT_TRUE(tmux.start({KELVOR_DEMO_BINARY}));
  ASSERT_TRUE(tmux.waitForText("this one has 60 x 20."));
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitForText(kReady));
  // One column short is enough to bring the message back, although the program has already shown
  // its screen.
  tmux.resize(79, 25);
  ASSERT_TRUE(tmux.waitForText("this one has 79 x"));
  tmux.resize(100, 30);
  ASSERT_TRUE(tmux.waitForText(kReady));
  // In a larger terminal the picture keeps its place at the top left: the box is still in row 11
  // from column 20.
  EXPECT_EQ(lines(tmux.capture())[10].substr(19), "║  kelvor demo  ║");
  tmux.type("z");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_NE(tmux.capture().find("key 122"), std::string::npos) << tmux.capture();
}

// One key to send and the code the demo must print for it. When literal is set, keys is typed as
// text; otherwise it is pressed as a named key.
struct KeyCase {
  const char* name;
  const char* keys;  // a tmux key name, or the text to type
  bool literal;
  int code;
  // A terminal type without names for some keys, whose raw escape
  // sequences the program recognises itself.
  const char* term = nullptr;
};

// googletest finds this by its name and argument type and prints the case's name in failures
// instead of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeys, ReachTheProgramAsTheirKeyCodes) {
  KELVOR_REQUIRE_TMUX();
  const KeyCase& c = GetParam();
  TmuxSession tmux;
  if (c.term != nullptr) {
    // env changes TERM for the demo alone, so tmux still sends the same sequences while the demo
    // looks keys up under another terminal type.
    ASSERT_TRUE(tmux.start({"env", std::string("TERM=") + c.term, KELVOR_DEMO_BINARY}));
  } else {
    ASSERT_TRUE(tmux.start({KELVOR_DEMO_BINARY}));
  }
  ASSERT_TRUE(tmux.waitForText(kReady));
  if (c.literal) {
    tmux.type(c.keys);
  } else {
    tmux.press({c.keys});
  }
  EXPECT_EQ(tmux.waitForExit(), 0);
  const std::string expected = "key " + std::to_string(c.code);
  EXPECT_NE(tmux.capture().find(expected), std::string::npos) << tmux.capture();
}

// Keys without a character have codes that are multiples of 256, such as F1 with 59 * 256 = 15104,
// so they cannot collide with one-byte characters. Backspace and Ctrl-H both give 8, and the
// accented letter arrives as UTF-8 but must come out as the single byte 130. The names become part
// of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeys,
    ::testing::Values(
        KeyCase{"F1", "F1", false, 15104}, KeyCase{"F2", "F2", false, 15360},
        KeyCase{"F3", "F3", false, 15616}, KeyCase{"F10", "F10", false, 17408},
        KeyCase{"ShiftTab", "BTab", false, 3840}, KeyCase{"Home", "Home", false, 18176},
        KeyCase{"End", "End", false, 20224}, KeyCase{"PgUp", "PPage", false, 18688},
        KeyCase{"PgDn", "NPage", false, 20736}, KeyCase{"Up", "Up", false, 18432},
        KeyCase{"Down", "Down", false, 20480}, KeyCase{"Left", "Left", false, 19200},
        KeyCase{"Right", "Right", false, 19712}, KeyCase{"Ins", "IC", false, 20992},
        KeyCase{"Del", "DC", false, 21248}, KeyCase{"CtrlLeft", "C-Left", false, 29440},
        KeyCase{"CtrlRight", "C-Right", false, 29696}, KeyCase{"Backspace", "BSpace", false, 8},
        KeyCase{"CtrlH", "C-h", false, 8}, KeyCase{"Tab", "Tab", false, 9},
        KeyCase{"Enter", "Enter", false, 13}, KeyCase{"Esc", "Escape", false, 27},
        KeyCase{"CtrlQ", "C-q", false, 17}, KeyCase{"CtrlS", "C-s", false, 19},
        KeyCase{"CtrlY", "C-y", false, 25}, KeyCase{"CtrlBackslash", "C-\\", false, 28},
        KeyCase{"Letter", "A", true, 65}, KeyCase{"CodePageLetter", "\u00e9", true, 130},
        KeyCase{"RawCtrlLeft", "C-Left", false, 29440, "vt220"},
        KeyCase{"RawCtrlRight", "C-Right", false, 29696, "vt220"},
        KeyCase{"RawHome", "Home", false, 18176, "vt220"},
        KeyCase{"RawEnd", "End", false, 20224, "vt220"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TerminalJourney, RefusesToRunWithoutATerminal) {
  testing::TempDir dir;
  testing::CommandResult result =
      testing::runCommand(std::string(testing::shellQuoted(KELVOR_DEMO_BINARY)) +
                          " </dev/null >/dev/null 2>" + testing::shellQuoted(dir.file("stderr")));
  // Status 2 sets this refusal apart from quitting at the size message, which gives 1.
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(testing::readText(dir.file("stderr")).find("needs a terminal"), std::string::npos);
}

}  // namespace
}  // namespace kelvor
