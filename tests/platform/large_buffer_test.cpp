#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

constexpr size_t kHugePage = size_t{2} << 20;

bool allZero(const LargeBuffer& buffer) {
  return std::all_of(buffer.data(), buffer.data() + buffer.size(),
                     [](uint8_t b) { return b == 0; });
}

// A buffer of its own mapping starts on a huge page; heap memory (small
// buffers, sanitizer builds) does not.
bool ownMapping(const LargeBuffer& buffer) {
  return reinterpret_cast<uintptr_t>(buffer.data()) % kHugePage == 0;
}

// Each buffer is filled to its last byte and freed before the next is
// made: the next must come zero to its last byte however the freed memory
// is handed out again (whole, or fresh).
TEST(LargeBuffer, FreedMemoryComesBackZero) {
  const std::vector<std::vector<size_t>> sequences = {
      {kHugePage - 1, kHugePage, kHugePage + 1, kHugePage},
      {size_t{3} << 20, size_t{5} << 19, size_t{1} << 20},
      {kHugePage, size_t{6} << 20, size_t{8} << 20},
      {size_t{8} << 20, size_t{256} << 10, size_t{7} << 20},
      {size_t{256} << 10, (size_t{256} << 10) - 1, size_t{300} << 10},
  };
  for (const auto& sizes : sequences) {
    LargeBuffer::releaseKept();
    for (size_t size : sizes) {
      LargeBuffer buffer = LargeBuffer::allocate(size);
      ASSERT_TRUE(buffer) << size;
      ASSERT_EQ(buffer.size(), size);
      EXPECT_TRUE(allZero(buffer)) << size;
      std::memset(buffer.data(), 0xA5, size);
    }
  }
  LargeBuffer::releaseKept();
}

// A buffer handed out untouched keeps what an earlier owner wrote past
// the part its own owner writes: a zeroed buffer made from the same memory
// afterwards must still come zero.
TEST(LargeBuffer, WhatAnUntouchedBufferWasHandedIsZeroedForTheNextOwner) {
  LargeBuffer::releaseKept();
  {
    LargeBuffer wide = LargeBuffer::allocate(size_t{6} << 20);
    ASSERT_TRUE(wide);
    std::memset(wide.data(), 0x5A, wide.size());
  }
  {
    LargeBuffer narrow = LargeBuffer::allocateUntouched(size_t{300} << 10);
    ASSERT_TRUE(narrow);
    ASSERT_EQ(narrow.size(), size_t{300} << 10);
    std::memset(narrow.data(), 0x11, narrow.size());
  }
  for (size_t size : {size_t{6} << 20, size_t{10} << 20}) {
    LargeBuffer again = LargeBuffer::allocate(size);
    ASSERT_TRUE(again);
    EXPECT_TRUE(allZero(again)) << size;
    std::memset(again.data(), 0x22, 1000);
  }
  {
    LargeBuffer fresh = LargeBuffer::allocateUntouched(size_t{1} << 20);
    ASSERT_TRUE(fresh);
    fresh.data()[0] = 1;
    fresh.data()[fresh.size() - 1] = 2;
  }
  LargeBuffer::releaseKept();
}

TEST(LargeBuffer, AFreedMappingLongEnoughIsHandedOutAgain) {
  LargeBuffer::releaseKept();
  LargeBuffer first = LargeBuffer::allocate(size_t{3} << 20);
  ASSERT_TRUE(first);
  if (!ownMapping(first)) GTEST_SKIP() << "buffers come from the heap in this build";
  const uint8_t* where = first.data();
  std::memset(first.data(), 0xFF, first.size());
  first.reset();

  // Shorter, in the same huge pages: the same memory, zeroed.
  LargeBuffer second = LargeBuffer::allocate((size_t{3} << 20) + 100);
  EXPECT_EQ(second.data(), where);
  EXPECT_TRUE(allZero(second));
  second.reset();

  // Longer than the freed mapping: not handed out as it is.
  LargeBuffer longer = LargeBuffer::allocate(size_t{5} << 20);
  ASSERT_TRUE(longer);
  EXPECT_TRUE(ownMapping(longer));
  EXPECT_TRUE(allZero(longer));
  longer.data()[longer.size() - 1] = 1;
  LargeBuffer::releaseKept();
}

// Two freed mappings, each too short for the next buffer, are not handed
// out for it. What each had been handed must not show to an owner that asks
// for zeroed memory, whether it comes at once or after an untouched owner.
TEST(LargeBuffer, FreedMappingsTooShortForALongerBufferNeverShowInIt) {
  for (bool untouchedFirst : {false, true}) {
    LargeBuffer::releaseKept();
    {
      LargeBuffer a = LargeBuffer::allocate(kHugePage);
      LargeBuffer b = LargeBuffer::allocate(kHugePage - 5);
      ASSERT_TRUE(a && b);
      if (!ownMapping(a)) GTEST_SKIP() << "buffers come from the heap in this build";
      std::memset(a.data(), 0xA5, a.size());
      std::memset(b.data(), 0x5A, b.size());
    }
    if (untouchedFirst) {
      LargeBuffer joined = LargeBuffer::allocateUntouched(size_t{5} << 20);
      ASSERT_TRUE(joined);
      EXPECT_TRUE(ownMapping(joined));
      joined.data()[0] = 1;
      joined.data()[joined.size() - 1] = 2;
    }
    LargeBuffer zeroed = LargeBuffer::allocate(size_t{5} << 20);
    ASSERT_TRUE(zeroed);
    EXPECT_TRUE(ownMapping(zeroed));
    EXPECT_TRUE(allZero(zeroed)) << untouchedFirst;
  }
  LargeBuffer::releaseKept();
}

}  // namespace
}  // namespace kelvor
