#include "recordarray/array_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "paf/bytes.h"

namespace kelvor {
namespace {

// Elements of 8 bytes: a signed 32-bit key, then a 32-bit tag that tells
// equal keys apart.
constexpr uint32_t kTaggedSize = 8;

struct Tagged {
  int32_t key;
  int32_t tag;
};

std::vector<uint8_t> taggedBuffer(const std::vector<Tagged>& items) {
  std::vector<uint8_t> bytes(items.size() * kTaggedSize);
  for (size_t k = 0; k < items.size(); ++k) {
    encodeInt32(&bytes[k * kTaggedSize], items[k].key);
    encodeInt32(&bytes[k * kTaggedSize + 4], items[k].tag);
  }
  return bytes;
}

std::vector<int32_t> tagsOf(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> tags;
  for (size_t at = 0; at < bytes.size(); at += kTaggedSize)
    tags.push_back(decodeInt32(&bytes[at + 4]));
  return tags;
}

SortKey int32Key(bool descending = false) {
  return *describeSortKey(0, 1, 4, kTaggedSize, false, descending);
}

// Two keys of 1 Jan 1985 (B) and 1 Jan 1990 (A) in indices 1 to 6; index 0
// is outside the range and must stay.
constexpr int32_t kA = 1011990;
constexpr int32_t kB = 1011985;
const std::vector<Tagged> kSixEvents = {{0, 0},   {kA, 10}, {kA, 20}, {kB, 30},
                                        {kA, 40}, {kB, 50}, {kA, 60}};

// --- key descriptions ------------------------------------------------------

struct DescriptionCase {
  const char* name;
  int16_t keyType;
  uint16_t keyStart;
  uint16_t keyLength;
  uint32_t elementSize;
  bool served;
  SortKey::Kind kind;
  uint32_t offset;
  uint32_t length;
};

TEST(ArraySort, DescribesOnlyTheKeysAComparisonServes) {
  using K = SortKey::Kind;
  const DescriptionCase cases[] = {
      {"int16", 0, 1, 2, 12, true, K::Integer, 0, 2},
      {"int32 of a SortElement", 0, 1, 4, 12, true, K::Integer, 0, 4},
      {"int64", 0, 5, 8, 12, true, K::Integer, 4, 8},
      {"key start 0 counts as 1", 0, 0, 4, 12, true, K::Integer, 0, 4},
      {"integer of 6 bytes", 0, 1, 6, 12, false, K::Integer, 0, 0},
      {"integer of 1 byte", 0, 1, 1, 12, false, K::Integer, 0, 0},
      {"integer past the end", 0, 10, 4, 12, false, K::Integer, 0, 0},
      {"integer ending at the end", 0, 9, 4, 12, true, K::Integer, 8, 4},
      {"length 0 is the whole element", 0, 1, 0, 4, true, K::Integer, 0, 4},
      {"whole element of 12 bytes", 0, 1, 0, 12, false, K::Integer, 0, 0},
      {"whole element not from the start", 0, 2, 0, 4, false, K::Integer, 0, 0},
      {"real of 2 bytes", 1, 1, 2, 12, false, K::Real, 0, 0},
      {"single real", 1, 1, 4, 12, true, K::Real, 0, 4},
      {"double real", 1, 5, 8, 12, true, K::Real, 4, 8},
      {"double real whole element", 1, 1, 0, 8, true, K::Real, 0, 8},
      {"text to the end", 2, 1, 0, 120, true, K::Text, 0, 120},
      {"text from the middle to the end", 2, 101, 0, 120, true, K::Text, 100, 20},
      {"text over the whole element", 2, 1, 120, 120, true, K::Text, 0, 120},
      {"text cut at the element's end", 2, 111, 50, 120, true, K::Text, 110, 10},
      {"text at the last byte", 2, 120, 0, 120, true, K::Text, 119, 1},
      {"text starting beyond", 2, 121, 0, 120, false, K::Text, 0, 0},
      {"type 3", 3, 1, 4, 12, false, K::Integer, 0, 0},
      {"type -1", -1, 1, 4, 12, false, K::Integer, 0, 0},
  };
  for (const DescriptionCase& c : cases) {
    const std::optional<SortKey> key =
        describeSortKey(c.keyType, c.keyStart, c.keyLength, c.elementSize, true, false);
    ASSERT_EQ(key.has_value(), c.served) << c.name;
    if (!c.served) continue;
    EXPECT_EQ(key->kind, c.kind) << c.name;
    EXPECT_EQ(key->offset, c.offset) << c.name;
    EXPECT_EQ(key->length, c.length) << c.name;
  }
}

// --- key comparison --------------------------------------------------------

std::vector<uint8_t> littleEndian(uint64_t value, int width) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < width; ++k) bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
  return bytes;
}

std::vector<uint8_t> single(float v) { return littleEndian(std::bit_cast<uint32_t>(v), 4); }
std::vector<uint8_t> dbl(double v) { return littleEndian(std::bit_cast<uint64_t>(v), 8); }
std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

struct CompareCase {
  const char* name;
  SortKey::Kind kind;
  bool exactCase;
  std::vector<uint8_t> a;
  std::vector<uint8_t> b;
  int order;  // -1: a before b, 0: equal, 1: b before a
};

TEST(ArraySort, ComparesKeysOfEveryType) {
  using K = SortKey::Kind;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const double dnan = std::numeric_limits<double>::quiet_NaN();
  const CompareCase cases[] = {
      {"int16 -1 < 1", K::Integer, true, {0xFF, 0xFF}, {0x01, 0x00}, -1},
      {"int16 -32768 < 32767", K::Integer, true, {0x00, 0x80}, {0xFF, 0x7F}, -1},
      {"int16 low byte first", K::Integer, true, {0x00, 0x01}, {0xFF, 0x00}, 1},
      {"int32 -1 < 0", K::Integer, true, littleEndian(0xFFFFFFFF, 4), littleEndian(0, 4), -1},
      {"int32 low word unsigned", K::Integer, true, littleEndian(0x00018000, 4),
       littleEndian(0x00017FFF, 4), 1},
      {"int32 dates", K::Integer, true, littleEndian(1011985, 4), littleEndian(1011990, 4), -1},
      {"int32 equal", K::Integer, true, littleEndian(1011990, 4), littleEndian(1011990, 4), 0},
      {"int64 sign", K::Integer, true, littleEndian(0x8000000000000000, 8),
       littleEndian(0x7FFFFFFFFFFFFFFF, 8), -1},
      {"int64 high half decides", K::Integer, true, littleEndian(0x0000000100000000, 8),
       littleEndian(0x00000000FFFFFFFF, 8), 1},
      {"single -1.5 < 2", K::Real, true, single(-1.5f), single(2.0f), -1},
      {"single -2 < -1.5", K::Real, true, single(-2.0f), single(-1.5f), -1},
      {"single -0 equals +0", K::Real, true, single(-0.0f), single(0.0f), 0},
      {"single smallest denormal > 0", K::Real, true, single(1e-45f), single(0.0f), 1},
      {"single -denormal < -0", K::Real, true, single(-1e-45f), single(-0.0f), -1},
      {"single +NaN after +inf", K::Real, true, single(inf), single(nan), -1},
      {"single -NaN before -inf", K::Real, true, single(-nan), single(-inf), -1},
      {"single NaN equals itself", K::Real, true, single(nan), single(nan), 0},
      {"double 1e300 > 1e299", K::Real, true, dbl(1e300), dbl(1e299), 1},
      {"double -0 equals +0", K::Real, true, dbl(-0.0), dbl(0.0), 0},
      {"double +NaN after everything", K::Real, true, dbl(dnan), dbl(1e308), 1},
      {"text exact: upper before lower", K::Text, true, text("Smith"), text("smith"), -1},
      {"text folded: case ignored", K::Text, false, text("Smith"), text("sMITH"), 0},
      {"text exact: A before _", K::Text, true, text("A"), text("_"), -1},
      {"text folded: A is a, after _", K::Text, false, text("A"), text("_"), 1},
      {"text folded: [ stays below a", K::Text, false, text("["), text("a"), -1},
      {"text bytes unsigned", K::Text, true, text("z"), text("\xC4"), -1},
      {"text folded leaves high bytes", K::Text, false, text("\xC4"), text("\xE4"), -1},
      {"text first difference decides", K::Text, true, text("ab"), text("ba"), -1},
  };
  for (const CompareCase& c : cases) {
    SortKey key;
    key.kind = c.kind;
    key.length = static_cast<uint32_t>(c.a.size());
    key.exactCase = c.exactCase;
    ASSERT_EQ(c.a.size(), c.b.size()) << c.name;
    const int forward = compareKeys(key, c.a.data(), c.b.data());
    const int backward = compareKeys(key, c.b.data(), c.a.data());
    EXPECT_EQ((forward > 0) - (forward < 0), c.order) << c.name;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.order) << c.name;
  }
}

TEST(ArraySort, AnElementNeverPrecedesItselfInEitherDirection) {
  std::vector<uint8_t> bytes = taggedBuffer({{5, 1}, {5, 2}});
  for (bool descending : {false, true}) {
    SortableElements elements(bytes.data(), kTaggedSize, int32Key(descending));
    EXPECT_FALSE(elements.precedes(0, 0));
    EXPECT_FALSE(elements.precedes(0, 1));
    EXPECT_FALSE(elements.precedes(1, 0));
  }
}

// --- the quicksort on a hand-worked example -----------------------------------

// Indices 1..6 hold A10 A20 B30 A40 B50 A60 (key, then tag); B is the
// smaller key. The quicksort, L inclusive and R exclusive:
//
//   d=1, stack[1]=7, L=1, R=7.
//   Part [1,7): p = (0+7)/2 = 3, pivot B30. i-step stops at i=1 (B precedes
//     A10). j-step: 6 A60, 5 B50, 4 A40, 3 pivot, 2 A20: none precedes B30;
//     j reaches i at 1. Meeting m=1: p=3 is not below m, so i=1; swap 3,1:
//     B30 A20 A10 A40 B50 A60. d=2, stack[2]=1, R=1.
//   Part [1,1) is empty: pop L=2, d=1, R=stack[1]=7.
//   Part [2,7): p = (1+7)/2 = 4, pivot A40. The pivot precedes none of
//     A20 A10 A40 B50 A60, so i runs to j=7. m=7: p<m, so i=6; swap 4,6:
//     B30 A20 A10 A60 B50 A40. d=2, stack[2]=6, R=6.
//   Part [2,6): p = (1+6)/2 = 3, pivot A10; i runs to j=6. m=6, i=5; swap
//     3,5: B30 A20 B50 A60 A10 A40. d=3, stack[3]=5, R=5.
//   Part [2,5): p = (1+5)/2 = 3, pivot B50. i-step stops at 2 (A20).
//     j-step: 4 A60, 3 pivot, then j reaches i at 2. m=2, i=2; swap 3,2:
//     B30 B50 A20 A60 A10 A40. d=4, stack[4]=2, R=2.
//   Part [2,2): pop L=3, d=3, R=stack[3]=5.
//   Part [3,5) has two: A60 does not precede A20, no swap. Pop L=6, d=2,
//     R=stack[2]=6.
//   Part [6,6): pop L=7, d=1, R=7. Part [7,7): pop L=8, d=0: done.
//
// Result B30 B50 A20 A60 A10 A40, where a stable sort would give
// B30 B50 A10 A20 A40 A60.
const std::vector<int32_t> kSixEventsSorted = {0, 30, 50, 20, 60, 10, 40};

TEST(ArraySort, QuicksortOrdersEqualKeysAsTheStepsDo) {
  std::vector<uint8_t> bytes = taggedBuffer(kSixEvents);
  SortableElements elements(bytes.data(), kTaggedSize, int32Key());
  sortRange(elements, 1, 6);
  EXPECT_EQ(tagsOf(bytes), kSixEventsSorted);
}

// With a stack of one entry the first partition (d becomes 2) overflows it.
// That partition left B30 A20 A10 A40 B50 A60 (see above); the comb sort then
// runs over indices 1..6 with n=6:
//   gap 6*16/21 = 4: (1,5) B30/B50, (2,6) A20/A60: no swap.
//   gap 4*16/21 = 3: (1,4) no; (2,5) B50 precedes A20: swap; (3,6) no:
//     B30 B50 A10 A40 A20 A60.
//   gap 3*16/21 = 2: (1,3) (2,4) (3,5) (4,6): no swap.
//   gap 2*16/21 = 1: no pair out of order, no swap: stop.
TEST(ArraySort, StackOverflowHandsTheRangeAsItStandsToTheCombSort) {
  std::vector<uint8_t> bytes = taggedBuffer(kSixEvents);
  SortableElements elements(bytes.data(), kTaggedSize, int32Key());
  quickSort(elements, 1, 6, 1);
  EXPECT_EQ(tagsOf(bytes), (std::vector<int32_t>{0, 30, 50, 10, 40, 20, 60}));
}

// The deepest point of the example above is d=4.
TEST(ArraySort, StackOfFourEntriesOrMoreLetsTheQuicksortFinish) {
  for (int64_t capacity : {4, 5, 520}) {
    std::vector<uint8_t> bytes = taggedBuffer(kSixEvents);
    SortableElements elements(bytes.data(), kTaggedSize, int32Key());
    quickSort(elements, 1, 6, capacity);
    EXPECT_EQ(tagsOf(bytes), kSixEventsSorted) << capacity;
  }
}

TEST(ArraySort, DescendingTurnsTheComparisonAround) {
  // The same steps, with "precedes" meaning "has the greater key", so that
  // every A precedes every B. Start A10 A20 B30 A40 B50 A60.
  //   [1,7): p=3 pivot B30 precedes nothing, so i runs to 7; m=7, i=6; swap
  //   3,6: A10 A20 A60 A40 B50 B30. d=2, R=6.
  //   [1,6): p=3 pivot A60; i-step stops at 5 (B50, the pivot precedes it).
  //   j-step: j=5 equals i at once. m=5: p<m, i=4; swap 3,4:
  //   A10 A20 A40 A60 B50 B30. d=3, R=4.
  //   [1,4): p=2 pivot A20; i runs to 4; m=4, i=3; swap 2,3:
  //   A10 A40 A20 A60 B50 B30. d=4, R=3.
  //   [1,3) two: A40 does not precede A10. Pops: [4,4), [5,6) single, [7,7).
  std::vector<uint8_t> bytes = taggedBuffer(kSixEvents);
  SortableElements elements(bytes.data(), kTaggedSize, int32Key(true));
  sortRange(elements, 1, 6);
  EXPECT_EQ(tagsOf(bytes), (std::vector<int32_t>{0, 10, 40, 20, 60, 50, 30}));
}

TEST(ArraySort, TwoElementRangeSwapsOnlyWhenTheSecondPrecedes) {
  struct Case {
    std::vector<Tagged> items;
    std::vector<int32_t> tags;
  };
  const Case cases[] = {
      {{{2, 1}, {1, 2}}, {2, 1}},
      {{{1, 1}, {2, 2}}, {1, 2}},
      {{{1, 1}, {1, 2}}, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = taggedBuffer(c.items);
    SortableElements elements(bytes.data(), kTaggedSize, int32Key());
    sortRange(elements, 0, 1);
    EXPECT_EQ(tagsOf(bytes), c.tags);
  }
}

// --- the comb sort ----------------------------------------------------------

// 14 elements: index 0 has key 5, index 11 key 1, all others key 3; the tag is
// the starting index. Gaps: 14*16/21 = 10, which becomes 11; then 8, 6, 4, 3,
// 2, 1.
//   gap 11: (0,11) 1 precedes 5: swap. (1,12) (2,13) equal.
//   gap 8, 6, 4, 3: the 5 (now at 11) is only ever the later element and the
//     1 (now at 0) only ever the earlier one: no swap.
//   gap 2: (11,13) 3 precedes 5: swap; the 5 ends at 13.
//   gap 1: no swap: stop.
// With a gap of 10 instead of 11 the first pass would swap (0,10) and (1,11).
TEST(ArraySort, CombSortSkipsTheGapsNineAndTen) {
  std::vector<Tagged> items;
  for (int32_t k = 0; k < 14; ++k) items.push_back({3, k});
  items[0].key = 5;
  items[11].key = 1;
  std::vector<uint8_t> bytes = taggedBuffer(items);
  SortableElements elements(bytes.data(), kTaggedSize, int32Key());
  combSort(elements, 0, 13);
  EXPECT_EQ(tagsOf(bytes), (std::vector<int32_t>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 12, 0}));
}

TEST(ArraySort, CombSortLeavesElementsOutsideTheRange) {
  std::vector<uint8_t> bytes = taggedBuffer({{9, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}});
  SortableElements elements(bytes.data(), kTaggedSize, int32Key());
  combSort(elements, 1, 3);
  EXPECT_EQ(tagsOf(bytes), (std::vector<int32_t>{0, 3, 2, 1, 4}));
}

TEST(ArraySort, StackCapacityHasAFloorOf520Entries) {
  struct Case {
    int32_t first, last;
    int64_t capacity;
  };
  const Case cases[] = {
      {0, 1, 520},      {1, 2081, 520},     {0, 2083, 520},     {0, 2084, 521},
      {1, 32767, 8191}, {0, 262143, 65535}, {0, 262144, 65536},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quickSortStackCapacity(c.first, c.last), c.capacity) << c.first << ".." << c.last;
  }
}

// --- randomized: the key order for every key type ----------------------------

struct RandomCase {
  const char* name;
  int16_t keyType;
  uint16_t keyLength;
  bool exactCase;
};

// Element of 24 bytes, the key from byte 4 (start 5); all other bytes random.
constexpr uint32_t kRandomSize = 24;
constexpr uint32_t kRandomOffset = 4;

void fillRandomKey(const RandomCase& c, std::mt19937& rng, uint8_t* key) {
  std::uniform_int_distribution<int> small(-40, 40);
  if (c.keyType == 0) {
    // Few distinct values, so that equal keys are common, spread over the
    // whole signed range.
    const int64_t v = int64_t{small(rng)} << (8 * c.keyLength - 8);
    const std::vector<uint8_t> b =
        littleEndian(static_cast<uint64_t>(v) ^ (rng() & 0xFF), c.keyLength);
    std::copy(b.begin(), b.end(), key);
  } else if (c.keyType == 1) {
    const double v = small(rng) * 0.37e3 / ((rng() % 3) + 1);
    const std::vector<uint8_t> b = c.keyLength == 4 ? single(static_cast<float>(v)) : dbl(v);
    std::copy(b.begin(), b.end(), key);
  } else {
    const char letters[] = "aAbBzZ_[";
    for (uint32_t k = 0; k < c.keyLength; ++k) key[k] = letters[rng() % 8];
  }
}

// The reference order, from the values the host decodes.
int referenceCompare(const RandomCase& c, const uint8_t* a, const uint8_t* b) {
  auto sign = [](auto x, auto y) { return (x > y) - (x < y); };
  if (c.keyType == 0 && c.keyLength == 2) {
    int16_t x, y;
    std::memcpy(&x, a, 2), std::memcpy(&y, b, 2);
    return sign(x, y);
  }
  if (c.keyType == 0 && c.keyLength == 4) {
    int32_t x, y;
    std::memcpy(&x, a, 4), std::memcpy(&y, b, 4);
    return sign(x, y);
  }
  if (c.keyType == 0) {
    int64_t x, y;
    std::memcpy(&x, a, 8), std::memcpy(&y, b, 8);
    return sign(x, y);
  }
  if (c.keyType == 1 && c.keyLength == 4) {
    float x, y;
    std::memcpy(&x, a, 4), std::memcpy(&y, b, 4);
    return sign(x, y);
  }
  if (c.keyType == 1) {
    double x, y;
    std::memcpy(&x, a, 8), std::memcpy(&y, b, 8);
    return sign(x, y);
  }
  std::string x(a, a + c.keyLength), y(b, b + c.keyLength);
  if (!c.exactCase) {
    for (std::string* s : {&x, &y})
      for (char& ch : *s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return sign(x, y);
}

std::vector<std::vector<uint8_t>> splitElements(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at < bytes.size(); at += kRandomSize)
    out.emplace_back(bytes.begin() + at, bytes.begin() + at + kRandomSize);
  return out;
}

// Sorts n random elements with one of the two sorts and checks that the keys
// come out in the reference order and that no element was lost or changed.
void checkRandomSort(const RandomCase& c, bool descending, int32_t n, bool combOnly,
                     std::mt19937& rng) {
  std::vector<uint8_t> bytes(size_t(n) * kRandomSize);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  for (int32_t k = 0; k < n; ++k) fillRandomKey(c, rng, &bytes[k * kRandomSize + kRandomOffset]);
  const std::vector<std::vector<uint8_t>> before = splitElements(bytes);

  const SortKey key = *describeSortKey(c.keyType, kRandomOffset + 1, c.keyLength, kRandomSize,
                                       c.exactCase, descending);
  SortableElements elements(bytes.data(), kRandomSize, key);
  if (combOnly) {
    combSort(elements, 0, n - 1);
  } else {
    sortRange(elements, 0, n - 1);
  }

  std::vector<std::vector<uint8_t>> expected = before;
  std::stable_sort(expected.begin(), expected.end(), [&](const auto& x, const auto& y) {
    const int order = referenceCompare(c, &x[kRandomOffset], &y[kRandomOffset]);
    return descending ? order > 0 : order < 0;
  });
  const std::vector<std::vector<uint8_t>> after = splitElements(bytes);
  for (int32_t k = 0; k < n; ++k) {
    ASSERT_EQ(referenceCompare(c, &after[k][kRandomOffset], &expected[k][kRandomOffset]), 0)
        << "key out of order at " << k;
  }
  std::vector<std::vector<uint8_t>> sortedBefore = before, sortedAfter = after;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  EXPECT_EQ(sortedAfter, sortedBefore) << "elements lost or changed";
}

TEST(ArraySort, RandomElementsComeOutInKeyOrderForEveryKeyType) {
  static_assert(std::endian::native == std::endian::little, "the reference decodes natively");
  const RandomCase cases[] = {
      {"int16", 0, 2, true},        {"int32", 0, 4, true},  {"int64", 0, 8, true},
      {"single", 1, 4, true},       {"double", 1, 8, true}, {"text exact", 2, 3, true},
      {"text folded", 2, 3, false},
  };
  std::mt19937 rng(20240611);
  for (const RandomCase& c : cases) {
    for (bool descending : {false, true}) {
      for (int32_t n : {3, 17, 600, 3000}) {
        for (bool combOnly : {false, true}) {
          SCOPED_TRACE(::testing::Message() << c.name << (descending ? " descending" : "")
                                            << " n=" << n << (combOnly ? " comb sort" : ""));
          checkRandomSort(c, descending, n, combOnly, rng);
        }
      }
    }
  }
}

// Sorting through the indices with the keys copied once must leave every
// byte where the in-place sort leaves it: the order of equal keys is part of
// every list. Few distinct keys, so that most comparisons meet equal ones.
TEST(ArraySort, TheKeyedOrderLeavesTheSameBytesAsTheSortInPlace) {
  const RandomCase cases[] = {
      {"int16", 0, 2, true},
      {"int32", 0, 4, true},
      {"int64", 0, 8, true},
      {"single", 1, 4, true},
      {"double", 1, 8, true},
      {"text exact", 2, 3, true},
      {"text folded", 2, 3, false},
      {"long text exact", 2, 12, true},
      {"long text folded", 2, 12, false},
      {"longer text exact", 2, 20, true},
      {"longer text folded", 2, 20, false},
  };
  std::mt19937 rng(15);
  for (const RandomCase& c : cases) {
    for (bool descending : {false, true}) {
      for (int32_t n : {2, 3, 17, 600, 5000}) {
        std::vector<uint8_t> inPlace(size_t(n) * kRandomSize);
        for (uint8_t& b : inPlace) b = static_cast<uint8_t>(rng());
        for (int32_t k = 0; k < n; ++k) {
          uint8_t* keyBytes = &inPlace[k * kRandomSize + kRandomOffset];
          fillRandomKey(c, rng, keyBytes);
          // Long keys share all but their last four bytes but for case, so
          // that the bytes after the part kept beside the index decide.
          for (uint32_t b = 0; c.keyLength > 8 && b + 4 < c.keyLength; ++b) {
            keyBytes[b] = "aA"[rng() % 2];
          }
        }
        std::vector<uint8_t> keyed = inPlace;
        const SortKey key = *describeSortKey(c.keyType, kRandomOffset + 1, c.keyLength, kRandomSize,
                                             c.exactCase, descending);
        // Element 0 stays out of the range, as index 0 of the program's arrays.
        SortableElements elements(inPlace.data(), kRandomSize, key);
        sortRange(elements, 1, n - 1);
        KeyedOrder order(keyed.data(), kRandomSize, key, 1, n - 1);
        sortRange(order, 1, n - 1);
        order.apply();
        ASSERT_EQ(keyed, inPlace) << c.name << (descending ? " descending" : "") << " n=" << n;
      }
    }
  }
}

// Index lines: 120-byte elements whose keys are mostly padding and share
// long starts. The keyed order keeps the key's rest beyond its first
// sixteen bytes apart, without its trailing blanks; a rest that ends early
// must still compare as blanks against bytes below and above the blank, and
// a difference as far in as byte 100 must still decide.
TEST(ArraySort, WideKeysThatTieFarInComeOutAsTheSortInPlaceLeavesThem) {
  struct WideCase {
    const char* name;
    uint32_t offset;  // from the element's start
    uint16_t length;  // 0: the rest of the element
    bool exactCase;
  };
  constexpr uint32_t kWide = 120;
  const WideCase cases[] = {
      {"whole line folded", 0, 0, false},        {"whole line exact", 0, 0, true},
      {"odd length folded", 3, 109, false},      {"odd length exact", 3, 109, true},
      {"seventeen bytes folded", 5, 17, false},  {"twenty-six bytes exact", 2, 26, true},
      {"thirty-two bytes folded", 0, 32, false},
  };
  // Bytes just below and above the blank, the two cases of a letter, and
  // the blank itself most often.
  const char alphabet[] = "   \x01\x1f!aAzZ";
  std::mt19937 rng(100);
  for (const WideCase& c : cases) {
    const SortKey probe =
        *describeSortKey(2, static_cast<uint16_t>(c.offset + 1), c.length, kWide, true, false);
    for (bool descending : {false, true}) {
      for (int32_t n : {2, 40, 3000}) {
        std::vector<uint8_t> inPlace(size_t(n) * kWide, ' ');
        for (int32_t k = 0; k < n; ++k) {
          uint8_t* keyBytes = &inPlace[k * kWide + c.offset];
          // Where the line's text ends, and the place of its one
          // difference from "aaa...": often byte 100, often at the end.
          const uint32_t end = std::min<uint32_t>(probe.length, 16 + rng() % 96);
          for (uint32_t b = 0; b < end; ++b) keyBytes[b] = "aA"[rng() % 2];
          const uint32_t at =
              rng() % 2 == 0 ? std::min<uint32_t>(100, probe.length - 1) : rng() % probe.length;
          keyBytes[at] = static_cast<uint8_t>(alphabet[rng() % (sizeof alphabet - 1)]);
        }
        std::vector<uint8_t> keyed = inPlace;
        const SortKey key = *describeSortKey(2, static_cast<uint16_t>(c.offset + 1), c.length,
                                             kWide, c.exactCase, descending);
        SortableElements elements(inPlace.data(), kWide, key);
        sortRange(elements, 1, n - 1);
        KeyedOrder order(keyed.data(), kWide, key, 1, n - 1);
        sortRange(order, 1, n - 1);
        order.apply();
        ASSERT_EQ(keyed, inPlace) << c.name << (descending ? " descending" : "") << " n=" << n;
      }
    }
  }
}

// --- runs of equal keys --------------------------------------------------------

// The quicksort as its steps read, one partition per part: what quickSort
// must reproduce exactly (the order of equal keys included) however it
// takes short cuts.
void stepByStepQuickSort(SortableElements& elements, int32_t first, int32_t last,
                         int64_t capacity) {
  std::vector<int64_t> rightBound(static_cast<size_t>(capacity) + 2);
  int64_t depth = 1;
  rightBound[1] = int64_t{last} + 1;
  int64_t left = first;
  int64_t right = int64_t{last} + 1;
  for (;;) {
    if (right - left >= 3) {
      const int64_t pivot = (left - 1 + right) / 2;
      int64_t i = left - 1;
      int64_t j = right;
      for (;;) {
        do ++i;
        while (i != j && !elements.precedes(pivot, i));
        if (i == j) break;
        do --j;
        while (j != i && !elements.precedes(j, pivot));
        if (j == i) break;
        elements.swap(i, j);
      }
      const int64_t place = pivot < i ? i - 1 : i;
      if (pivot != i) elements.swap(pivot, place);
      if (++depth > capacity) {
        combSort(elements, first, last);
        return;
      }
      rightBound[depth] = place;
      right = place;
      continue;
    }
    if (right - left == 2 && elements.precedes(left + 1, left)) elements.swap(left, left + 1);
    left = rightBound[depth] + 1;
    if (--depth == 0) return;
    right = rightBound[depth];
  }
}

TEST(ArraySort, RunsOfEqualKeysComeOutInTheOrderOfThePartitionSteps) {
  std::mt19937 rng(77);
  struct Shape {
    const char* name;
    int distinct;    // keys 0 .. distinct-1
    int greatShare;  // percent of elements with the greatest key
  };
  const Shape shapes[] = {
      {"all equal", 1, 0},         {"two keys", 2, 0},     {"one date in nine", 9, 90},
      {"a few below many", 5, 97}, {"many keys", 1000, 0}, {"one above many", 2, 1},
  };
  for (const Shape& shape : shapes) {
    for (int32_t n : {3, 4, 10, 257, 2500}) {
      for (int64_t capacity :
           {int64_t{1}, int64_t{3}, int64_t{40}, quickSortStackCapacity(0, n - 1)}) {
        for (bool descending : {false, true}) {
          std::vector<Tagged> items;
          for (int32_t k = 0; k < n; ++k) {
            bool great = static_cast<int>(rng() % 100) < shape.greatShare;
            int32_t key = great ? shape.distinct - 1 : static_cast<int32_t>(rng() % shape.distinct);
            items.push_back({key, k});
          }
          std::vector<uint8_t> actual = taggedBuffer(items);
          std::vector<uint8_t> expected = actual;
          SortableElements a(actual.data(), kTaggedSize, int32Key(descending));
          SortableElements e(expected.data(), kTaggedSize, int32Key(descending));
          quickSort(a, 0, n - 1, capacity);
          stepByStepQuickSort(e, 0, n - 1, capacity);
          ASSERT_EQ(tagsOf(actual), tagsOf(expected))
              << shape.name << " n=" << n << " capacity=" << capacity
              << (descending ? " descending" : "");
        }
      }
    }
  }
}

// 65535 events of one date (a damaged or odd database): once a scan per
// element, which took seconds; the order stays that of the steps, which for
// equal keys moves the middle element of ever shorter parts to their end.
TEST(ArraySort, AWholeArrayOfOneKeyIsSortedInOneStepPerElement) {
  const int32_t n = 65535;
  std::vector<Tagged> items;
  for (int32_t k = 0; k < n; ++k) items.push_back({1011990, k});
  std::vector<uint8_t> bytes = taggedBuffer(items);
  SortableElements elements(bytes.data(), kTaggedSize, int32Key());
  sortRange(elements, 0, n - 1);

  std::vector<int32_t> expected(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) expected[static_cast<size_t>(k)] = k;
  const int64_t capacity = quickSortStackCapacity(0, n - 1);
  int64_t right = n;
  for (int64_t depth = 2; right >= 3; ++depth, --right) {
    std::swap(expected[static_cast<size_t>((right - 1) / 2)],
              expected[static_cast<size_t>(right - 1)]);
    if (depth > capacity) break;  // the comb sort moves nothing among equal keys
  }
  EXPECT_EQ(tagsOf(bytes), expected);
}

// The date-key sort of every run goes through IntegerKeys: it must leave
// every byte where the sort in place leaves it, equal keys included, in the
// quicksort, in the comb sort it hands over to, and in the comb sort alone.
TEST(ArraySort, IntegerKeysLeaveTheSameBytesAsTheSortInPlace) {
  std::mt19937 rng(1990);
  for (uint32_t offset : {0u, 4u}) {
    for (int distinct : {1, 3, 40, 100000}) {
      for (int32_t n : {2, 3, 17, 600, 5000}) {
        for (int64_t capacity : {int64_t{0}, int64_t{2}, quickSortStackCapacity(1, n - 1)}) {
          for (bool descending : {false, true}) {
            // 12-byte elements as the run's sort elements; the key anywhere
            // in the signed range, the other bytes telling them apart.
            std::vector<uint8_t> inPlace(size_t(n) * 12);
            for (uint8_t& b : inPlace) b = static_cast<uint8_t>(rng());
            for (int32_t k = 0; k < n; ++k) {
              const int64_t v = (int64_t(rng() % distinct) - distinct / 2) * 65537;
              encodeInt32(&inPlace[size_t(k) * 12 + offset],
                          static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
            }
            std::vector<uint8_t> keyed = inPlace;
            const SortKey key =
                *describeSortKey(0, static_cast<uint16_t>(offset + 1), 4, 12, true, descending);
            SortableElements elements(inPlace.data(), 12, key);
            IntegerKeys order(keyed.data(), 12, key, 1, n - 1);
            if (capacity == 0) {
              combSort(elements, 1, n - 1);
              combSort(order, 1, n - 1);
            } else {
              quickSort(elements, 1, n - 1, capacity);
              quickSort(order, 1, n - 1, capacity);
            }
            order.apply();
            ASSERT_EQ(keyed, inPlace)
                << "offset " << offset << " distinct " << distinct << " n=" << n << " capacity "
                << capacity << (descending ? " descending" : "");
          }
        }
      }
    }
  }
}

// The date sort finishes a partition's scans from masks of the elements'
// comparisons when the stretch that is left is short, and goes on with the
// scans when it is not (a pivot that almost nothing precedes on one side).
// Every shape and every size around the blocks of 64 and the masks' 256
// must leave the bytes where the quicksort's steps leave them.
std::vector<int32_t> shapedKeys(const std::string& shape, int32_t n, std::mt19937& rng) {
  std::vector<int32_t> keys(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    int32_t& key = keys[static_cast<size_t>(k)];
    if (shape == "all equal") key = 1011990;
    if (shape == "two keys") key = static_cast<int32_t>(rng() % 2);
    if (shape == "few keys") key = static_cast<int32_t>(rng() % 5) * 1000000;
    if (shape == "sorted") key = k;
    if (shape == "reversed") key = -k;
    if (shape == "organ pipe") key = std::min(k, n - k);
    if (shape == "random") key = static_cast<int32_t>(rng());
    if (shape == "dates") key = static_cast<int32_t>(rng() % 12 + 1) * 1000000 + 1990;
    // The middle element, the first pivot, below nearly everything: the
    // right side's blocks find almost nothing that precedes it.
    if (shape == "least in the middle")
      key = k == (n - 1) / 2 ? INT32_MIN : 1 + static_cast<int32_t>(rng() % 7);
    if (shape == "greatest in the middle")
      key = k == (n - 1) / 2 ? INT32_MAX : static_cast<int32_t>(rng() % 7);
    if (shape == "sparse small") key = rng() % 50 == 0 ? -1 : 7;
    // Keys equal to the pivot's, then a few below it just under the last
    // 224 above it: the right side's first blocks find nothing, and its
    // block with the few below waits while the left side reads everything
    // else; the scans then pass beyond the blocks.
    if (shape == "few below behind many above") key = k < n - 256 ? 5 : (k < n - 224 ? 1 : 9);
    // The other way round: the left side's fourth block holds two runs of
    // a few above the pivot, the right side's blocks find nothing, and the
    // scans from the right pass below the first run.
    if (shape == "few above among many below") {
      key = k < 208 ? 1 : (k < 216 ? 9 : (k < 232 ? 1 : (k < 256 ? 9 : 5)));
    }
  }
  return keys;
}

TEST(ArraySort, DateSortLeavesTheBytesOfTheStepsForEveryShapeAndSize) {
  std::mt19937 rng(2026);
  const char* shapes[] = {"all equal",
                          "two keys",
                          "few keys",
                          "sorted",
                          "reversed",
                          "organ pipe",
                          "random",
                          "dates",
                          "least in the middle",
                          "greatest in the middle",
                          "sparse small",
                          "few below behind many above",
                          "few above among many below"};
  const int32_t sizes[] = {3,   4,   5,   63,  64,  65,  127, 128, 129,
                           191, 193, 255, 256, 257, 384, 513, 1024};
  for (const char* shape : shapes) {
    for (int32_t n : sizes) {
      for (int32_t first : {0, 7}) {
        for (bool small : {false, true}) {
          for (bool descending : {false, true}) {
            const std::vector<int32_t> keys = shapedKeys(shape, n, rng);
            const int32_t count = first + n;
            std::vector<uint8_t> inPlace(size_t(count) * 12);
            for (uint8_t& b : inPlace) b = static_cast<uint8_t>(rng());
            for (int32_t k = 0; k < n; ++k)
              encodeInt32(&inPlace[size_t(first + k) * 12 + 4], keys[size_t(k)]);
            std::vector<uint8_t> keyed = inPlace;
            std::vector<uint8_t> blocks = inPlace;
            const SortKey key = *describeSortKey(0, 5, 4, 12, true, descending);
            // A small stack overflows part of the way through and hands the
            // range to the comb sort.
            const int64_t capacity = small ? 6 : quickSortStackCapacity(first, count - 1);
            SortableElements elements(inPlace.data(), 12, key);
            stepByStepQuickSort(elements, first, count - 1, capacity);
            IntegerKeys order(keyed.data(), 12, key, first, count - 1);
            quickSort(order, first, count - 1, capacity);
            order.apply();
            ASSERT_EQ(keyed, inPlace)
                << shape << " n=" << n << " first=" << first << (small ? " small stack" : "")
                << (descending ? " descending" : "");
            // The other sorts' partition, whose blocks hold indices, passes
            // beyond its blocks the same way.
            SortableElements inBlocks(blocks.data(), 12, key);
            quickSort(inBlocks, first, count - 1, capacity);
            ASSERT_EQ(blocks, inPlace)
                << shape << " n=" << n << " first=" << first << (small ? " small stack" : "")
                << (descending ? " descending" : "") << " in place";
          }
        }
      }
    }
  }
}

// The date sort moves elements of a run's 12 bytes by a copy of known size
// and others by their size: each lands where the sort in place puts it.
TEST(ArraySort, IntegerKeysMoveElementsOfEverySize) {
  std::mt19937 rng(12);
  for (uint32_t size : {4u, 11u, 12u, 13u, 40u}) {
    const int32_t n = 300;
    std::vector<uint8_t> inPlace(size_t(n) * size);
    for (uint8_t& b : inPlace) b = static_cast<uint8_t>(rng());
    for (int32_t k = 0; k < n; ++k)
      encodeInt32(&inPlace[size_t(k) * size], static_cast<int32_t>(rng() % 20));
    std::vector<uint8_t> keyed = inPlace;
    const SortKey key = *describeSortKey(0, 1, 4, size, true, false);
    SortableElements elements(inPlace.data(), size, key);
    quickSort(elements, 1, n - 1, quickSortStackCapacity(1, n - 1));
    IntegerKeys order(keyed.data(), size, key, 1, n - 1);
    quickSort(order, 1, n - 1, quickSortStackCapacity(1, n - 1));
    order.apply();
    EXPECT_EQ(keyed, inPlace) << "size " << size;
  }
}

}  // namespace
}  // namespace kelvor
