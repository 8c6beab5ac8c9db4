/*
 * Registers cleanups and runs them, checking their order and what a failure does. The lambdas hold
 * a local string by reference, so each test must run them before it returns.
 */
#include "platform/terminal_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kelvor {
namespace {

TEST(TerminalCleanups, RunLatestFirstAndOnlyOnce) {
  std::string order;
  addCleanup([&] { order += "a"; });
  CleanupId dropped = addCleanup([&] { order += "b"; });
  addCleanup([&] { order += "c"; });
  removeCleanup(dropped);
  // An unknown id must be ignored.
  removeCleanup(9999);
  runCleanups();
  EXPECT_EQ(order, "ca");
  runCleanups();
  EXPECT_EQ(order, "ca");
}

TEST(TerminalCleanups, AFailingCleanupDoesNotStopTheOthers) {
  std::string order;
  addCleanup([&] { order += "a"; });
  addCleanup([] { throw std::runtime_error("the work file is gone already"); });
  addCleanup([&] { order += "c"; });
  runCleanups();
  EXPECT_EQ(order, "ca");
}

TEST(TerminalCleanups, ACleanupMayRegisterAnother) {
  std::string order;
  addCleanup([&] {
    order += "a";
    addCleanup([&] { order += "b"; });
  });
  // The run goes on until none are left, including "b", added while "a" was running.
  runCleanups();
  EXPECT_EQ(order, "ab");
}

TEST(TerminalSession, NothingIsDrawnWithoutASession) { EXPECT_FALSE(terminalActive()); }

}  // namespace
}  // namespace kelvor
