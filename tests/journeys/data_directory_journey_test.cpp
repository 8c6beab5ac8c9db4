// A user starts kelvor without a directory, picks one of the recent
// databases, then opens another one by typing its path; KELVOR.CFG follows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

std::string menuRow(const std::string& text) {
  std::string row = std::string(19, ' ') + text;
  row.resize(80, ' ');
  return row;
}

class DataDirectoryJourney : public testing::TmuxJourney {};

TEST_F(DataDirectoryJourney, ARecentDirectoryIsChosenAndATypedOneIsValidated) {
  const std::string second = home.subdir("second");
  testing::copySampleDatabase(second);
  const std::string gone = home.root() + "gone/";
  // The last line has no '/' at its end: it is read as the directory.
  const std::string elsewhere = home.root() + "elsewhere";
  std::filesystem::create_directories(home.configHome() + "kelvor");
  testing::writeText(home.recentFile(), gone + "\r\n" + home.data() + "\r\n" + elsewhere + "\r\n");

  ASSERT_TRUE(startKelvor({}));
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  std::string shown = tmux.capture();
  EXPECT_EQ(screenText(shown, 8, 20, 24), "Data Directory Selection");
  EXPECT_EQ(screenRow(shown, 11), menuRow("A. Open a database"));
  EXPECT_EQ(screenRow(shown, 12), menuRow("B. " + gone));
  EXPECT_EQ(screenRow(shown, 13), menuRow("C. " + home.data()));
  EXPECT_EQ(screenRow(shown, 14), menuRow("D. " + elsewhere + "/"));
  EXPECT_EQ(screenRow(shown, 15), menuRow("0. Return to Main Menu"));
  EXPECT_EQ(screenText(shown, 25, 1, 30), std::string(30, ' ')) << "no directory yet";

  tmux.type("C");
  ASSERT_TRUE(tmux.waitForText("Return to System"));
  shown = tmux.capture();
  EXPECT_EQ(screenText(shown, 8, 20, 9), "Main Menu");
  EXPECT_EQ(screenText(shown, 25, 1, 30), testing::statusDirectory(home.data()));
  EXPECT_EQ(testing::readText(home.recentFile()),
            home.data() + "\r\n" + gone + "\r\n" + elsewhere + "/\r\n");

  // Main menu A, then "Open a database" and a path typed without its '/'.
  tmux.type("A");
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  EXPECT_EQ(screenRow(tmux.capture(), 12), menuRow("B. " + home.data()));
  tmux.type("A");
  ASSERT_TRUE(tmux.waitForText("Location of PAF database:"));
  EXPECT_EQ(screenText(tmux.capture(), 22, 25, 26), "Location of PAF database: ");
  std::string typed = second;
  typed.pop_back();
  tmux.type(typed);
  tmux.press({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Return to System"));
  shown = tmux.capture();
  EXPECT_EQ(screenText(shown, 25, 1, 30), testing::statusDirectory(second));
  EXPECT_EQ(testing::readText(home.recentFile()),
            second + "\r\n" + home.data() + "\r\n" + gone + "\r\n" + elsewhere + "/\r\n");

  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
  for (const std::string& dir : {home.data(), second}) {
    EXPECT_TRUE(testing::workFilesLeftIn(dir).empty()) << dir;
  }
}

// "Return to Main Menu" leaves no directory chosen; the recent file stays as
// it was, and an empty answer to the prompt chooses nothing either.
TEST_F(DataDirectoryJourney, LeavingWithoutChoosingKeepsTheRecentFile) {
  std::filesystem::create_directories(home.configHome() + "kelvor");
  const std::string recent = home.data() + "\r\n";
  testing::writeText(home.recentFile(), recent);

  ASSERT_TRUE(startKelvor({}));
  ASSERT_TRUE(tmux.waitForText("Data Directory Selection"));
  tmux.type("a");
  ASSERT_TRUE(tmux.waitForText("Location of PAF database:"));
  tmux.press({"Enter"});
  // The selection again, the question gone.
  std::vector<std::string> selection = testing::goldenScreenFor("data_directory", "");
  ASSERT_EQ(selection.size(), 25u);
  const std::string items[] = {"A. Open a database", "B. " + home.data(), "0. Return to Main Menu"};
  for (int row = 11; row <= 24; ++row) {
    selection[static_cast<size_t>(row - 1)] = row <= 13 ? menuRow(items[row - 11]) : "";
  }
  ASSERT_TRUE(tmux.waitForScreen(selection, true));
  EXPECT_EQ(screenText(tmux.capture(), 22, 25, 26), std::string(26, ' '));
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("Return to System"));
  EXPECT_EQ(screenText(tmux.capture(), 25, 1, 30), std::string(30, ' '));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_EQ(testing::readText(home.recentFile()), recent);
}

}  // namespace
}  // namespace kelvor
