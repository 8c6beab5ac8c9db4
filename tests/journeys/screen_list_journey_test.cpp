// A user reads a list on the screen, pages through it, and leaves the
// program from the run-again options; another is stopped by a signal in the
// middle of a run.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenText;
using testing::TmuxSession;

constexpr const char* kMainMenu = "E. Execution";
constexpr const char* kViewerPrompt =
    "Select:  <Home>   <PageUp>   <PageDown>   <End>  or  <Esc> to exit";
constexpr int kPageLines = 19;

// The report lines of a plain file: everything after the four heading
// lines, without the line ends.
struct PlainList {
  std::string columnHeader;
  std::vector<std::string> lines;
};

PlainList plainList(const std::string& text) {
  PlainList list;
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (rows.size() < 4) return list;
  list.columnHeader = rows[3];
  list.lines.assign(rows.begin() + 4, rows.end());
  return list;
}

class ViewerPages {
 public:
  // `heading` is the first row as the viewer shows it left of the clock.
  ViewerPages(TmuxSession& tmux, const PlainList& list, std::string heading)
      : tmux_(tmux), list_(list), heading_(std::move(heading)) {
    heading_.resize(72, ' ');
  }

  // Waits until the whole page that starts after `top` lines is shown: the
  // heading, the lines one to a row from row 2, nothing below them, the
  // prompt on row 25. Every page awaited must differ from the one before.
  void expectPage(int top) {
    const int count = static_cast<int>(list_.lines.size());
    std::vector<std::string> rows{heading_};
    for (int row = 2; row <= 24; ++row) {
      const int index = top + row - 2;
      const bool listed = row - 2 < kPageLines && index < count;
      rows.push_back(listed ? list_.lines[static_cast<size_t>(index)] : std::string());
    }
    rows.push_back(kViewerPrompt);
    EXPECT_TRUE(tmux_.waitForScreen(rows, true)) << "the page after " << top << " lines";
  }

 private:
  TmuxSession& tmux_;
  const PlainList& list_;
  std::string heading_;
};

class ScreenListJourney : public testing::TmuxJourney {};

TEST_F(ScreenListJourney, PagesThroughTheListAndLeavesFromTheRunAgainOptions) {
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  const JourneyHome::Run plain = home.batch({"--batch", home.data()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const PlainList list = plainList(plain.out);
  const int count = static_cast<int>(list.lines.size());
  ASSERT_GT(count, 3 * kPageLines);

  ASSERT_TRUE(startOnTheSample());
  tmux.type("B");
  ASSERT_TRUE(waitForGolden("event_selection"));
  tmux.type("A");
  ASSERT_TRUE(waitForGolden("main_menu"));
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("<Esc> to exit"));

  // The heading row: the column header, and the title ending in column 72,
  // before the clock over columns 73-80.
  std::string heading = list.columnHeader;
  heading.resize(72 - 13, ' ');
  heading += "All birthdays";
  EXPECT_EQ(screenText(tmux.capture(), 1, 1, 72), heading);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()) == std::vector<std::string>{"TEMP.DAT"});

  ViewerPages pages(tmux, list, heading);
  pages.expectPage(0);
  tmux.press({"NPage"});
  pages.expectPage(kPageLines);
  tmux.press({"NPage"});
  pages.expectPage(2 * kPageLines);
  tmux.press({"PPage"});
  pages.expectPage(kPageLines);
  tmux.press({"End"});
  pages.expectPage(count - kPageLines);
  tmux.press({"Down"});
  pages.expectPage(count - kPageLines + 1);
  tmux.press({"NPage"});
  pages.expectPage(count - kPageLines);
  tmux.press({"Home"});
  pages.expectPage(0);
  // Up on the first page and a key without a meaning change nothing, which
  // no wait can see; the Down after them moves from the first page by one.
  tmux.press({"Up"});
  tmux.type("x");
  tmux.press({"Down"});
  pages.expectPage(1);

  tmux.press({"Escape"});
  ASSERT_TRUE(tmux.waitForScreen(testing::goldenScreenFor("run_again_options", home.data()), true));
  const std::string shown = tmux.capture();
  const char* const items[] = {"A. Change Print Option", "B. Change Identifier Option",
                               "C. Run Output Again", "D. Return to Main Menu",
                               "0. Return to System"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(screenText(shown, 11 + i, 20, std::string(items[i]).size()), items[i]);
  }
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("exit status 0"));
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

// "Run Output Again" after "Change Identifier Option" to None shows the
// same events again, the RIN column gone.
TEST_F(ScreenListJourney, RunOutputAgainWithoutIdentifiers) {
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  const JourneyHome::Run plain = home.batch({"--batch", "--identifier=none", home.data()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const PlainList list = plainList(plain.out);
  ASSERT_GT(list.lines.size(), 20u);

  ASSERT_TRUE(startOnTheSample());
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("<Esc> to exit"));
  tmux.press({"Escape"});
  ASSERT_TRUE(waitForGolden("run_again_options"));
  tmux.type("B");
  ASSERT_TRUE(tmux.waitForText("Identifier Selection"));
  tmux.type("C");
  ASSERT_TRUE(waitForGolden("run_again_options"));
  tmux.type("C");
  // No title: Event Selection was never used.
  ViewerPages pages(tmux, list, list.columnHeader);
  pages.expectPage(0);
  tmux.press({"Escape"});
  ASSERT_TRUE(waitForGolden("run_again_options"));
  tmux.type("D");
  ASSERT_TRUE(waitForGolden("main_menu"));
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

struct SignalCase {
  const char* name;
  int signal;
  bool leaveTheViewer;  // signalled in the run-again options, else in the list viewer
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalJourney : public testing::TmuxJourney,
                      public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalJourney, RestoresTheTerminalAndLeavesNoWorkFiles) {
  const SignalCase& c = GetParam();
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  ASSERT_TRUE(startOnTheSample());
  // The directory was accepted, so KELVOR.CFG was written before the run.
  const std::string recent = testing::readText(home.recentFile());
  ASSERT_EQ(recent, home.data() + "\r\n");
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("<Esc> to exit"));
  if (c.leaveTheViewer) {
    tmux.press({"Escape"});
    ASSERT_TRUE(waitForGolden("run_again_options"));
  }
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()) == std::vector<std::string>{"TEMP.DAT"});

  const int program = tmux.findProcess(KELVOR_BINARY);
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, c.signal), 0);
  ASSERT_TRUE(tmux.waitForText("exit status " + std::to_string(128 + c.signal)));
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
  EXPECT_EQ(tmux.capture().find(c.leaveTheViewer ? "Run Again Options" : "<Esc> to exit"),
            std::string::npos)
      << "the normal screen is back";
  EXPECT_EQ(tmux.waitForExit(), 128 + c.signal);

  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
  EXPECT_EQ(testing::readText(home.recentFile()), recent);
  std::vector<std::string> configFiles;
  for (const auto& entry : std::filesystem::directory_iterator(home.configHome() + "kelvor")) {
    configFiles.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(configFiles, std::vector<std::string>{"KELVOR.CFG"}) << "nothing half-written";
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalJourney,
    ::testing::Values(SignalCase{"TermInTheListViewer", SIGTERM, false},
                      SignalCase{"HangUpInTheRunAgainOptions", SIGHUP, true},
                      SignalCase{"InterruptInTheRunAgainOptions", SIGINT, true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvor
