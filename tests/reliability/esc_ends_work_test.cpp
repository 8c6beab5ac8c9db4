// Esc pressed while the full-screen program scans or walks a large
// database ends the run: the user is told so in words, no work file is
// left, and the main menu comes back. Keys pressed meanwhile are looked at
// every 256 steps, so the databases here are larger than that.
#include <gtest/gtest.h>

#include <string>

#include "pafwrite/paf_writer.h"
#include "recordarray/record_array.h"
#include "reliability_fixture.h"
#include "run/run_messages.h"
#include "selection/run_driver.h"
#include "shell/execution.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"

namespace kelvor::testing::reliability {
namespace {

constexpr int kGenerations = 400;

// A line of kGenerations fathers and sons, each with a birthday: the scan
// takes 400 steps and the descendant walk from RIN 1 more than that.
pafwriter::PafDatabase longLine() {
  pafwriter::PafDatabase db;
  int father = 0;
  for (int i = 0; i < kGenerations; ++i) {
    int son = db.addPerson(pafwriter::Person{.surname = "LINE",
                                             .given1 = "Son" + std::to_string(i),
                                             .sex = 'M',
                                             .birthDate = "1 MAY 1900"});
    if (father != 0) db.addMarriage(pafwriter::Marriage{.husband = father, .children = {son}});
    father = son;
  }
  return db;
}

class EscEndsWork : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = h.tmp.subdir("db");
    writeAged(longLine().build(), dir);
    before = PafSnapshot::of(dir);
  }
  void expectEndedInWords() {
    EXPECT_EQ(h.screen().rowTrimmed(18), kEndedWithEscMessage);
    EXPECT_EQ(h.screen().rowTrimmed(20), kHitAnyKey);
    EXPECT_TRUE(noWorkFiles(dir));
  }
  ShellHarness h;
  std::string dir;
  PafSnapshot before;
};

TEST_F(EscEndsWork, DuringTheScanOfAllIndividuals) {
  h.keys().type("e");  // Execution at the main menu
  h.keys().pressWhileWorking(keys::kEsc);
  EXPECT_THROW(runProgram(h.vc.console, h.state, dir), KeysExhausted);
  expectEndedInWords();
  EXPECT_EQ(h.keys().remaining(), 0u);

  // A key after the message gives the main menu back.
  ShellHarness again;
  again.keys().type("e ");
  again.keys().pressWhileWorking(keys::kEsc);
  EXPECT_THROW(runProgram(again.vc.console, again.state, dir), KeysExhausted);
  EXPECT_EQ(again.screen().rowTrimmed(8), std::string(19, ' ') + "Main Menu");
  EXPECT_EQ(again.screen().rowTrimmed(15), std::string(19, ' ') + "E. Execution");
  EXPECT_TRUE(noWorkFiles(dir));
  EXPECT_TRUE(PafSnapshot::of(dir) == before);
}

TEST_F(EscEndsWork, DuringTheDescendantWalks) {
  for (EventType event : {EventType::Birthdays, EventType::Marriages}) {
    ShellHarness run;
    run.state.dataDirectory = dir;
    run.state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
    run.state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
    run.state.settings.eventType = event;
    run.state.settings.familyScope = FamilyScope::DescendantsOnly;
    run.keys().pressWhileWorking(keys::kEsc);
    EXPECT_THROW(runSelection(run.context, presetStart(1)), KeysExhausted);
    EXPECT_EQ(run.screen().rowTrimmed(18), kEndedWithEscMessage);
    EXPECT_TRUE(noWorkFiles(dir));

    // After the key the screen is left clear for the main menu.
    ShellHarness more;
    more.state = run.state;
    more.keys().press(' ');
    more.keys().pressWhileWorking(keys::kEsc);
    runSelection(more.context, presetStart(1));
    EXPECT_EQ(more.keys().remaining(), 0u);
    EXPECT_EQ(more.screen().rowTrimmed(18), "");
    EXPECT_TRUE(noWorkFiles(dir));
  }
  EXPECT_TRUE(PafSnapshot::of(dir) == before);
}

// Without Esc the same runs are whole: other keys pressed while the program
// works do not stop it.
TEST_F(EscEndsWork, OtherKeysDoNotStopTheWork) {
  ShellHarness run;
  run.state.dataDirectory = dir;
  run.state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
  run.state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
  run.keys().pressWhileWorking('x');
  RunState state;
  EXPECT_TRUE(selectAndSort(run.context, state, presetStart(0)).isOk());
  EXPECT_EQ(state.eventCount, kGenerations);
  state.array.reset();
}

}  // namespace
}  // namespace kelvor::testing::reliability
