// Whole journeys through the real program: a private home for one test (the
// data, the configuration and the cache directories), the program started in
// tmux under a shell that reports how it ended, batch runs of the same
// binary, and readings of the screen by row and column.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden_screen.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor::testing {

inline constexpr const char* kPafFileNames[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"};

// The program's work files, which no run may leave behind.
inline constexpr const char* kWorkFileNames[] = {"TEMP.DAT", "TEMP.FIL"};

// Today's date as the program's banner and headings show it: "05 Mar 1997".
inline std::string todayBannerDate() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d %s %04d", local.tm_mday, kMonths[local.tm_mon],
                local.tm_year + 1900);
  return text;
}

// The hour on the 12-hour clock now: 1 to 12.
inline int hourOnTwelveHourClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int hour = local.tm_hour % 12;
  return hour == 0 ? 12 : hour;
}

inline std::vector<std::string> screenRows(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// Row `row` (from 1) of a capture, padded with blanks to `width` columns.
// tmux drops the blanks at the end of a row. The pane holds only ASCII in
// the screens read this way.
inline std::string screenRow(const std::string& capture, int row, size_t width = 80) {
  std::vector<std::string> rows = screenRows(capture);
  std::string text = row >= 1 && static_cast<size_t>(row) <= rows.size() ? rows[row - 1] : "";
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// `length` characters of a row from column `col` (from 1).
inline std::string screenText(const std::string& capture, int row, int col, size_t length) {
  return screenRow(capture, row).substr(static_cast<size_t>(col - 1), length);
}

// The directory as the status line shows it at row 25, column 1: its last
// 30 characters, or the directory padded with blanks to 30.
inline std::string statusDirectory(const std::string& directory) {
  if (directory.size() > 30) return directory.substr(directory.size() - 30);
  return directory + std::string(30 - directory.size(), ' ');
}

// A golden screen (tests/golden/<name>.txt, made on the virtual console on
// 5 Mar 1997) as a journey's terminal shows it, for waitForScreen: today's
// date in the banner and `directory` (none when empty) on the status line.
// The clock cells are for waitForScreen to pass over.
inline std::vector<std::string> goldenScreenFor(const std::string& name,
                                                const std::string& directory) {
  std::vector<std::string> rows = goldenTextRows(name);
  EXPECT_EQ(rows.size(), 25u) << name << " is not a whole screen";
  if (rows.size() != 25) return rows;
  if (rows[0].rfind("05 Mar 1997 ", 0) == 0) rows[0].replace(0, 11, todayBannerDate());
  rows[24].replace(0, 30, directory.empty() ? std::string(30, ' ') : statusDirectory(directory));
  return rows;
}

// Snapshot of the three PAF files of a directory, to show that a journey
// never changed them.
struct PafSnapshot {
  std::map<std::string, std::vector<uint8_t>> files;
  static PafSnapshot of(const std::string& directory) {
    PafSnapshot snapshot;
    for (const char* name : kPafFileNames) snapshot.files[name] = readBytes(directory + name);
    return snapshot;
  }
  bool operator==(const PafSnapshot&) const = default;
};

inline std::vector<std::string> workFilesLeftIn(const std::string& directory) {
  std::vector<std::string> left;
  for (const char* name : kWorkFileNames) {
    if (std::filesystem::exists(directory + name)) left.push_back(name);
  }
  return left;
}

// Copies the three files of the bundled sample database into `directory`.
inline void copySampleDatabase(const std::string& directory) {
  const std::string sample = std::string(KELVOR_SOURCE_DIR) + "/samples/family/";
  for (const char* name : kPafFileNames) {
    std::filesystem::copy_file(sample + name, directory + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// Runs the program from a shell that afterwards tells whether the terminal
// modes are as before and how the program ended.
inline constexpr const char* kReportingShell =
    "cd \"$0\" || exit 99; modes=$(stty -g); \"$@\"; status=$?; "
    "if [ \"$(stty -g)\" = \"$modes\" ]; then echo 'terminal modes restored'; fi; "
    "echo \"exit status $status\"; exit $status";

// One user's machine for one journey: a home with its own configuration
// and cache directories, and the sample database in data/.
class JourneyHome {
 public:
  JourneyHome()
      : home_(dir_.subdir("home")),
        config_(dir_.subdir("config")),
        cache_(dir_.subdir("cache")),
        data_(dir_.subdir("data")) {
    copySampleDatabase(data_);
  }

  const std::string& root() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string subdir(const std::string& name) const { return dir_.subdir(name); }
  // The sample database, ending in '/'.
  const std::string& data() const { return data_; }
  const std::string& configHome() const { return config_; }
  const std::string& cacheHome() const { return cache_; }
  std::string recentFile() const { return config_ + "kelvor/KELVOR.CFG"; }

  // The command line that runs kelvor with the arguments in this home,
  // working in `workingDirectory` (the root when empty).
  std::vector<std::string> command(const std::vector<std::string>& arguments,
                                   const std::string& workingDirectory = {}) const {
    std::vector<std::string> line{"/bin/sh", "-c", kReportingShell,
                                  workingDirectory.empty() ? root() : workingDirectory};
    for (const std::string& word : environment()) line.push_back(word);
    line.push_back(KELVOR_BINARY);
    for (const std::string& word : arguments) line.push_back(word);
    return line;
  }

  // Runs kelvor without a terminal (a batch run); standard output and
  // standard error are kept apart.
  struct Run {
    int status = -1;
    std::string out;
    std::string err;
  };
  Run batch(const std::vector<std::string>& arguments,
            const std::string& workingDirectory = {}) const {
    std::string line =
        "cd " + shellQuoted(workingDirectory.empty() ? root() : workingDirectory) + " && exec";
    for (const std::string& word : environment()) line += " " + shellQuoted(word);
    line += " " + shellQuoted(KELVOR_BINARY);
    for (const std::string& word : arguments) line += " " + shellQuoted(word);
    const std::string err = dir_.file("batch.stderr");
    Run run;
    CommandResult result = runCommand(line + " </dev/null 2>" + shellQuoted(err));
    run.status = result.status;
    run.out = result.output;
    run.err = readText(err);
    return run;
  }

 private:
  std::vector<std::string> environment() const {
    return {"env", "HOME=" + home_, "XDG_CONFIG_HOME=" + config_, "XDG_CACHE_HOME=" + cache_,
            "TERM=xterm-256color"};
  }

  TempDir dir_;
  std::string home_;
  std::string config_;
  std::string cache_;
  std::string data_;
};

// A journey through kelvor in tmux, the set-up its tests share: a home of
// its own with the sample database in data/ and an 80 x 25 pane. The pane's
// tmux server goes, and the program in it with it, before the home does.
// Skipped where tmux is not installed or left out (KELVOR_REQUIRE_TMUX).
class TmuxJourney : public ::testing::Test {
 protected:
  void SetUp() override { KELVOR_REQUIRE_TMUX(); }

  // Starts kelvor with the arguments in the home, working in its root.
  ::testing::AssertionResult startKelvor(const std::vector<std::string>& arguments) {
    if (tmux.start(home.command(arguments))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "kelvor did not start in tmux";
  }

  // Starts kelvor on the sample database and waits for its whole Main Menu.
  ::testing::AssertionResult startOnTheSample() {
    if (!tmux.start(home.command({home.data()}))) {
      return ::testing::AssertionFailure() << "kelvor did not start in tmux";
    }
    if (!tmux.waitForScreen(mainMenu(), true)) {
      return ::testing::AssertionFailure() << "the Main Menu did not come";
    }
    return ::testing::AssertionSuccess();
  }

  // Waits for the whole golden screen `name` (see goldenScreenFor), the
  // status line showing `directory`.
  bool waitForGolden(const std::string& name, const std::string& directory) {
    return tmux.waitForScreen(goldenScreenFor(name, directory), true);
  }
  bool waitForGolden(const std::string& name) { return waitForGolden(name, home.data()); }

  // The Main Menu on the sample database, as the pane shows it.
  std::vector<std::string> mainMenu() const { return goldenScreenFor("main_menu", home.data()); }

  JourneyHome home;
  TmuxSession tmux;
};

// What the reporting shell printed once the program had ended.
struct EndReport {
  bool modesRestored = false;
  bool normalScreen = false;
  bool cursorVisible = false;
};

inline EndReport endReport(TmuxSession& tmux) {
  EndReport report;
  report.modesRestored = tmux.capture().find("terminal modes restored") != std::string::npos;
  report.normalScreen = tmux.paneFormat("#{alternate_on}") == "0";
  report.cursorVisible = tmux.paneFormat("#{cursor_flag}") == "1";
  return report;
}

// Checks that the terminal is as it was before the program started.
#define KELVOR_EXPECT_TERMINAL_RESTORED(tmux)                                                     \
  do {                                                                                            \
    const ::kelvor::testing::EndReport end = ::kelvor::testing::endReport(tmux);                  \
    EXPECT_TRUE(end.modesRestored) << "stty -g differs after the program:\n" << (tmux).capture(); \
    EXPECT_TRUE(end.normalScreen) << "the alternate screen is still on";                          \
    EXPECT_TRUE(end.cursorVisible) << "the cursor is still hidden";                               \
  } while (false)

}  // namespace kelvor::testing
