// Fixtures shared by the shell tests: a program state on the virtual
// console and small PAF databases on disk.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/message_screen.h"
#include "core/program_state.h"
#include "pafwrite/paf_writer.h"
#include "platform/console.h"
#include "shell/program.h"
#include "support/screen_context.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

// Two people and their marriage: INDIV2.DAT counts 2 records, MARR2.DAT 1.
inline pafwriter::PafDatabase coupleDatabase() {
  pafwriter::PafDatabase db;
  pafwriter::Person husband;
  husband.surname = "SMITH";
  husband.given1 = "John";
  husband.birthDate = "12 JAN 1900";
  pafwriter::Person wife;
  wife.surname = "JONES";
  wife.given1 = "Ann";
  wife.sex = 'F';
  wife.birthDate = "3 MAR 1902";
  pafwriter::Marriage marriage;
  marriage.husband = db.addPerson(husband);
  marriage.wife = db.addPerson(wife);
  marriage.date = "5 JUN 1925";
  db.addMarriage(marriage);
  return db;
}

// A new subdirectory holding the couple database; ends in '/'.
inline std::string writeCoupleDatabase(const TempDir& tmp, const std::string& name) {
  std::string dir = tmp.subdir(name);
  coupleDatabase().write(dir);
  return dir;
}

// The program state right after start-up in 1997, on the virtual console,
// with KELVOR.CFG in a temporary directory.
struct ShellHarness {
  ShellHarness() : state(initialState(vc.clock)) {
    state.configPath = tmp.file("config/KELVOR.CFG");
    vc.screen.setColors(state.settings.normalColors);
  }
  ScriptedKeyboard& keys() { return vc.keyboard; }
  Screen& screen() { return vc.screen; }
  // `length` characters of a row from `col`.
  std::string at(int row, int col, size_t length) const {
    return vc.screen.rowText(row).substr(static_cast<size_t>(col - 1), length);
  }
  // Rows from `row` joined, for messages that wrap at column 80; trailing
  // blanks removed.
  // A message shown from `row` on `count` rows, whole again: a row shorter
  // than its width was broken at a blank (message_screen.h), a full row in
  // the middle of a word. Fails the test when row 1 runs under the clock.
  std::string joinedMessage(int row, int count) const {
    EXPECT_EQ(vc.screen.rowText(1).substr(72), std::string(8, ' ')) << "text under the clock";
    std::string text;
    for (int r = row; r < row + count; ++r) {
      if (r > row && vc.screen.rowTrimmed(r - 1).size() < messageRowWidth(r - 1)) text += ' ';
      text += vc.screen.rowTrimmed(r);
    }
    return text;
  }

  std::string joinedRows(int row, int count) const {
    std::string text;
    for (int r = row; r < row + count; ++r) text += vc.screen.rowText(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  TempDir tmp;
  VirtualConsole vc;
  ProgramState state;
  kelvor::testing::ScreenContext context{vc.console, state};
};

// Changes the working directory for one test and restores it afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

// The number of rows a message of `length` characters from column 1 takes.
inline int rowsFor(size_t length) { return static_cast<int>((length + 79) / 80); }

// The rows a message takes from row 1.
inline int messageRowCount(const std::string& line) {
  return static_cast<int>(messageRows(line, 1).size());
}

}  // namespace kelvor::testing
