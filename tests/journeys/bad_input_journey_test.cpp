// What a user meets when the input is wrong: a directory that is not a
// database, a terminal too small, a batch command line that cannot be run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

constexpr const char* kMainMenu = "E. Execution";

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

struct BadDirectory {
  const char* name;
  const char* typed;               // relative to the journey's working directory
  const char* reason;              // after "The directory you have selected " + typed + "/ "
  std::vector<const char*> files;  // of the sample, copied into it first
};

void PrintTo(const BadDirectory& c, std::ostream* out) { *out << c.name; }

class BadDirectoryJourney : public testing::TmuxJourney,
                            public ::testing::WithParamInterface<BadDirectory> {
 protected:
  // The directory of the case, made in the home.
  void prepare() {
    const BadDirectory& c = GetParam();
    if (c.files.empty() && std::string(c.typed) == "nowhere") return;
    const std::string dir = home.subdir(c.typed);
    for (const char* name : c.files) {
      std::filesystem::copy_file(home.data() + name, dir + name);
    }
  }
  std::vector<std::string> expectedRows() const {
    const BadDirectory& c = GetParam();
    return {padded("The directory you have selected " + std::string(c.typed) + "/ " + c.reason),
            padded(""), padded("Hit any key to try again.")};
  }
};

// Typed at "Location of PAF database: ": the message, a key, and the screen
// comes back for another try.
TEST_P(BadDirectoryJourney, TypedAtThePromptIsRefusedInWords) {
  prepare();
  ASSERT_TRUE(startKelvor({}));
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  tmux.type("A");
  ASSERT_TRUE(tmux.waitForText("Location of PAF database:"));
  tmux.type(GetParam().typed);
  tmux.press({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Hit any key to try again."));
  const std::string shown = tmux.capture();
  const std::vector<std::string> rows = expectedRows();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screenRow(shown, row), row <= 3 ? rows[row - 1] : padded("")) << "row " << row;
  }
  tmux.press({"F5"});
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  EXPECT_EQ(screenText(tmux.capture(), 25, 1, 30), std::string(30, ' ')) << "no directory";
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu", ""));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(home.recentFile())) << "written without a database";
}

// Given on the command line: the same message, then the data directory
// screen.
TEST_P(BadDirectoryJourney, GivenOnTheCommandLineLeadsToTheDataDirectoryScreen) {
  prepare();
  ASSERT_TRUE(startKelvor({GetParam().typed}));
  ASSERT_TRUE(tmux.waitForText("Hit any key to try again."));
  EXPECT_EQ(screenRow(tmux.capture(), 1), expectedRows()[0]);
  tmux.type(" ");
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu", ""));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, BadDirectoryJourney,
    ::testing::Values(BadDirectory{"Missing", "nowhere", "does not exist.", {}},
                      BadDirectory{"WithoutNameFile",
                                   "empty",
                                   "does not contain a PAF database.",
                                   {"INDIV2.DAT", "MARR2.DAT"}},
                      BadDirectory{"WithoutMarriageFile",
                                   "partial",
                                   "is not a complete PAF database.",
                                   {"NAME2.DAT", "INDIV2.DAT"}}),
    [](const ::testing::TestParamInfo<BadDirectory>& info) {
      return std::string(info.param.name);
    });

TEST(SmallTerminalJourney, TellsTheSizeUntilTheTerminalIsLargeEnough) {
  KELVOR_REQUIRE_TMUX();
  JourneyHome home;
  TmuxSession tmux(70, 20);
  ASSERT_TRUE(tmux.start(home.command({home.data()})));
  const std::string message =
      "kelvor needs a terminal of at least 80 columns and 25 rows; this one has 70 x 20. "
      "Enlarge it, or press q to quit.";
  ASSERT_TRUE(tmux.waitForText("Enlarge it"));
  // The words of the message, wrapped to the 70 columns.
  std::string joined;
  for (const std::string& row : testing::screenRows(tmux.capture())) {
    if (row.empty()) continue;
    EXPECT_LE(row.size(), 70u);
    joined += (joined.empty() ? "" : " ") + row;
  }
  EXPECT_EQ(joined, message);

  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitForText(kMainMenu));
  EXPECT_EQ(screenText(tmux.capture(), 8, 20, 9), "Main Menu");
  tmux.resize(70, 20);
  ASSERT_TRUE(tmux.waitForText("Enlarge it"));
  tmux.type("q");
  EXPECT_EQ(tmux.waitForExit(), 1);
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
}

// Batch runs that cannot be made: nothing on standard output, the reason
// on the error stream, exit 1 for a run that failed and 2 for a command
// line that is wrong.
struct BadBatch {
  const char* name;
  std::vector<std::string> arguments;  // "{data}" is the sample's directory
  int status;
  std::string error;  // the whole error stream; "{data}" as above
};

void PrintTo(const BadBatch& c, std::ostream* out) { *out << c.name; }

class BadBatchJourney : public ::testing::TestWithParam<BadBatch> {};

std::string withData(std::string text, const std::string& data) {
  const std::string marker = "{data}";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), data);
    at += data.size();
  }
  return text;
}

TEST_P(BadBatchJourney, FailsWithTheReasonOnTheErrorStream) {
  const BadBatch& c = GetParam();
  JourneyHome home;
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  std::vector<std::string> arguments;
  for (const std::string& word : c.arguments) arguments.push_back(withData(word, home.data()));
  const JourneyHome::Run run = home.batch(arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, withData(c.error, home.data()));
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

// A refused command line is followed by the usage lines.
const std::string kTryHelp =
    "Usage: kelvor [DIRECTORY | FILE.ged]\n"
    "       kelvor --batch [OPTIONS] DIRECTORY\n"
    "       kelvor --help | --version\n"
    "Try 'kelvor --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadBatchJourney,
    ::testing::Values(
        BadBatch{"MissingDirectory",
                 {"--batch", "nowhere"},
                 1,
                 "kelvor: The directory you have selected nowhere/ does not exist.\n"},
        BadBatch{"NoDatabase",
                 {"--batch", "home"},
                 1,
                 "kelvor: The directory you have selected home/ does not contain a PAF "
                 "database.\n"},
        BadBatch{"NoEvents",
                 {"--batch", "--events=burials", "--after=2030", "--before=2040", "{data}"},
                 1,
                 "kelvor: No events found.\n"},
        BadBatch{"StartBeyondTheFile",
                 {"--batch", "--ancestors=9999", "{data}"},
                 1,
                 "kelvor: RINs must be between 1 and 325.\n"},
        BadBatch{"UnknownOption",
                 {"--batch", "--bogus", "{data}"},
                 2,
                 "kelvor: unknown option --bogus\n" + kTryHelp},
        BadBatch{"UnknownEvents",
                 {"--batch", "--events=weddings", "{data}"},
                 2,
                 "kelvor: unknown event kind 'weddings'\n" + kTryHelp},
        BadBatch{"YearNotANumber",
                 {"--batch", "--before=19x0", "{data}"},
                 2,
                 "kelvor: option --before needs a year from 0 to 9999\n" + kTryHelp},
        BadBatch{"NoDirectory",
                 {"--batch"},
                 2,
                 "kelvor: a batch run needs the data directory\n" + kTryHelp},
        BadBatch{"TwoDirectories",
                 {"--batch", "{data}", "{data}"},
                 2,
                 "kelvor: a batch run takes one data directory\n" + kTryHelp},
        BadBatch{"IdNumbersOfMarriages",
                 {"--batch", "--events=all-marriages", "--identifier=id", "{data}"},
                 2,
                 "kelvor: ID numbers (--identifier=id) are shown for birthdays only\n" + kTryHelp}),
    [](const ::testing::TestParamInfo<BadBatch>& info) { return std::string(info.param.name); });

// An output file that exists is replaced only with --force.
TEST(BadBatchJourney, AnExistingOutputFileIsKeptWithoutForce) {
  JourneyHome home;
  const std::string output = home.file("list.txt");
  testing::writeText(output, "keep me\n");
  const JourneyHome::Run refused = home.batch({"--batch", "--output=" + output, home.data()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kelvor: " + output + " already exists; give --force to replace it.\n");
  EXPECT_EQ(testing::readText(output), "keep me\n");
  const JourneyHome::Run forced =
      home.batch({"--batch", "--force", "--output=" + output, home.data()});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(testing::readText(output).substr(0, 36), "                                  Al");
}

// A batch run while the menus show a list from the same directory: the
// run in the menus holds the directory, the batch run is refused in words.
// A batch run beside a full-screen session on the same directory makes its
// list (its work files are private) and leaves the session's alone.
TEST(BadBatchJourney, ADirectoryInUseByTheMenusDoesNotHoldUpABatchRun) {
  KELVOR_REQUIRE_TMUX();
  JourneyHome home;
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  TmuxSession tmux;
  ASSERT_TRUE(tmux.start(home.command({home.data()})));
  ASSERT_TRUE(tmux.waitForText(kMainMenu));
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("<Esc> to exit"));
  const JourneyHome::Run beside = home.batch({"--batch", home.data()});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(beside.err, "");
  EXPECT_NE(beside.out.find("All birthdays"), std::string::npos) << beside.out;
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()) == std::vector<std::string>{"TEMP.DAT"})
      << "the run in the menus keeps its work file";
  tmux.press({"Escape"});
  ASSERT_TRUE(tmux.waitForText("Run Again Options"));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

}  // namespace
}  // namespace kelvor
