// Every menu and screen of the program, whole: its 80 x 25 cells (text and
// colours) and the cursor, as the program leaves them while it waits for a
// key (or, for a scan's progress, when it looks for keys pressed while it
// works), against the expected screens in tests/golden/. The program runs on
// the virtual console on the bundled sample database, at a fixed time
// (5 Mar 1997, 14:30:15), so the banner and the lists never change by
// themselves. KELVOR_UPDATE_GOLDEN=1 writes the files anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_words.h"
#include "platform/terminal_display.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"
#include "support/golden_screen.h"
#include "support/locales.h"
#include "support/record_array_slots.h"
#include "support/scoped_env.h"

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

// What a case sets up beyond the recent directories and the keys.
enum class Setup {
  None,
  // The working directory is a directory of the test's own, holding
  // list.txt: a file name typed there is shown as typed.
  ExistingListFile,
  // The sample stands for a GEDCOM file, FAMILY.GED, whose conversion cut
  // or dropped parts of it.
  GedcomWithLosses,
};

struct GoldenCase {
  const char* name;                   // the file tests/golden/<name>.txt
  bool withDatabase;                  // the sample on the command line, else no argument
  std::string typed;                  // from the first screen on: '\r' Enter, '\x1b' Esc
  std::vector<KeyCode> pressed = {};  // after the typed keys
  Setup setup = Setup::None;
  // The screen when the program first looks for keys pressed while it works
  // (the scans do, now and then), not when it waits for one.
  bool stopWhileWorking = false;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

// The keys of the script at the program's waits; the first look for keys
// pressed while the program works ends the program there, as the end of
// the script does at a wait.
class StoppedWhileWorking : public Keyboard {
 public:
  explicit StoppedWhileWorking(ScriptedKeyboard& script) : script_(script) {}
  KeyCode waitKey() override { return script_.waitKey(); }
  std::optional<KeyCode> pollKey() override { throw KeysExhausted(); }

 private:
  ScriptedKeyboard& script_;
};

// Goes back to the working directory it found when it goes.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& directory)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() { std::filesystem::current_path(before_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path before_;
};

// A family that PAF cannot hold whole: three places longer than 17 bytes,
// a fourth given name and two dates that cannot be read.
const char* const kLossyFamily =
    "0 HEAD\n1 CHAR ASCII\n"
    "0 @I1@ INDI\n1 NAME John Paul George Ringo /SMITH/\n1 BIRT\n2 DATE 12 JAN 1900\n"
    "2 PLAC Kirkby-in-Ashfield-upon-Trent\n1 DEAT\n2 DATE sometime in the autumn\n"
    "0 @I2@ INDI\n1 NAME Ann /JONES/\n1 BIRT\n2 DATE 3 MAR 1902\n"
    "2 PLAC Llanfairpwllgwyngyll-on-Sea\n1 DEAT\n2 DATE one winter\n"
    "2 PLAC Much-Wenlock-under-Edge-Hill\n"
    "0 TRLR\n";

// The command line of the case: the sample copied (standing for FAMILY.GED
// when the case converts one), or nothing.
std::string commandTail(const GoldenCase& c, ShellHarness& h) {
  if (!c.withDatabase) return "";
  const std::string sample = copiedSample(h.tmp);
  if (c.setup != Setup::GedcomWithLosses) return sample;
  const std::string gedcom = h.tmp.file("FAMILY.GED");
  testing::writeText(gedcom, kLossyFamily);
  return gedcom;
}

// The screen when the program waits for the first key that was not typed.
void expectGolden(const GoldenCase& c) {
  const testing::NoArrayLeftBehind noArrayLeftBehind;
  ShellHarness h;
  // Recent directories that need not exist: the list only shows them.
  std::filesystem::create_directories(std::filesystem::path(h.state.configPath).parent_path());
  testing::writeText(h.state.configPath,
                     "/home/anne/paf/\r\n/media/usb/FAMILY/\r\n/srv/genealogy/smith/\r\n");
  // The converted GEDCOM files go to the test's own cache.
  const testing::ScopedEnv cacheHome("XDG_CACHE_HOME", h.tmp.subdir("cache"));
  const std::string tail = commandTail(c, h);
  std::optional<WorkingDirectory> workingDirectory;
  if (c.setup == Setup::ExistingListFile) {
    const std::string directory = h.tmp.subdir("work");
    testing::writeText(directory + "list.txt", "kept\n");
    workingDirectory.emplace(directory);
  }
  h.keys().type(c.typed);
  for (KeyCode key : c.pressed) h.keys().press(key);
  StoppedWhileWorking stopping(h.keys());
  Console console{h.vc.screen, stopping, h.vc.sound, h.vc.clock};
  EXPECT_THROW(runProgram(c.stopWhileWorking ? console : h.vc.console, h.state, tail),
               KeysExhausted);
  EXPECT_TRUE(matchesGolden(c.name, h.screen()));
}

class GoldenScreen : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsExpectedScreen) { expectGolden(GetParam()); }

// The full-screen program speaks English whatever language the calendar
// files speak: its upcoming list too.
TEST(GoldenScreenInGerman, TheUpcomingListStaysEnglish) {
  KELVOR_REQUIRE_LOCALES();
  const ScopedCalendarLanguage german("de_DE.UTF-8");
  expectGolden(GoldenCase{"upcoming_list", true, "CH0E"});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoldenScreen,
    ::testing::Values(
        GoldenCase{"data_directory", false, ""}, GoldenCase{"main_menu", true, ""},
        GoldenCase{"event_selection", true, "B"}, GoldenCase{"print_options", true, "C"},
        GoldenCase{"calendar_files", true, "CG"}, GoldenCase{"calendar_settings_ics", true, "CGA"},
        GoldenCase{"calendar_settings_pdf", true, "CGB"},
        GoldenCase{"calendar_settings_csv", true, "CGC"},
        GoldenCase{"calendar_settings_xlsx", true, "CGD"},
        GoldenCase{"calendar_settings_upcoming", true, "CH"},
        GoldenCase{"calendar_events", true, "CGBA"},
        // Chosen among the settings, then the file question.
        GoldenCase{"calendar_file_question", true, "CGBAB00"},
        // The upcoming list of the next 30 days from 5 Mar 1997.
        GoldenCase{"upcoming_list", true, "CH0E"},
        // After the file is written, the word under the Run Again Options.
        GoldenCase{"run_again_after_file", true, "CDout.txt\rE", {}, Setup::ExistingListFile},
        GoldenCase{"modifiers", true, "D"}, GoldenCase{"identifier_selection", true, "DF"},
        GoldenCase{"list_viewer_page", true, "BAE"},
        GoldenCase{"list_viewer_last_page", true, "BAE", {keys::kEnd}},
        GoldenCase{"run_again_options", true, "E\x1b"},
        GoldenCase{"identify_starting_individual", true, "DH0E"},
        GoldenCase{"rin_question", true, "DH0EA"}, GoldenCase{"rin_confirmation", true, "DH0EA1\r"},
        GoldenCase{"search_form", true, "DH0EB"},
        // Refused at the Print Options, asked again when the run has its list.
        GoldenCase{"overwrite_question", true, "CDlist.txt\rn0E", {}, Setup::ExistingListFile},
        // A file in a directory that cannot be: the output pass fails.
        GoldenCase{"run_refusal", true, "CD/dev/null/list.txt\rE"},
        GoldenCase{"gedcom_losses", true, "", {}, Setup::GedcomWithLosses},
        // The scan of all individuals, part of the way through.
        GoldenCase{"scan_progress", true, "E", {}, Setup::None, true}),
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
