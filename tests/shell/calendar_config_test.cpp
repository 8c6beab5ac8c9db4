/*
 * Checks how the calendar settings become text, are read back and are kept in calendar.conf, and
 * how a long refusal is laid out on the screen. The first two tests work on text in memory,
 * through calendarConfigText and applyCalendarConfigText; the next two save to a real file in the
 * harness's temporary directory. Settings are mostly compared by the text they produce, so such a
 * comparison covers just what that text carries.
 */
#include "shell/calendar_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "shell/run_screens.h"
#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::ShellHarness;

// Every setting comes back as it was written.
TEST(CalendarConfig, TheSettingsComeBackAsWritten) {
  RunSettings s = RunSettings::defaults(2027);
  s.calendarKinds = 0b110;  // birthdays and marriages
  s.calendarLivingOnly = true;
  s.calendarYear = 2030;
  s.calendarFirstMonth = 5;
  s.calendarLastMonth = 8;
  s.calendarWeekStart = WeekStart::Sunday;
  s.calendarPaper = PaperChoice::Letter;
  s.feb29 = Feb29Rule::Mar1;
  s.icsFromYear = 1990;
  s.showAges = true;
  s.upcomingDays = 14;
  s.christenings = true;
  const std::string text = calendarConfigText(s);
  // The comparison at the end would hold for any spelling that writer and reader share; these two
  // lines pin the words in the file itself.
  EXPECT_NE(text.find("kinds=birthdays,marriages\n"), std::string::npos) << text;
  EXPECT_NE(text.find("christenings=yes\n"), std::string::npos) << text;
  // Reading starts from fresh defaults, so a changed value such as the year 2030 can only have
  // come from the text.
  RunSettings read = RunSettings::defaults(2027);
  applyCalendarConfigText(text, read);
  EXPECT_EQ(calendarConfigText(read), text);
}

// A damaged file changes only the settings of its sound lines.
TEST(CalendarConfig, BadLinesArePassedOver) {
  const std::vector<std::string> bad = {"kinds=birthdays,weddings",
                                        "months=8-5",
                                        "months=0-3",
                                        "year=-1",
                                        "year=99999",
                                        "upcoming-days=0",
                                        "week-start=friday",
                                        "living=maybe",
                                        "christenings=1",
                                        "no equals sign",
                                        "=yes",
                                        std::string(100000, 'x')};
  const RunSettings defaults = RunSettings::defaults(2027);
  for (const std::string& line : bad) {
    RunSettings s = defaults;
    // A sound line follows each bad one, so reading has to go on after the damage; its \r\n ending
    // must be accepted as well. For "kinds=birthdays,weddings" the whole line is dropped, and
    // birthdays is not taken alone.
    applyCalendarConfigText(line + "\npaper=a4\r\n", s);
    RunSettings expected = defaults;
    expected.calendarPaper = PaperChoice::A4;
    EXPECT_EQ(calendarConfigText(s), calendarConfigText(expected)) << line.substr(0, 40);
  }
}

TEST(CalendarConfig, SavedBesideTheRecentFileAndReadBack) {
  ShellHarness h;
  h.state.settings.upcomingDays = 9;
  ASSERT_TRUE(saveCalendarConfig(h.state, h.state.settings));
  EXPECT_EQ(calendarConfigPath(h.state), h.tmp.file("config/calendar.conf"));
  RunSettings read = RunSettings::defaults(1997);
  loadCalendarConfig(h.state, read);
  EXPECT_EQ(read.upcomingDays, 9);
}

// The file is replaced as every output is: a link at its name is followed
// and stays, the file keeps its permissions, and a save that fails at the
// rename leaves the old file whole and nothing beside it.
TEST(CalendarConfig, ReplacedWholeThroughItsLinkOrLeftAsItWas) {
  ShellHarness h;
  // The first save creates the file, which is then moved away and replaced by a link to its new
  // place.
  ASSERT_TRUE(saveCalendarConfig(h.state, h.state.settings));
  const std::string path = calendarConfigPath(h.state);
  const std::string kept = h.tmp.file("dotfiles/calendar.conf");
  std::filesystem::create_directories(h.tmp.file("dotfiles"));
  std::filesystem::rename(path, kept);
  std::filesystem::create_symlink(kept, path);
  std::filesystem::permissions(
      kept, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  h.state.settings.upcomingDays = 9;
  ASSERT_TRUE(saveCalendarConfig(h.state, h.state.settings));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_NE(testing::readText(kept).find("upcoming-days=9\n"), std::string::npos);
  // Masked to the read, write and execute bits, the only ones set above.
  EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string before = testing::readText(kept);
  h.state.settings.upcomingDays = 10;
  // Makes the next rename fail once with EIO, after the new text, with 10 days, has been prepared.
  failCommitStepOnce(CommitStep::Rename, EIO);
  EXPECT_FALSE(saveCalendarConfig(h.state, h.state.settings));
  EXPECT_EQ(testing::readText(kept), before);
  for (const char* dir : {"config", "dotfiles"}) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(h.tmp.file(dir))) {
      // Adds 1 for each entry but KELVOR.CFG. The link in config and the real file in dotfiles
      // give 1 each; a leftover temporary file would make it 2.
      files += entry.path().filename() != "KELVOR.CFG";
    }
    EXPECT_EQ(files, 1u) << dir;
  }
}

// A message longer than a row is broken at a blank, never inside a word.
TEST(RunRefusal, LongMessagesBreakAtBlanks) {
  ShellHarness h;
  const std::string message =
      "Another kelvor program is making a list in /home/ann/genealogy/family-tree/paf "
      "now.  Try again when it has finished.";
  // No key is queued, so the wait for one throws after the message is drawn, and the rows can be
  // read as they stand.
  EXPECT_THROW(showRunRefusal(h.context, message), KeysExhausted);
  const std::string first = h.screen().rowTrimmed(18);
  const std::string second = h.screen().rowTrimmed(19);
  EXPECT_LT(first.size(), 80u);
  // Up to "paf" the message has 78 characters, and " now." would make 83, so the break falls
  // between them. Joining the rows with one blank gives the message back only if no word was
  // split.
  EXPECT_EQ(first + " " + second, message);
  EXPECT_EQ(h.screen().rowTrimmed(21), "Hit any key to continue.");
}

}  // namespace
}  // namespace kelvor
