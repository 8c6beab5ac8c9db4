#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <utility>

namespace kelvor {
namespace {

// Sizes on both sides of where a buffer gets memory of its own, and one
// that is not a whole number of huge pages.
TEST(LargeBuffer, ComesZeroAndWritableToItsLastByte) {
  for (size_t size : {size_t{1}, size_t{4096}, (size_t{512} << 10) - 1, size_t{512} << 10,
                      size_t{3014748}, size_t{4} << 20}) {
    LargeBuffer buffer = LargeBuffer::allocate(size);
    ASSERT_TRUE(buffer) << size;
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(buffer.data()[0], 0) << size;
    EXPECT_EQ(buffer.data()[size / 2], 0) << size;
    EXPECT_EQ(buffer.data()[size - 1], 0) << size;
    buffer.data()[0] = 1;
    buffer.data()[size - 1] = 2;
    EXPECT_EQ(buffer.data()[size - 1], 2);
  }
}

TEST(LargeBuffer, EmptyWhenNothingIsAskedAndHandedOverByMoving) {
  LargeBuffer none = LargeBuffer::allocate(0);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.size(), 0u);

  LargeBuffer first = LargeBuffer::allocate(size_t{1} << 20);
  ASSERT_TRUE(first);
  first.data()[5] = 7;
  LargeBuffer second = std::move(first);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second.data()[5], 7);
  first = std::move(second);
  EXPECT_EQ(first.data()[5], 7);
  first.reset();
  EXPECT_FALSE(first);
  EXPECT_EQ(first.size(), 0u);
}

}  // namespace
}  // namespace kelvor
