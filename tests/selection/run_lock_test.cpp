// A run holds the lock of its data directory while its work files exist: a
// second program in the same directory is refused and its files untouched.
#include <gtest/gtest.h>

#include "platform/directory_lock.h"
#include "platform/files.h"
#include "run/run_messages.h"
#include "selection/run_driver.h"
#include "selection/selection_fixture.h"
#include "shell/run_screens.h"
#include "support/screen_context.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

// One dated birth is enough for a run to succeed, so a refusal comes from the lock and not from an
// empty result.
PafDatabase oneBirthday() {
  PafDatabase db;
  db.addPerson(person('M', "5 JAN 1990", "SMITH", "John"));
  return db;
}

TEST(RunLock, ARunInABusyDirectoryIsRefusedAndTouchesNothing) {
  SelectionFixture f;
  f.use(oneBirthday());
  DirectoryLock other;
  ASSERT_TRUE(other.acquire(f.state.dataDirectory).isOk());
  writeText(f.state.dataDirectory + "TEMP.DAT", "the other run's work");

  CapturingKeyboard keys(f.vc.screen, {'x'});
  Console console{f.vc.screen, keys, f.vc.sound, f.vc.clock};
  kelvor::testing::ScreenContext context{console, f.state};
  RunState run;
  const Status refused = selectAndSort(context, run, presetStart(0));
  showSelectionFailure(context, refused);
  EXPECT_EQ(refused.code(), Status::Code::Busy);
  ASSERT_EQ(keys.seen.size(), 1u);
  EXPECT_NE(keys.seen[0].find("Another kelvor is making a list from " + f.state.dataDirectory),
            std::string::npos)
      << keys.seen[0];
  EXPECT_EQ(readText(f.state.dataDirectory + "TEMP.DAT"), "the other run's work");
  EXPECT_FALSE(fileExists(f.state.dataDirectory + "TEMP.FIL"));
}

TEST(RunLock, TheLockIsHeldUntilTheRunEnds) {
  SelectionFixture f;
  f.use(oneBirthday());
  {
    // The run's state lives only in this block. A successful selection keeps the lock, and
    // destroying the state releases it, which the last acquire confirms.
    RunState run;
    ASSERT_TRUE(selectAndSort(f.context, run, presetStart(0)).isOk());
    DirectoryLock second;
    EXPECT_EQ(second.acquire(f.state.dataDirectory).code(), Status::Code::Busy);
    // The sort array goes with the run state.
  }
  DirectoryLock after;
  EXPECT_TRUE(after.acquire(f.state.dataDirectory).isOk());
}

}  // namespace
}  // namespace kelvor::testing
