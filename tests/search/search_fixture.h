// A small database, the program state around it and a keyboard that keeps
// a picture of the screen each time a key is asked for, for the tests of
// the search screens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "paf/paf_files.h"
#include "pafwrite/paf_writer.h"
#include "run/run_state.h"
#include "support/paf_fixture.h"
#include "support/screen_context.h"

namespace kelvor::testing {

// The screen as it was when a key was asked for.
struct ScreenPicture {
  std::vector<std::string> rows;             // rows[r] is row r, 1-25, 80 bytes
  std::vector<ColorPair> firstColumnColors;  // colours of column 1 of each row
  int cursorRow = 0;
  int cursorCol = 0;

  const std::string& row(int r) const { return rows[static_cast<size_t>(r)]; }
  std::string trimmed(int r) const {
    std::string t = row(r);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  ColorPair colorsAtStart(int r) const { return firstColumnColors[static_cast<size_t>(r)]; }
};

class WatchingKeyboard : public Keyboard {
 public:
  explicit WatchingKeyboard(const Screen& screen) : screen_(screen) {}
  KeyCode waitKey() override {
    ScreenPicture p;
    p.rows.resize(kScreenRows + 1);
    p.firstColumnColors.resize(kScreenRows + 1);
    for (int r = 1; r <= kScreenRows; ++r) {
      p.rows[static_cast<size_t>(r)] = screen_.rowText(r);
      p.firstColumnColors[static_cast<size_t>(r)] = screen_.cell(r, 1).colors;
    }
    p.cursorRow = screen_.cursorRow();
    p.cursorCol = screen_.cursorCol();
    pictures.push_back(std::move(p));
    return script.waitKey();
  }

  ScriptedKeyboard script;
  std::vector<ScreenPicture> pictures;

 private:
  const Screen& screen_;
};

// The people of the fixture database:
//   1 Smith John, M, born 12 JAN 1900 in Leiden, buried 3 MAR 1970
//   2 Smith Mary, F, born 1900 (a bare year)
//   3 deleted
//   4 Jones John, M, buried 12 JAN 1900
//   5 Smith John, sex "1"
// NAME2.DAT also holds "Nowhere", which no record uses.
inline pafwriter::PafDatabase searchDatabase() {
  pafwriter::PafDatabase db;
  pafwriter::Person p1;
  p1.surname = "Smith";
  p1.given1 = "John";
  p1.sex = 'M';
  p1.birthDate = "12 JAN 1900";
  p1.birthPlace = {"Leiden", "", "", ""};
  p1.burialDate = "3 MAR 1970";
  db.addPerson(p1);
  pafwriter::Person p2;
  p2.surname = "Smith";
  p2.given1 = "Mary";
  p2.sex = 'F';
  p2.birthDate = "1900";
  db.addPerson(p2);
  pafwriter::Person p3;
  p3.surname = "Gone";
  db.addPerson(p3);
  db.deletePerson(3);
  pafwriter::Person p4;
  p4.surname = "Jones";
  p4.given1 = "John";
  p4.sex = 'M';
  p4.burialDate = "12 JAN 1900";
  db.addPerson(p4);
  pafwriter::Person p5;
  p5.surname = "Smith";
  p5.given1 = "John";
  p5.sex = '1';
  db.addPerson(p5);
  db.addName("Nowhere");
  return db;
}

class SearchScreenTest : public ::testing::Test {
 protected:
  void useDatabase(const pafwriter::PafFiles& files) {
    fx_ = std::make_unique<PafFixture>(files);
    state.dataDirectory = fx_->directory();
    state.settings.indivHeader = readPafHeader(fx_->directory(), kIndividualFileName).value();
    ASSERT_TRUE(run.indivFile.open(fx_->directory(), kIndividualFileName, kIndividualRecordLength));
  }
  void SetUp() override { useDatabase(searchDatabase().build()); }

  ScriptedKeyboard& keys() { return keyboard.script; }
  const std::vector<ScreenPicture>& pictures() const { return keyboard.pictures; }
  // The texts of row 23 at every question "RIN = ..." that was asked.
  std::vector<std::string> offers() const {
    std::vector<std::string> found;
    for (const ScreenPicture& p : keyboard.pictures) {
      const std::string row = p.trimmed(23);
      if (row.rfind("RIN =", 0) == 0 && (found.empty() || found.back() != row)) {
        found.push_back(row);
      }
    }
    return found;
  }
  // The first picture whose row `r` starts with `text`, or nullptr.
  const ScreenPicture* firstShowing(int r, const std::string& text) const {
    for (const ScreenPicture& p : keyboard.pictures) {
      if (p.row(r).rfind(text, 0) == 0) return &p;
    }
    return nullptr;
  }

  VirtualConsole vc;
  WatchingKeyboard keyboard{vc.screen};
  Console console{vc.screen, keyboard, vc.sound, vc.clock};
  ProgramState state;
  kelvor::testing::ScreenContext context{console, state};
  RunState run;

 private:
  std::unique_ptr<PafFixture> fx_;
};

}  // namespace kelvor::testing
