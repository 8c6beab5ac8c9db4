// A user makes a list into a file through the menus; the same settings
// given to a batch run make the same file, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenText;
using testing::TmuxSession;

// The menu line that tells the main menu is on the screen; a step that returns there waits for it.
constexpr const char* kMainMenu = "E. Execution";
// Stands for the output file's name in a step, because the cases are built before makeBoth knows
// the journey's home and attempt number.
constexpr const char* kFileMarker = "{file}";

// A key (or the output file's name, then Enter) and the text that shows
// the screen it leads to.
struct Step {
  std::string keys;
  std::string shows;
};

// One list described twice, as keys for the menus and as options for the batch run; both must ask
// for the same list or the comparison fails.
struct FileCase {
  const char* name;
  std::vector<Step> settings;  // from the main menu back to the main menu
  // Compared with exactly 16 columns, so it needs its trailing spaces: "All birthdays" is 13
  // characters and takes three.
  const char* eventLabel;      // row 25, column 35, before the run
  std::vector<std::string> batchOptions;
  // The test looks for it with CR LF appended, so it must reach the end of its line but may begin
  // anywhere in it.
  const char* mustContain;  // a line that shows the settings took effect
};

// GoogleTest finds this overload by its name and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

std::vector<Step> plainFileSteps() {
  return {{"C", "Print Options"}, {"D", "Location and name of file:"}, {kFileMarker, kMainMenu}};
}

// Takes the first list by value, so a shared one such as kAllBirthdays stays unchanged for the
// next case.
std::vector<Step> concat(std::vector<Step> first, const std::vector<Step>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<Step> kAllBirthdays{{"B", "Event Selection"}, {"A", kMainMenu}};

// What one attempt yields. If the menus stop half way, the later members stay empty, and the test
// sees that as an empty interactive list.
struct Lists {
  std::string interactive;
  std::string batch;
  std::string dateBefore;
  std::string dateAfter;
};

class FileOutputJourney : public ::testing::TestWithParam<FileCase> {
 protected:
  // The menus, then the batch run; both write into home's root.
  Lists makeBoth(const JourneyHome& home, int attempt) {
    const FileCase& c = GetParam();
    // The attempt number keeps a second try from meeting the files of the first.
    const std::string menuFile = home.file("menus" + std::to_string(attempt) + ".txt");
    const std::string batchFile = home.file("batch" + std::to_string(attempt) + ".txt");
    Lists lists;
    lists.dateBefore = testing::todayBannerDate();

    TmuxSession tmux;
    if (!tmux.start(home.command({home.data()}))) return lists;
    if (!tmux.waitForText(kMainMenu)) return lists;
    for (const Step& step : c.settings) {
      // Only the file name needs Enter; a menu acts on its single key at once.
      if (step.keys == kFileMarker) {
        tmux.type(menuFile);
        tmux.press({"Enter"});
      } else {
        tmux.type(step.keys);
      }
      if (!tmux.waitForText(step.shows)) return lists;
    }
    // Captured before E is pressed, while row 25 still shows the chosen events and destination.
    const std::string beforeRun = tmux.capture();
    EXPECT_EQ(screenText(beforeRun, 25, 35, 16), c.eventLabel);
    EXPECT_EQ(screenText(beforeRun, 25, 65, 10), "to File   ");
    tmux.type("E");
    if (!tmux.waitForText("Run Again Options")) return lists;
    EXPECT_TRUE(testing::workFilesLeftIn(home.data()) == std::vector<std::string>{"TEMP.DAT"})
        << "the sorted events stay for another output pass";
    // Going back to the main menu gives up the other output passes, so TEMP.DAT must be gone by
    // then.
    tmux.type("D");
    if (!tmux.waitForText(kMainMenu)) return lists;
    EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
    // The program has ended before its file is read, so the text compared is complete.
    tmux.type("0");
    EXPECT_EQ(tmux.waitForExit(), 0);
    lists.interactive = testing::readText(menuFile);

    // The case's options follow the common ones and the database comes last, as in --batch
    // --output=... --to=plain --index and then the directory.
    std::vector<std::string> arguments{"--batch", "--output=" + batchFile};
    arguments.insert(arguments.end(), c.batchOptions.begin(), c.batchOptions.end());
    arguments.push_back(home.data());
    const JourneyHome::Run run = home.batch(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "") << "the list goes to the file only";
    lists.batch = testing::readText(batchFile);
    lists.dateAfter = testing::todayBannerDate();
    return lists;
  }
};

TEST_P(FileOutputJourney, TheMenusAndTheBatchRunWriteTheSameFile) {
  KELVOR_REQUIRE_TMUX();
  const FileCase& c = GetParam();
  JourneyHome home;
  // Taken before either run, so the comparison at the end covers both the menus and the batch run.
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  Lists lists = makeBoth(home, 1);
  // The plain heading holds today's date: a journey across midnight is
  // made again.
  if (lists.dateBefore != lists.dateAfter) lists = makeBoth(home, 2);

  // Stops here because two empty lists would compare equal below.
  ASSERT_FALSE(lists.interactive.empty()) << "the menus wrote no file";
  // Compared as a plain condition, with both lists printed whole on failure.
  EXPECT_TRUE(lists.interactive == lists.batch) << "the menus wrote:\n"
                                                << lists.interactive << "\nthe batch run wrote:\n"
                                                << lists.batch;
  EXPECT_NE(lists.interactive.find(std::string(c.mustContain) + "\r\n"), std::string::npos)
      << lists.interactive;
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
}

// A key's meaning depends on the menu it is pressed in. The divorced case presses D at the main
// menu for the modifiers, D again to switch divorces on, 0 to return, then C and D for the file.
// The birthday cases give the batch run no --events, so they also hold its default to all
// birthdays.
INSTANTIATE_TEST_SUITE_P(
    Lists, FileOutputJourney,
    ::testing::Values(FileCase{"AllBirthdaysPlain",
                               concat(kAllBirthdays, plainFileSteps()),
                               "All birthdays   ",
                               {"--to=plain"},
                               "   Date       RIN Name"},
                      FileCase{"AllBirthdaysPlainWithIndex",
                               concat(concat(kAllBirthdays, {{"D", "Modifiers Menu"},
                                                             {"E", "Create index: Yes"},
                                                             {"0", kMainMenu}}),
                                      plainFileSteps()),
                               "All birthdays   ",
                               {"--to=plain", "--index"},
                               "ASHVALE, Barnaby Aldous (23) - 22 Apr 1812"},
                      FileCase{"AllBirthdaysCommaQuote",
                               concat(kAllBirthdays, {{"C", "Print Options"},
                                                      {"E", "Location and name of file:"},
                                                      {kFileMarker, kMainMenu}}),
                               "All birthdays   ",
                               {"--to=comma-quote"},
                               "1,1,1868,83,\"CORVANE, Fenella Isolde\""},
                      FileCase{"AllMarriagesWithDivorcedPlain",
                               concat({{"B", "Event Selection"},
                                       {"C", kMainMenu},
                                       {"D", "Modifiers Menu"},
                                       {"D", "Display marriages w/divorce: Yes"},
                                       {"0", kMainMenu}},
                                      plainFileSteps()),
                               "All marriages   ",
                               {"--to=plain", "--events=all-marriages", "--divorced"},
                               "26 Dec 1922    51*Ambrose Tobias NETTLEFOLD and Elowen ASHVALE"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvor
