/*
 * Checks that a default Status is a success without a message, and that a failure converts to
 * false and keeps its code and exact words.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

TEST(Status, OkCarriesNoWordsAndFailuresKeepTheirs) {
  EXPECT_TRUE(Status::ok().isOk());
  EXPECT_TRUE(static_cast<bool>(Status()));
  EXPECT_TRUE(Status().message().empty());
  const Status failed = Status::ioError("The file /x could not be written.");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.code(), Status::Code::IOError);
  EXPECT_EQ(failed.message(), "The file /x could not be written.");
  EXPECT_EQ(Status::cancelled().code(), Status::Code::Cancelled);
}

}  // namespace
}  // namespace kelvor
