// Every menu and screen of the program, whole: its 80 x 25 cells (text and
// colours) and the cursor, as the program leaves them while it waits for a
// key, against the expected screens in tests/golden/. The program runs on
// the virtual console on the bundled sample database, at a fixed time
// (5 Mar 1997, 14:30:15), so the banner and the lists never change by
// themselves. KELVOR_UPDATE_GOLDEN=1 writes the files anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal_display.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"
#include "support/golden_screen.h"
#include "support/record_array_slots.h"

namespace kelvor {
namespace {

using testing::matchesGolden;
using testing::ShellHarness;

// The status line shows the last 30 characters of the data directory, so
// the sample is copied into a directory whose name is longer than that.
constexpr const char* kDatabaseName = "golden/the-bundled-sample-family";

std::string copiedSample(const testing::TempDir& tmp) {
  const std::string dir = tmp.subdir(kDatabaseName);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    std::filesystem::copy_file(std::string(KELVOR_SOURCE_DIR) + "/samples/family/" + name,
                               dir + name);
  }
  return dir;
}

struct GoldenCase {
  const char* name;                   // the file tests/golden/<name>.txt
  bool withDatabase;                  // the sample on the command line, else no argument
  std::string typed;                  // from the first screen on: '\r' Enter, '\x1b' Esc
  std::vector<KeyCode> pressed = {};  // after the typed keys
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class GoldenScreen : public ::testing::TestWithParam<GoldenCase> {};

// The screen when the program waits for the first key that was not typed.
TEST_P(GoldenScreen, MatchesItsExpectedScreen) {
  const GoldenCase& c = GetParam();
  const testing::ArraysOfAStoppedRunFreed freed;
  ShellHarness h;
  // Recent directories that need not exist: the list only shows them.
  std::filesystem::create_directories(std::filesystem::path(h.state.configPath).parent_path());
  testing::writeText(h.state.configPath,
                     "/home/anne/paf/\r\n/media/usb/FAMILY/\r\n/srv/genealogy/smith/\r\n");
  const std::string tail = c.withDatabase ? copiedSample(h.tmp) : "";
  h.keys().type(c.typed);
  for (KeyCode key : c.pressed) h.keys().press(key);
  EXPECT_THROW(runProgram(h.vc.console, h.state, tail), KeysExhausted);
  EXPECT_TRUE(matchesGolden(c.name, h.screen()));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoldenScreen,
    ::testing::Values(GoldenCase{"data_directory", false, ""}, GoldenCase{"main_menu", true, ""},
                      GoldenCase{"event_selection", true, "B"},
                      GoldenCase{"print_options", true, "C"}, GoldenCase{"modifiers", true, "D"},
                      GoldenCase{"identifier_selection", true, "DF"},
                      GoldenCase{"list_viewer_page", true, "BAE"},
                      GoldenCase{"list_viewer_last_page", true, "BAE", {keys::kEnd}},
                      GoldenCase{"run_again_options", true, "E\x1b"},
                      GoldenCase{"identify_starting_individual", true, "DH0E"},
                      GoldenCase{"rin_question", true, "DH0EA"},
                      GoldenCase{"rin_confirmation", true, "DH0EA1\r"},
                      GoldenCase{"search_form", true, "DH0EB"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The words shown on a terminal too small for the screen, as the terminal
// display lays them out: from the top left corner, wrapped at its width.
TEST(GoldenScreen, SmallTerminalMessage) {
  const int columns = 60;
  const int rows = 20;
  std::vector<std::string> lines = wrapWords(sizeMessage(columns, rows), columns);
  EXPECT_TRUE(matchesGolden("small_terminal", testing::textImage(lines, columns, rows)));
}

}  // namespace
}  // namespace kelvor
