#include "recordarray/record_array.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "paf/bytes.h"
#include "support/address_space.h"

namespace kelvor {
namespace {

// A SortElement: DateKey, RIN, entry number, little-endian.
using SortBytes = std::array<uint8_t, 12>;

SortBytes sortElement(int32_t dateKey, int32_t rin, int32_t entry) {
  SortBytes e{};
  encodeInt32(&e[0], dateKey);
  encodeInt32(&e[4], rin);
  encodeInt32(&e[8], entry);
  return e;
}

ControlBlock createBlock(uint16_t elementSize, int32_t count, int16_t kind = kConventionalMemory) {
  ControlBlock block;
  block.elementSize = elementSize;
  block.kindOrKeyStart = kind;
  block.countOrFirst = count;
  return block;
}

// Ascending signed 32-bit key at the first byte, as the run driver sorts.
ControlBlock dateKeySort(int16_t handle, int32_t first, int32_t last) {
  ControlBlock block;
  block.arrayHandle = handle;
  block.kindOrKeyStart = 1;
  block.keyType = 0;
  block.keyLength = 4;
  block.countOrFirst = first;
  block.lastIndex = last;
  return block;
}

int16_t makeSortArray(RecordArrayTable& table, const std::vector<SortBytes>& elements) {
  const SortBytes blank = sortElement(0, -1, -1);
  const int16_t handle =
      table.createArray(createBlock(12, static_cast<int32_t>(elements.size())), blank.data());
  EXPECT_GT(handle, 0);
  for (size_t k = 0; k < elements.size(); ++k) {
    EXPECT_EQ(table.storeElement(handle, static_cast<int32_t>(k), elements[k].data()), 0);
  }
  return handle;
}

std::vector<int32_t> rinsOf(const RecordArrayTable& table, int16_t handle, int32_t count) {
  std::vector<int32_t> rins;
  for (int32_t k = 0; k < count; ++k) {
    SortBytes e{};
    EXPECT_EQ(table.fetchElement(handle, k, e.data()), 0);
    rins.push_back(decodeInt32(&e[4]));
  }
  return rins;
}

constexpr int16_t kHandles[] = {511, 766, 1021, 1276, 1531, 1786, 2041, 2296, 2551};

// --- slots and handles -------------------------------------------------------

TEST(RecordArray, HandsOutTheNineSlotsInOrderAndRefusesATenth) {
  RecordArrayTable table;
  const uint8_t zero = 0;
  for (int16_t expected : kHandles) {
    EXPECT_EQ(table.createArray(createBlock(1, 10), &zero), expected);
  }
  EXPECT_EQ(table.createArray(createBlock(1, 10), &zero), -4);
  // The full table is reported before any check of the request itself.
  EXPECT_EQ(table.createArray(createBlock(0, 10, 0), &zero), -4);
}

TEST(RecordArray, FreeingASlotMakesItAndItsHandleAvailableAgain) {
  RecordArrayTable table;
  const uint8_t zero = 0;
  for (int k = 0; k < RecordArrayTable::kSlotCount; ++k)
    table.createArray(createBlock(1, 4), &zero);
  EXPECT_EQ(table.freeArray(1276), 0);
  EXPECT_EQ(table.freeArray(766), 0);
  EXPECT_EQ(table.createArray(createBlock(1, 4), &zero), 766);
  EXPECT_EQ(table.createArray(createBlock(1, 4), &zero), 1276);
  EXPECT_EQ(table.createArray(createBlock(1, 4), &zero), -4);
}

TEST(RecordArray, BadHandlesFailEveryOperationWithMinusOne) {
  RecordArrayTable table;
  const uint8_t zero[4] = {};
  ASSERT_EQ(table.createArray(createBlock(4, 3), zero), 511);
  ASSERT_EQ(table.createArray(createBlock(4, 3), zero), 766);
  ASSERT_EQ(table.freeArray(766), 0);

  struct Case {
    const char* name;
    int16_t handle;
  };
  const Case cases[] = {
      {"slot 1 with low byte 0", 256},
      {"slot 1 with low byte 254", 510},
      {"slot 1 plus one", 512},
      {"zero", 0},
      {"minus one", -1},
      {"an error code", -4},
      {"slot 10 in handle form", 10 * 256 + 246},
      {"freed slot 2", 766},
      {"never used slot 3", 1021},
  };
  for (const Case& c : cases) {
    uint8_t element[4] = {1, 2, 3, 4};
    EXPECT_EQ(table.storeElement(c.handle, 0, element), -1) << c.name;
    EXPECT_EQ(table.fetchElement(c.handle, 0, element), -1) << c.name;
    ControlBlock sort = dateKeySort(c.handle, 0, 2);
    EXPECT_EQ(table.sortArray(sort), -1) << c.name;
    EXPECT_EQ(table.freeArray(c.handle), -1) << c.name;
  }
  EXPECT_EQ(table.freeArray(511), 0);
  EXPECT_EQ(table.freeArray(511), -1);
}

// --- creation ----------------------------------------------------------------

TEST(RecordArray, CreationChecksInOrderAndLeavesTheSlotFreeOnFailure) {
  struct Case {
    const char* name;
    uint32_t elementSize;
    int32_t count;
    int16_t kind;
    int16_t result;
  };
  const Case cases[] = {
      {"element size 0", 0, 5, kConventionalMemory, -2},
      {"element size 32769", 32769, 1, kConventionalMemory, -2},
      {"element size 65535", 65535, 1, kConventionalMemory, -2},
      {"element size 32768", 32768, 1, kConventionalMemory, 511},
      {"storage kind 0", 12, 5, 0, -2},
      {"size checked before kind", 0, 5, 0, -2},
      {"product beyond 32 bits", 3, 0x7FFFFFFF, kConventionalMemory, -1},
      {"product beyond 32 bits before kind", 3, 0x7FFFFFFF, 0, -1},
      {"negative count counts unsigned", 4, -1, kConventionalMemory, -1},
      {"expanded memory", 12, 5, kExpandedMemory, -1},
      {"any negative kind is expanded", 12, 5, -300, -1},
      {"any positive kind is conventional", 12, 5, 300, 511},
      {"beyond the memory limit", 1024, 1024, kConventionalMemory, -1},
      {"up to the memory limit", 1024, 1023, kConventionalMemory, 511},
      {"no elements", 12, 0, kConventionalMemory, 511},
  };
  for (const Case& c : cases) {
    RecordArrayTable table(1024 * 1023);
    const std::vector<uint8_t> value(c.elementSize == 0 ? 1 : c.elementSize, 0x5A);
    ControlBlock block = createBlock(static_cast<uint16_t>(c.elementSize), c.count, c.kind);
    EXPECT_EQ(table.createArray(block, value.data()), c.result) << c.name;
    // Whatever happened, the next request (of no bytes, so that the memory
    // limit cannot refuse it) gets the next free slot.
    const int16_t next = c.result > 0 ? 766 : 511;
    EXPECT_EQ(table.createArray(createBlock(1, 0), value.data()), next) << c.name;
  }
}

TEST(RecordArray, MemoryLimitCountsEveryLiveArrayAndFreeingReturnsIt) {
  RecordArrayTable table(1000);
  const uint8_t zero = 0;
  EXPECT_EQ(table.createArray(createBlock(1, 600), &zero), 511);
  EXPECT_EQ(table.createArray(createBlock(1, 600), &zero), -1);
  EXPECT_EQ(table.createArray(createBlock(1, 400), &zero), 766);
  EXPECT_EQ(table.freeArray(511), 0);
  EXPECT_EQ(table.createArray(createBlock(1, 600), &zero), 511);
  table.releaseAllMemory();
  EXPECT_EQ(table.createArray(createBlock(1, 1000), &zero), 511);
}

TEST(RecordArray, EveryElementStartsAsTheGivenValue) {
  RecordArrayTable table;
  const SortBytes value = sortElement(7, 8, 9);
  const int16_t handle = table.createArray(createBlock(12, 1000), value.data());
  for (int32_t k : {0, 1, 2, 511, 999}) {
    SortBytes e{};
    ASSERT_EQ(table.fetchElement(handle, k, e.data()), 0);
    EXPECT_EQ(e, value) << k;
  }
  const int16_t zeroed = table.createArray(createBlock(3, 2), nullptr);
  uint8_t bytes[3] = {1, 1, 1};
  ASSERT_EQ(table.fetchElement(zeroed, 1, bytes), 0);
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
}

// Arrays of a megabyte and more live in memory of their own rather than on
// the heap: their elements start the same way, to the very last byte.
TEST(RecordArray, LargeArraysStartAsTheGivenValueOrZeroToTheLastElement) {
  RecordArrayTable table;
  const std::array<uint8_t, 120> blank = [] {
    std::array<uint8_t, 120> line;
    line.fill(' ');
    return line;
  }();
  const int32_t count = 32768;  // a report-line array at PAF's limits
  const int16_t lines = table.createArray(createBlock(120, count), blank.data());
  const int16_t zeroed = table.createArray(createBlock(120, count), nullptr);
  ASSERT_GT(lines, 0);
  ASSERT_GT(zeroed, 0);
  for (int32_t k : {0, 1, 17476, count - 2, count - 1}) {
    std::array<uint8_t, 120> e{};
    ASSERT_EQ(table.fetchElement(lines, k, e.data()), 0);
    EXPECT_EQ(e, blank) << k;
    e.fill(1);
    ASSERT_EQ(table.fetchElement(zeroed, k, e.data()), 0);
    EXPECT_EQ(e, (std::array<uint8_t, 120>{})) << k;
  }
  EXPECT_EQ(table.freeArray(lines), 0);
  EXPECT_EQ(table.freeArray(zeroed), 0);
}

TEST(RecordArray, ElementsInPlaceAreTheStoredElementsOneAfterAnother) {
  RecordArrayTable table;
  const SortBytes blank{};
  const int16_t handle = table.createArray(createBlock(12, 4), blank.data());
  const SortBytes second = sortElement(1011990, 1, 2);
  const SortBytes last = sortElement(12311999, 3, 4);
  ASSERT_EQ(table.storeElement(handle, 2, second.data()), 0);
  ASSERT_EQ(table.storeElement(handle, 3, last.data()), 0);
  uint8_t* bytes = table.elementsInPlace(handle, 2, 2, 12);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, second.data(), 12), 0);
  EXPECT_EQ(std::memcmp(bytes + 12, last.data(), 12), 0);
  bytes[12] = 0x55;  // written in place, fetched as written
  SortBytes out{};
  ASSERT_EQ(table.fetchElement(handle, 3, out.data()), 0);
  EXPECT_EQ(out[0], 0x55);
  EXPECT_EQ(table.elementsInPlace(handle, 0, 4, 12), table.elementsInPlace(handle, 0, 1, 12));
  // Nothing beyond the count, of another size, or of a freed array.
  const struct {
    int32_t first, count;
    uint32_t size;
  } refused[] = {{0, 5, 12},  {3, 2, 12}, {4, 1, 12}, {-1, 2, 12},       {0, 0, 12},
                 {1, -1, 12}, {0, 1, 11}, {0, 1, 13}, {INT32_MAX, 2, 12}};
  for (const auto& r : refused) {
    EXPECT_EQ(table.elementsInPlace(handle, r.first, r.count, r.size), nullptr)
        << r.first << " " << r.count << " " << r.size;
  }
  EXPECT_EQ(table.elementsInPlace(511 + 256, 0, 1, 12), nullptr);
  ASSERT_EQ(table.freeArray(handle), 0);
  EXPECT_EQ(table.elementsInPlace(handle, 0, 1, 12), nullptr);
}

// --- store and fetch ---------------------------------------------------------

TEST(RecordArray, StoresAndFetchesByIndexWithinTheCount) {
  RecordArrayTable table;
  const SortBytes blank{};
  const int16_t handle = table.createArray(createBlock(12, 5), blank.data());
  const SortBytes first = sortElement(1011990, 1, 2);
  const SortBytes last = sortElement(12311999, 3, 4);
  EXPECT_EQ(table.storeElement(handle, 0, first.data()), 0);
  EXPECT_EQ(table.storeElement(handle, 4, last.data()), 0);
  EXPECT_EQ(table.storeElement(handle, 5, last.data()), -2);
  EXPECT_EQ(table.storeElement(handle, -1, last.data()), -2);
  EXPECT_EQ(table.storeElement(handle, INT32_MIN, last.data()), -2);

  SortBytes out{};
  EXPECT_EQ(table.fetchElement(handle, 0, out.data()), 0);
  EXPECT_EQ(out, first);
  EXPECT_EQ(table.fetchElement(handle, 4, out.data()), 0);
  EXPECT_EQ(out, last);
  EXPECT_EQ(table.fetchElement(handle, 1, out.data()), 0);
  EXPECT_EQ(out, blank);
  out = first;
  EXPECT_EQ(table.fetchElement(handle, 5, out.data()), -2);
  EXPECT_EQ(out, first) << "a refused fetch leaves the variable alone";
}

TEST(RecordArray, ElementsOfTheLargestSizeKeepEveryByte) {
  RecordArrayTable table;
  std::vector<uint8_t> value(32768);
  std::iota(value.begin(), value.end(), uint8_t{0});
  const int16_t handle = table.createArray(createBlock(32768, 3), value.data());
  std::reverse(value.begin(), value.end());
  ASSERT_EQ(table.storeElement(handle, 1, value.data()), 0);
  std::vector<uint8_t> out(32768);
  ASSERT_EQ(table.fetchElement(handle, 1, out.data()), 0);
  EXPECT_EQ(out, value);
  ASSERT_EQ(table.fetchElement(handle, 2, out.data()), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[32767], 255);
}

// --- sorting -----------------------------------------------------------------

constexpr int32_t k1Jan1990 = 1 * 1000000 + 1 * 10000 + 1990;
constexpr int32_t k1Jan1985 = 1 * 1000000 + 1 * 10000 + 1985;

TEST(RecordArray, SortsThreeDateKeysWithTheEarlierYearFirst) {
  // Indices 1..3: 1990 (RIN 1), 1985 (RIN 2), 1990 (RIN 3).
  //   [1,4): p = (0+4)/2 = 2, the 1985 key. i-step stops at 1 (1990 > 1985).
  //   j-step: 3 and 2 (the pivot) do not precede it; j reaches i at 1.
  //   m=1, i=1; swap 2,1: RIN 2 1 3. d=2, R=1; pop L=2, R=4.
  //   [2,4) has two: RIN 3 does not precede RIN 1 (equal keys). Done.
  RecordArrayTable table;
  const int16_t handle =
      makeSortArray(table, {sortElement(0, 0, 0), sortElement(k1Jan1990, 1, 1),
                            sortElement(k1Jan1985, 2, 2), sortElement(k1Jan1990, 3, 3)});
  ASSERT_EQ(table.sortArray(dateKeySort(handle, 1, 3)), 0);
  EXPECT_EQ(rinsOf(table, handle, 4), (std::vector<int32_t>{0, 2, 1, 3}));
}

// Six events of 1 Jan 1990 (A) and 1 Jan 1985 (B) at indices 1..6, as the
// run driver stores them (index 0 unused):
//   RIN 10 A, 20 A, 30 B, 40 A, 50 B, 60 A.
// The quicksort, L inclusive, R exclusive, d the stack depth:
//   [1,7): p=3 (B30). i stops at 1 (A10); j passes 6, 5, 4, 3, 2 and meets i
//     at 1. m=1, p not below m, so swap 3,1: B30 A20 A10 A40 B50 A60.
//     d=2, R=1. Empty part: pop L=2, d=1, R=7.
//   [2,7): p=4 (A40) precedes nothing, i meets j at 7; i=6, swap 4,6:
//     B30 A20 A10 A60 B50 A40. d=2, R=6.
//   [2,6): p=3 (A10), i meets j at 6; i=5, swap 3,5: B30 A20 B50 A60 A10 A40.
//     d=3, R=5.
//   [2,5): p=3 (B50). i stops at 2 (A20); j passes 4, 3 and meets i at 2;
//     swap 3,2: B30 B50 A20 A60 A10 A40. d=4, R=2.
//   Pops: [3,5) has two, A60 does not precede A20; [6,6) and [7,7) are empty.
// So the 1985 events come first, RINs 30 50, then the 1990 events in the
// order 20 60 10 40 (not 10 20 40 60).
int16_t makeTwoDatesArray(RecordArrayTable& table) {
  return makeSortArray(
      table, {sortElement(0, 0, 0), sortElement(k1Jan1990, 10, 1), sortElement(k1Jan1990, 20, 2),
              sortElement(k1Jan1985, 30, 3), sortElement(k1Jan1990, 40, 4),
              sortElement(k1Jan1985, 50, 5), sortElement(k1Jan1990, 60, 6)});
}

TEST(RecordArray, SortsEqualDateKeysInTheQuicksortOrder) {
  RecordArrayTable table;
  const int16_t handle = makeTwoDatesArray(table);
  ASSERT_EQ(table.sortArray(dateKeySort(handle, 1, 6)), 0);
  EXPECT_EQ(rinsOf(table, handle, 7), (std::vector<int32_t>{0, 30, 50, 20, 60, 10, 40}));
  // Each element moved whole: the entry number still belongs to its RIN.
  for (int32_t k = 1; k <= 6; ++k) {
    SortBytes e{};
    table.fetchElement(handle, k, e.data());
    EXPECT_EQ(decodeInt32(&e[8]) * 10, decodeInt32(&e[4]));
  }
}

// The same order given as indices, the elements left where they are.
TEST(RecordArray, GivesTheQuicksortOrderWithoutMovingTheElements) {
  RecordArrayTable table;
  const int16_t handle = makeTwoDatesArray(table);
  std::vector<int32_t> elements;
  ASSERT_EQ(table.sortedOrder(dateKeySort(handle, 1, 6), elements), 0);
  EXPECT_EQ(elements, (std::vector<int32_t>{3, 5, 2, 6, 1, 4}));
  EXPECT_EQ(rinsOf(table, handle, 7), (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(table.sortedOrder(dateKeySort(handle, 5, 2), elements), -4);
  EXPECT_TRUE(elements.empty());
}

TEST(RecordArray, RangesAreClampedToTheArray) {
  struct Case {
    const char* name;
    int32_t first;
    int32_t last;
    int16_t result;
    std::vector<int32_t> rins;
  };
  // Keys 5 4 3 2 1 with RINs 0..4.
  const Case cases[] = {
      {"whole array", 0, 4, 0, {4, 3, 2, 1, 0}},
      {"negative first counts as 0", -7, 4, 0, {4, 3, 2, 1, 0}},
      {"last beyond the count", 0, 1000, 0, {4, 3, 2, 1, 0}},
      {"last at the count", 2, 5, 0, {0, 1, 4, 3, 2}},
      {"inner range only", 1, 3, 0, {0, 3, 2, 1, 4}},
      {"one element", 2, 2, 0, {0, 1, 2, 3, 4}},
      {"one element after clamping", 4, 99, 0, {0, 1, 2, 3, 4}},
      {"first above last", 3, 2, -4, {0, 1, 2, 3, 4}},
      {"first beyond the array", 5, 9, -4, {0, 1, 2, 3, 4}},
      {"negative last", 0, -1, -4, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    RecordArrayTable table;
    std::vector<SortBytes> elements;
    for (int32_t k = 0; k < 5; ++k) elements.push_back(sortElement(5 - k, k, k));
    const int16_t handle = makeSortArray(table, elements);
    EXPECT_EQ(table.sortArray(dateKeySort(handle, c.first, c.last)), c.result) << c.name;
    EXPECT_EQ(rinsOf(table, handle, 5), c.rins) << c.name;
  }
}

TEST(RecordArray, EmptyArrayHasNoRangeToSort) {
  RecordArrayTable table;
  const int16_t handle = table.createArray(createBlock(12, 0), nullptr);
  ASSERT_EQ(handle, 511);
  EXPECT_EQ(table.sortArray(dateKeySort(handle, 0, 0)), -4);
}

TEST(RecordArray, KeyDescriptionsWithoutAComparisonAreRefusedBeforeTheRange) {
  struct Case {
    const char* name;
    int16_t keyType;
    uint16_t keyLength;
    int16_t keyStart;
    int16_t result;
  };
  const Case cases[] = {
      {"integer of 6 bytes", 0, 6, 1, -1},
      {"real of 2 bytes", 1, 2, 1, -1},
      {"type 3", 3, 4, 1, -1},
      {"integer of the whole 12-byte element", 0, 0, 1, -1},
      {"integer past the end", 0, 4, 10, -1},
      {"text starting past the end", 2, 0, 13, -1},
      {"negative key start", 0, 4, -1, -1},
      {"text at the last byte", 2, 0, 12, 0},
      {"key start 0", 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    RecordArrayTable table;
    const int16_t handle = makeSortArray(table, {sortElement(2, 1, 1), sortElement(1, 2, 2)});
    ControlBlock block = dateKeySort(handle, 1, 0);  // a bad range as well
    block.keyType = c.keyType;
    block.keyLength = c.keyLength;
    block.kindOrKeyStart = c.keyStart;
    EXPECT_EQ(table.sortArray(block), c.result == 0 ? -4 : c.result) << c.name;
    block.countOrFirst = 0;
    block.lastIndex = 1;
    EXPECT_EQ(table.sortArray(block), c.result) << c.name;
  }
}

TEST(RecordArray, KeyStartZeroSortsByTheFirstBytes) {
  RecordArrayTable table;
  const int16_t handle = makeSortArray(table, {sortElement(2, 1, 1), sortElement(1, 2, 2)});
  ControlBlock block = dateKeySort(handle, 0, 1);
  block.kindOrKeyStart = 0;
  ASSERT_EQ(table.sortArray(block), 0);
  EXPECT_EQ(rinsOf(table, handle, 2), (std::vector<int32_t>{2, 1}));
}

TEST(RecordArray, SortsByAKeyInsideTheElement) {
  // Key = the RIN (bytes 5-8), descending.
  RecordArrayTable table;
  const int16_t handle =
      makeSortArray(table, {sortElement(1, 7, 0), sortElement(2, -3, 0), sortElement(3, 12, 0)});
  ControlBlock block = dateKeySort(handle, 0, 2);
  block.kindOrKeyStart = 5;
  block.descending = 1;
  ASSERT_EQ(table.sortArray(block), 0);
  EXPECT_EQ(rinsOf(table, handle, 3), (std::vector<int32_t>{12, 7, -3}));
}

// Text elements of 8 bytes, sorted over the whole element.
std::vector<std::string> sortTexts(const std::vector<std::string>& texts, int16_t exactCase,
                                   int16_t descending) {
  RecordArrayTable table;
  const std::string blank(8, ' ');
  const int16_t handle =
      table.createArray(createBlock(8, static_cast<int32_t>(texts.size())), blank.data());
  for (size_t k = 0; k < texts.size(); ++k) {
    std::string padded = texts[k];
    padded.resize(8, ' ');
    table.storeElement(handle, static_cast<int32_t>(k), padded.data());
  }
  ControlBlock block;
  block.arrayHandle = handle;
  block.kindOrKeyStart = 1;
  block.keyType = 2;
  block.keyLength = 0;
  block.exactCase = exactCase;
  block.descending = descending;
  block.countOrFirst = 0;
  block.lastIndex = static_cast<int32_t>(texts.size()) - 1;
  EXPECT_EQ(table.sortArray(block), 0);
  std::vector<std::string> out;
  for (size_t k = 0; k < texts.size(); ++k) {
    std::string e(8, '?');
    table.fetchElement(handle, static_cast<int32_t>(k), e.data());
    out.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
  }
  return out;
}

TEST(RecordArray, TextKeysIgnoreLetterCaseUnlessExactCaseIsSet) {
  // Two elements: the size-two step swaps only when the second precedes.
  EXPECT_EQ(sortTexts({"smith", "Smith"}, 0, 0), (std::vector<std::string>{"smith", "Smith"}));
  EXPECT_EQ(sortTexts({"Smith", "smith"}, 0, 0), (std::vector<std::string>{"Smith", "smith"}));
  EXPECT_EQ(sortTexts({"smith", "Smith"}, 1, 0), (std::vector<std::string>{"Smith", "smith"}));
  EXPECT_EQ(sortTexts({"Smith", "smith"}, 1, 1), (std::vector<std::string>{"smith", "Smith"}));
  // Letters fold to lower case, so "_" (between the cases) comes before "A".
  EXPECT_EQ(sortTexts({"Able", "_x", "able"}, 1, 0),
            (std::vector<std::string>{"Able", "_x", "able"}));
  EXPECT_EQ(sortTexts({"Baker", "_x", "adams", "ABBOT"}, 0, 0),
            (std::vector<std::string>{"_x", "ABBOT", "adams", "Baker"}));
}

// All keys equal: the pivot precedes nothing, so the i-step runs to the end
// of the part, the pivot (L - 1 + R) / 2 is swapped with R - 1, and the left
// part, one shorter, is next while the stack grows by one. The partition that
// makes the depth C + 1 is the last one; the comb sort that follows finds no
// pair to swap among equal keys. This computes the order that leaves.
std::vector<int32_t> equalKeyOrderAfterOverflow(int32_t count, int32_t first, int32_t last,
                                                int64_t capacity) {
  std::vector<int32_t> rins(count);
  std::iota(rins.begin(), rins.end(), 0);
  int64_t right = int64_t{last} + 1;
  for (int64_t partitions = 0; partitions < capacity; ++partitions, --right) {
    std::swap(rins[(first - 1 + right) / 2], rins[right - 1]);
  }
  return rins;
}

TEST(RecordArray, DeepPartitionsOfEqualKeysOverflowTheStackIntoTheCombSort) {
  struct Case {
    int32_t count, first, last;
    int64_t capacity;
  };
  const Case cases[] = {
      {600, 0, 599, 520},    // the floor of 520 entries
      {602, 1, 601, 520},    // index 0 unused, as in a run
      {3002, 1, 3001, 750},  // (3001 - 1) / 4
  };
  for (const Case& c : cases) {
    RecordArrayTable table;
    std::vector<SortBytes> elements;
    for (int32_t k = 0; k < c.count; ++k) elements.push_back(sortElement(k1Jan1990, k, k));
    const int16_t handle = makeSortArray(table, elements);
    ASSERT_EQ(table.sortArray(dateKeySort(handle, c.first, c.last)), 0);
    EXPECT_EQ(rinsOf(table, handle, c.count),
              equalKeyOrderAfterOverflow(c.count, c.first, c.last, c.capacity))
        << c.count << " elements";
  }
}

TEST(RecordArray, RangesNeedingMoreThan65535StackEntriesAreCombSorted) {
  // last - first = 262144 asks for 65536 entries: the comb sort runs alone and
  // never swaps equal keys, where the quicksort would have moved them.
  constexpr int32_t kCount = 262145;
  RecordArrayTable table;
  uint8_t element[8];
  encodeInt32(element, k1Jan1990);
  const int16_t handle = table.createArray(createBlock(8, kCount), element);
  for (int32_t k = 0; k < kCount; ++k) {
    encodeInt32(element + 4, k);
    ASSERT_EQ(table.storeElement(handle, k, element), 0);
  }
  ASSERT_EQ(table.sortArray(dateKeySort(handle, 0, kCount - 1)), 0);
  for (int32_t k = 0; k < kCount; ++k) {
    ASSERT_EQ(table.fetchElement(handle, k, element), 0);
    ASSERT_EQ(decodeInt32(element + 4), k);
  }
}

// --- the program's table -----------------------------------------------------

TEST(RecordArray, ProgramTableServesTheFreeOperations) {
  releaseAllMemory();
  EXPECT_EQ(detectExpandedMemory(), 0);
  ControlBlock block = createBlock(12, 4, kExpandedMemory);
  const SortBytes blank{};
  EXPECT_EQ(createArray(block, blank.data()), -1);
  block.kindOrKeyStart = kConventionalMemory;
  const int16_t handle = createArray(block, blank.data());
  ASSERT_EQ(handle, 511);
  const SortBytes later = sortElement(2, 20, 0);
  const SortBytes earlier = sortElement(1, 10, 0);
  EXPECT_EQ(storeElement(handle, 2, later.data()), 0);
  EXPECT_EQ(storeElement(handle, 3, earlier.data()), 0);
  EXPECT_EQ(sortArray(dateKeySort(handle, 2, 3)), 0);
  SortBytes out{};
  EXPECT_EQ(fetchElement(handle, 2, out.data()), 0);
  EXPECT_EQ(out, earlier);
  EXPECT_EQ(freeArray(handle), 0);
  EXPECT_EQ(freeArray(handle), -1);
  createArray(block, blank.data());
  releaseAllMemory();
  EXPECT_EQ(createArray(block, blank.data()), 511);
  releaseAllMemory();
}

// A list of the keys that does not fit in memory leaves the sort to be
// done in place: the elements still come out in order, and nothing fails.
TEST(RecordArray, ASortWithoutMemoryForItsKeysSortsInPlace) {
  if (testing::kSanitized) GTEST_SKIP() << "the sanitizer's allocator ends the process instead";
  // 2 million elements of 12 bytes: their keys' list takes 16 MB more.
  constexpr int32_t kCount = 2'000'000;
  const std::optional<std::string> said = testing::saidInChild([] {
    RecordArrayTable table;
    const int16_t handle = table.createArray(createBlock(12, kCount), nullptr);
    uint8_t* elements = table.elementsInPlace(handle, 0, kCount, 12);
    for (int32_t i = 0; i < kCount; ++i) encodeInt32(elements + size_t(i) * 12, kCount - i);
    testing::limitAddressSpace(size_t{4} << 20);
    const int16_t result = table.sortArray(dateKeySort(handle, 0, kCount - 1));
    bool ascending = true;
    for (int32_t i = 0; i < kCount; ++i) {
      ascending = ascending && decodeInt32(elements + size_t(i) * 12) == i + 1;
    }
    return std::to_string(result) + (ascending ? " ascending" : " out of order");
  });
  ASSERT_TRUE(said) << "the sort ended the process";
  EXPECT_EQ(*said, "0 ascending");
}

}  // namespace
}  // namespace kelvor
