// A new user makes the calendar files from the menus: a PDF of birthdays
// and marriages together, told where it went; and leaves the file
// question with Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey.h"
#include "support/poppler.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::screenRow;
using testing::screenText;
using testing::TmuxJourney;

class CalendarMenusJourney : public TmuxJourney {};

// The text poppler reads from a PDF.
std::string pdfText(const std::string& path) {
  return testing::commandOutput("pdftotext '" + path + "' - 2>/dev/null");
}

TEST_F(CalendarMenusJourney, APdfOfBirthdaysAndMarriagesFromTheMenus) {
  const std::string pdf = home.file("family.pdf");
  ASSERT_TRUE(startOnTheSample());
  tmux.type("C");
  ASSERT_TRUE(waitForGolden("print_options"));
  tmux.type("G");
  ASSERT_TRUE(waitForGolden("calendar_files"));
  tmux.type("B");
  ASSERT_TRUE(tmux.waitForText("A. Events: Birthdays"));
  tmux.type("A");
  ASSERT_TRUE(tmux.waitForText("Calendar Events"));
  tmux.type("B");
  ASSERT_TRUE(tmux.waitForText("B. Marriages: Yes"));
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("A. Events: Birthdays, Marriages"));
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("Location and name of file:"));
  tmux.type(pdf);
  tmux.press({"Enter"});
  // The Main Menu, its status line naming the kind of file.
  ASSERT_TRUE(tmux.waitForText("to PDF"));
  EXPECT_EQ(screenText(tmux.capture(), 25, 65, 16), "to PDF          ");
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("Run Again Options"));
  ASSERT_TRUE(tmux.waitForText(" events written to "));
  const std::string screen = tmux.capture();
  const std::string word = screenRow(screen, 23) + screenRow(screen, 24);
  EXPECT_TRUE(word[0] >= '1' && word[0] <= '9') << word;
  EXPECT_NE(word.find("family.pdf"), std::string::npos) << word;
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("exit status 0"));

  // Both kinds are in it: a couple's day and a birthday, as a batch run
  // of the same kinds has them.
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("All birthdays, All marriages"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("Barnaby and Ysolde"), std::string::npos);
  const std::string batchPdf = home.file("batch.pdf");
  const auto batch = home.batch({"--batch", "--events=all-birthdays,all-marriages", "--to=pdf",
                                 "--output=" + batchPdf, home.data()});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(text, pdfText(batchPdf));
  // The choices are kept for the next session.
  EXPECT_NE(testing::readText(home.configHome() + "kelvor/calendar.conf")
                .find("kinds=birthdays,marriages"),
            std::string::npos);
}

// Esc leaves the question: the Print Options come back whole, nothing
// chosen, and no file is written.
TEST_F(CalendarMenusJourney, EscLeavesTheFileQuestion) {
  ASSERT_TRUE(startOnTheSample());
  tmux.type("C");
  ASSERT_TRUE(waitForGolden("print_options"));
  tmux.type("D");
  ASSERT_TRUE(tmux.waitForText("Location and name of file:"));
  tmux.type("list.txt");
  tmux.press({"Escape"});
  ASSERT_TRUE(waitForGolden("print_options"));
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForScreen(mainMenu(), true));
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("exit status 0"));
  EXPECT_FALSE(std::filesystem::exists(home.file("list.txt")));
}

}  // namespace
}  // namespace kelvor
