#include "recordarray/array_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvor {
namespace {

// Above this many entries the quicksort's stack is not attempted at all.
constexpr int64_t kLargestStack = 65535;

// Byte k of a little-endian value weighs 256^k. The width is a template
// argument so that the decoding unrolls into one load: the sorts compare
// keys more often than they do anything else.
template <size_t... K>
uint64_t decodeBytes(const uint8_t* p, std::index_sequence<K...>) {
  return ((uint64_t{p[K]} << (8 * K)) | ...);
}

template <uint32_t kWidth>
uint64_t decodeUnsigned(const uint8_t* p) {
  return decodeBytes(p, std::make_index_sequence<kWidth>{});
}

template <uint32_t kWidth>
int64_t decodeSigned(const uint8_t* p) {
  constexpr unsigned kUnused = 64 - 8 * kWidth;
  return static_cast<int64_t>(decodeUnsigned<kWidth>(p) << kUnused) >> kUnused;
}

// An IEEE bit pattern of kWidth bytes turned into an unsigned value that
// orders like the real it holds: numbers by value with both zeros alike,
// NaNs by their bit pattern, below every number when the sign bit is set and
// above every number when it is not.
template <uint32_t kWidth>
uint64_t realOrder(const uint8_t* p) {
  const uint64_t bits = decodeUnsigned<kWidth>(p);
  constexpr uint64_t sign = uint64_t{1} << (8 * kWidth - 1);
  constexpr uint64_t allBits = sign | (sign - 1);
  if ((bits & ~sign) == 0) return sign;
  return (bits & sign) != 0 ? (~bits & allBits) : (bits | sign);
}

template <typename T>
int threeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

uint8_t lowerCaseLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

// Eight bytes as a number whose order is that of the bytes (the first the
// most significant).
uint64_t bigEndianWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// "A".."Z" of the eight bytes of a word made "a".."z", all eight at once:
// a byte is a capital when its low seven bits lie from "A" to "Z" and its
// high bit is clear; adding 0x20 then sets the bit that capitals lack.
uint64_t lowerCaseWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint64_t low = word & (0x7F * kOnes);
  const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
  const uint64_t beyondZ = low + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t capitals = atLeastA & ~beyondZ & ~word & (0x80 * kOnes);
  return word | (capitals >> 2);
}

int compareText(const uint8_t* a, const uint8_t* b, uint32_t length, bool exactCase) {
  if (exactCase) return std::memcmp(a, b, length);
  // Most keys that reach here share a long start (an index line's name):
  // eight bytes a step until they differ.
  uint32_t k = 0;
  for (; k + 8 <= length; k += 8) {
    const uint64_t wa = lowerCaseWord(bigEndianWord(a + k));
    const uint64_t wb = lowerCaseWord(bigEndianWord(b + k));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  for (; k < length; ++k) {
    const uint8_t ca = lowerCaseLetter(a[k]);
    const uint8_t cb = lowerCaseLetter(b[k]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

bool isIntegerWidth(uint32_t length) { return length == 2 || length == 4 || length == 8; }
bool isRealWidth(uint32_t length) { return length == 4 || length == 8; }

// The size of a part that the quicksort partitions; smaller parts are
// finished directly.
constexpr int64_t kSmallestPartition = 3;

// Puts the pivot at the border where the scans met: the last place of the
// left side when it lies there, else the first of the right side; gives
// that place.
template <class Elements>
int64_t placePivot(Elements& elements, int64_t pivot, int64_t meeting) {
  const int64_t place = pivot < meeting ? meeting - 1 : meeting;
  if (pivot != meeting) elements.swap(pivot, place);
  return place;
}

// Partitions the part [left, right) around its middle element and returns the
// index where the pivot ends: nothing on its left that it precedes, nothing on
// its right that precedes it. The pivot stays in place during the scan and is
// compared by index, so the scans pass over it.
//
// The scans swap the k-th element from the left that the pivot precedes
// with the k-th from the right that precedes the pivot, for as long as the
// first lies left of the second. In a long part those elements are first
// gathered a block at a time from both ends, each comparison adding to a
// count instead of deciding a branch (which the processor would mostly
// guess wrong), and swapped pair by pair: the same swaps in the same
// order. What the blocks leave, the scans finish from the last pair,
// without reading again what the blocks read.
template <class Elements>
int64_t partition(Elements& elements, int64_t left, int64_t right) {
  const int64_t pivot = (left - 1 + right) / 2;
  const typename Elements::Pivot pivotKey = elements.pivot(pivot);
  int64_t i = left - 1;
  int64_t j = right;
  constexpr int kBlock = 64;
  std::array<int64_t, kBlock> preceded;   // elements the pivot precedes, from the left
  std::array<int64_t, kBlock> preceding;  // elements that precede the pivot, from the right
  int precededCount = 0, precededAt = 0, precedingCount = 0, precedingAt = 0;
  int64_t fromLeft = left;        // the next element the left block reads
  int64_t fromRight = right - 1;  // the next element the right block reads
  while (fromRight - fromLeft + 1 >= 2 * kBlock) {
    if (precededAt == precededCount) {
      precededAt = precededCount = 0;
      for (int k = 0; k < kBlock; ++k, ++fromLeft) {
        preceded[precededCount] = fromLeft;
        precededCount += pivotKey.precedes(fromLeft);
      }
    }
    if (precedingAt == precedingCount) {
      precedingAt = precedingCount = 0;
      for (int k = 0; k < kBlock; ++k, --fromRight) {
        preceding[precedingCount] = fromRight;
        precedingCount += pivotKey.follows(fromRight);
      }
    }
    // Every element read from the left lies left of every one read from
    // the right.
    const int pairs = std::min(precededCount - precededAt, precedingCount - precedingAt);
    for (int k = 0; k < pairs; ++k) {
      i = preceded[precededAt++];
      j = preceding[precedingAt++];
      elements.swap(i, j);
    }
  }
  // The scans go on from the last pair. The next element from the left
  // that the pivot precedes is the first one the left block holds, if it
  // holds any; else the first beyond what the left block read, everything
  // it read past i being what the pivot does not precede. The same from the
  // right. Each scan stops where it meets the other.
  for (;;) {
    if (precededAt < precededCount) {
      i = std::min(preceded[precededAt++], j);
    } else {
      i = std::min(std::max(i + 1, fromLeft), j);
      while (i != j && !pivotKey.precedes(i)) ++i;
    }
    if (i == j) break;
    if (precedingAt < precedingCount) {
      j = std::max(preceding[precedingAt++], i);
    } else {
      j = std::max(std::min(j - 1, fromRight), i);
      while (j != i && !pivotKey.follows(j)) --j;
    }
    if (j == i) break;
    elements.swap(i, j);
  }
  return placePivot(elements, pivot, i);
}

#if defined(__SSE2__)
// The partition of the date sort (IntegerKeys), whose comparisons are a
// single instruction each: the same steps, the swaps the same, with the
// blocks kept as masks (bit k for the k-th element of a block), four keys
// compared at once, and the end of the scans decided from masks too.
// Without SSE2 the date sort partitions as the other sorts do.

using Place = IntegerKeys::Place;

// The elements of a stretch that the pivot precedes (above) and that
// precede it (below), bit k for place k.
struct KeyMasks {
  uint64_t above = 0;
  uint64_t below = 0;
};

// REQUIRES: 0 <= count <= 64; places holds count places and, past them,
// IntegerKeys::kReadBeyond more that may be read.
inline __attribute__((always_inline)) KeyMasks keyMasks(const Place* places, int count,
                                                        int32_t pivot) {
  KeyMasks masks;
  // Four places are two 16-byte loads; their keys, the even lanes, are
  // gathered into one vector and compared at once. The last four may run
  // past count: their bits are cleared, and the loop has no scalar end
  // whose length the processor would have to guess.
  const __m128i pivots = _mm_set1_epi32(pivot);
  for (int k = 0; k < count; k += 4) {
    const __m128 low =
        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(places + k)));
    const __m128 high =
        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(places + k + 2)));
    const __m128i keys = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    masks.above |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(keys, pivots)))) << k;
    masks.below |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(keys, pivots)))) << k;
  }
  const uint64_t counted = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  masks.above &= counted;
  masks.below &= counted;
  return masks;
}

// Takes the lowest bit of a mask away and gives its number.
int takeLowest(uint64_t& mask) {
  const int bit = std::countr_zero(mask);
  mask &= mask - 1;
  return bit;
}

int takeHighest(uint64_t& mask) {
  const int bit = 63 - std::countl_zero(mask);
  mask &= ~(uint64_t{1} << bit);
  return bit;
}

// The scans' end over the elements from `from` to j (exclusive): the i
// scan's next stop is the lowest element left that the pivot precedes, the
// j scan's the highest left that precedes the pivot; from is where the i
// scan goes on, and the j scan never passes it. Swaps what the scans would
// and gives the index where they meet.
// REQUIRES: j - from <= kMaskedElements; nothing from `from` on has been
// swapped.
constexpr int kMaskWords = 4;
constexpr int64_t kMaskedElements = 64 * kMaskWords;

int64_t meetByMasks(IntegerKeys& keys, int32_t pivot, int64_t from, int64_t j) {
  if (j - from <= 64) {
    // One word each: most parts are short.
    KeyMasks masks = keyMasks(keys.placesFrom(from), static_cast<int>(j - from), pivot);
    for (;;) {
      if (masks.above == 0) return j;
      const int64_t i = from + takeLowest(masks.above);
      if (i > j) return j;
      if (masks.below == 0) return i;
      const int64_t next = from + 63 - std::countl_zero(masks.below);
      if (next < i) return i;
      masks.below &= ~(uint64_t{1} << (next - from));
      keys.swap(i, next);
      j = next;
    }
  }
  std::array<uint64_t, kMaskWords> preceded{};   // the pivot precedes the element
  std::array<uint64_t, kMaskWords> preceding{};  // the element precedes the pivot
  const int words = static_cast<int>((j - from + 63) / 64);
  const Place* places = keys.placesFrom(from);
  for (int w = 0; w < words; ++w) {
    const int count = static_cast<int>(std::min<int64_t>(64, j - from - 64 * w));
    const KeyMasks masks = keyMasks(places + 64 * w, count, pivot);
    preceded[w] = masks.above;
    preceding[w] = masks.below;
  }
  int lowWord = 0, highWord = words - 1;
  for (;;) {
    while (lowWord < words && preceded[lowWord] == 0) ++lowWord;
    if (lowWord == words) return j;
    const int64_t i = from + 64 * lowWord + takeLowest(preceded[lowWord]);
    if (i > j) return j;
    while (highWord >= 0 && preceding[highWord] == 0) --highWord;
    if (highWord < 0) return i;
    const int bit = 63 - std::countl_zero(preceding[highWord]);
    const int64_t next = from + 64 * highWord + bit;
    if (next < i) return i;
    preceding[highWord] &= ~(uint64_t{1} << bit);
    keys.swap(i, next);
    j = next;
  }
}

int64_t partition(IntegerKeys& keys, int64_t left, int64_t right) {
  const int64_t pivot = (left - 1 + right) / 2;
  const int32_t pivotKey = keys.placesFrom(pivot)->key;
  int64_t i = left - 1;
  int64_t j = right;
  constexpr int kBlock = 64;
  uint64_t preceded = 0;   // of the left block: what the pivot precedes and is not yet swapped
  uint64_t preceding = 0;  // of the right block: what precedes the pivot, not yet swapped
  int64_t leftBlock = left, rightBlock = right;  // where the blocks start
  int64_t fromLeft = left;                       // the next element the left block reads
  int64_t fromRight = right - 1;                 // the next element the right block reads
  while (fromRight - fromLeft + 1 >= 2 * kBlock) {
    if (preceded == 0) {
      leftBlock = fromLeft;
      preceded = keyMasks(keys.placesFrom(leftBlock), kBlock, pivotKey).above;
      fromLeft += kBlock;
    }
    if (preceding == 0) {
      rightBlock = fromRight - (kBlock - 1);
      preceding = keyMasks(keys.placesFrom(rightBlock), kBlock, pivotKey).below;
      fromRight -= kBlock;
    }
    while (preceded != 0 && preceding != 0) {
      i = leftBlock + takeLowest(preceded);
      j = rightBlock + takeHighest(preceding);
      keys.swap(i, j);
    }
  }
  const int64_t from =
      preceded != 0 ? leftBlock + std::countr_zero(preceded) : std::max(i + 1, fromLeft);
  if (j - from <= kMaskedElements)
    return placePivot(keys, pivot, meetByMasks(keys, pivotKey, from, j));
  // A long stretch is left when one side's blocks found almost nothing
  // (a pivot near the least or the greatest key): the scans go on as in
  // the other sorts.
  auto key = [&](int64_t index) { return keys.placesFrom(index)->key; };
  for (;;) {
    if (preceded != 0) {
      i = std::min(leftBlock + takeLowest(preceded), j);
    } else {
      i = std::min(std::max(i + 1, fromLeft), j);
      while (i != j && !(pivotKey < key(i))) ++i;
    }
    if (i == j) break;
    if (preceding != 0) {
      j = std::max(rightBlock + takeHighest(preceding), i);
    } else {
      j = std::max(std::min(j - 1, fromRight), i);
      while (j != i && !(key(j) < pivotKey)) --j;
    }
    if (j == i) break;
    keys.swap(i, j);
  }
  return placePivot(keys, pivot, i);
}
#endif  // __SSE2__

// After a partition of [left, right + 1) whose pivot was a greatest element
// and now stands at `greatest` (= right): while the middle element of
// [left, right) equals it, partitioning that part would only swap the middle
// element to the end and cut it off, so those steps are done here directly,
// with the stack kept as partition steps keep it. A run of equal keys then
// costs one step per element instead of a scan per element, which made a
// list of one date quadratic. False when the stack overflows: the caller
// then hands the range to the comb sort, as the partition steps would have.
template <class Elements>
bool peelGreatest(Elements& elements, int64_t left, int64_t& right, int64_t greatest,
                  int64_t& depth, int64_t capacity, int32_t* rightBound) {
  while (right - left >= kSmallestPartition) {
    const int64_t pivot = (left - 1 + right) / 2;
    if (elements.precedes(pivot, greatest)) return true;
    elements.swap(pivot, right - 1);
    if (++depth > capacity) return false;
    rightBound[depth] = static_cast<int32_t>(right - 1);
    --right;
  }
  return true;
}

// One gap of the comb sort after `gap`.
int64_t nextGap(int64_t gap) {
  gap = gap * 16 / 21;
  if (gap == 0) return 1;
  if (gap == 9 || gap == 10) return 11;
  return gap;
}

}  // namespace

std::optional<SortKey> describeSortKey(int16_t keyType, uint16_t keyStart, uint16_t keyLength,
                                       uint32_t elementSize, bool exactCase, bool descending) {
  SortKey key;
  key.offset = keyStart == 0 ? 0 : keyStart - 1u;
  key.exactCase = exactCase;
  key.descending = descending;
  switch (keyType) {
    case 0:
    case 1:
      key.kind = keyType == 0 ? SortKey::Kind::Integer : SortKey::Kind::Real;
      key.length = keyLength == 0 ? elementSize : keyLength;
      if (!(keyType == 0 ? isIntegerWidth(key.length) : isRealWidth(key.length))) {
        return std::nullopt;
      }
      if (key.offset + key.length > elementSize) return std::nullopt;
      return key;
    case 2: {
      if (key.offset >= elementSize) return std::nullopt;
      const uint32_t rest = elementSize - key.offset;
      key.kind = SortKey::Kind::Text;
      key.length = keyLength == 0 ? rest : std::min<uint32_t>(keyLength, rest);
      return key;
    }
    default:
      return std::nullopt;
  }
}

int compareKeys(const SortKey& key, const uint8_t* a, const uint8_t* b) {
  switch (key.kind) {
    case SortKey::Kind::Integer:
      if (key.length == 2) return threeWay(decodeSigned<2>(a), decodeSigned<2>(b));
      if (key.length == 4) return threeWay(decodeSigned<4>(a), decodeSigned<4>(b));
      return threeWay(decodeSigned<8>(a), decodeSigned<8>(b));
    case SortKey::Kind::Real:
      if (key.length == 4) return threeWay(realOrder<4>(a), realOrder<4>(b));
      return threeWay(realOrder<8>(a), realOrder<8>(b));
    case SortKey::Kind::Text:
      return compareText(a, b, key.length, key.exactCase);
  }
  return 0;
}

bool SortableElements::precedes(int64_t x, int64_t y) const {
  const int order = compareKeys(key_, at(x) + key_.offset, at(y) + key_.offset);
  return key_.descending ? order > 0 : order < 0;
}

void SortableElements::swap(int64_t x, int64_t y) {
  if (x == y) return;
  // Large elements (the 120-byte index lines) go in blocks through a
  // buffer: a few copies instead of an exchange per byte.
  uint8_t* a = at(x);
  uint8_t* b = at(y);
  if (elementSize_ <= 16) {
    std::swap_ranges(a, a + elementSize_, b);
    return;
  }
  uint8_t buffer[256];
  for (size_t done = 0; done < elementSize_;) {
    const size_t n = std::min<size_t>(sizeof buffer, elementSize_ - done);
    std::memcpy(buffer, a + done, n);
    std::memcpy(a + done, b + done, n);
    std::memcpy(b + done, buffer, n);
    done += n;
  }
}

namespace {

// The key as a number in the order of compareKeys: integers with the sign
// bit flipped, reals in realOrder, text by its first eight bytes.
uint64_t orderNumber(const SortKey& key, const uint8_t* p) {
  constexpr uint64_t kSignBit = uint64_t{1} << 63;
  switch (key.kind) {
    case SortKey::Kind::Integer:
      if (key.length == 2) return static_cast<uint64_t>(decodeSigned<2>(p)) ^ kSignBit;
      if (key.length == 4) return static_cast<uint64_t>(decodeSigned<4>(p)) ^ kSignBit;
      return static_cast<uint64_t>(decodeSigned<8>(p)) ^ kSignBit;
    case SortKey::Kind::Real:
      return key.length == 4 ? realOrder<4>(p) : realOrder<8>(p);
    case SortKey::Kind::Text:
      break;
  }
  if (key.length >= 8) return bigEndianWord(p);
  uint64_t prefix = 0;
  for (uint32_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < key.length ? p[b] : 0);
  return prefix;
}

// The length of the bytes without their trailing blanks; eight at a time,
// for most of a wide key is its padding.
uint32_t withoutTrailingBlanks(const uint8_t* bytes, uint32_t length) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + length - 8, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    // The last byte is now the lowest: its blanks end the word in zero bytes.
    const uint64_t differences = word ^ kEightBlanks;
    if (differences != 0) return length - static_cast<uint32_t>(std::countr_zero(differences) / 8);
    length -= 8;
  }
  while (length > 0 && bytes[length - 1] == ' ') --length;
  return length;
}

// `length` bytes copied, "A".."Z" made "a".."z" when folded, eight bytes
// at a time (lowerCaseWord treats each byte on its own, whatever their
// order in the word). Bytes may be read up to `readable` and written up to
// `length` rounded up to eight.
void copyFolded(uint8_t* out, const uint8_t* bytes, uint32_t length, uint32_t readable,
                bool folded) {
  uint32_t k = 0;
  for (; k < length && k + 8 <= readable; k += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + k, sizeof word);
    if (folded) word = lowerCaseWord(word);
    std::memcpy(out + k, &word, sizeof word);
  }
  for (; k < length; ++k) out[k] = folded ? lowerCaseLetter(bytes[k]) : bytes[k];
}

}  // namespace

KeyedOrder::KeyedOrder(uint8_t* base, uint32_t elementSize, const SortKey& key, int32_t first,
                       int32_t last)
    : base_(base),
      elementSize_(elementSize),
      key_(key),
      first_(first),
      count_(static_cast<size_t>(int64_t{last} - first + 1)) {
  const size_t count = count_;
  const bool text = key.kind == SortKey::Kind::Text;
  const uint32_t restAt = restOffset();
  // Eight bytes more: the last rest may be written a word at a time.
  const uint64_t room = uint64_t{count} * (2 + (key.length - restAt)) + 8;
  withRests_ = text && key.length > restAt && room < kNotKept;
  const size_t lists = text ? 2 : 1;
  placesMemory_ =
      LargeBuffer::allocateUntouched(count * (lists * sizeof(Place) + sizeof(uint32_t)));
  if (!placesMemory_) return;
  places_ = reinterpret_cast<Place*>(placesMemory_.data());
  if (text) scratch_ = places_ + count;
  order_ = reinterpret_cast<uint32_t*>(placesMemory_.data() + count * lists * sizeof(Place));
  if (withRests_) {
    restAt_ = order_;
    std::fill_n(restAt_, count, kNotKept);
  }
  fillPlaces();
  spare_.resize(elementSize);
}

void KeyedOrder::fillPlaces() {
  const bool folded = key_.kind == SortKey::Kind::Text && !key_.exactCase;
  // The words past the first that the key fills whole.
  const uint32_t moreWords = key_.kind == SortKey::Kind::Text ? restOffset() / 8 - 1 : 0;
  const uint8_t* from = base_ + size_t{static_cast<uint32_t>(first_)} * elementSize_ + key_.offset;
  for (size_t k = 0; k < count_; ++k, from += elementSize_) {
    Place& place = places_[k];
    place = Place{};
    place.element = static_cast<uint32_t>(k);
    place.words[0] = orderNumber(key_, from);
    for (uint32_t w = 1; w <= moreWords; ++w) place.words[w] = bigEndianWord(from + 8 * w);
    if (folded) {
      for (uint64_t& word : place.words) word = lowerCaseWord(word);
    }
  }
}

uint32_t KeyedOrder::restOf(uint32_t element) const {
  uint32_t& at = restAt_[element];
  if (at == kNotKept) {
    const uint32_t restAt = restOffset();
    const uint8_t* rest = base_ + (size_t{static_cast<uint32_t>(first_)} + element) * elementSize_ +
                          key_.offset + restAt;
    const uint32_t kept = withoutTrailingBlanks(rest, key_.length - restAt);
    // Eight bytes more: the rest may be written a word at a time.
    const size_t room = restsUsed_ + 2 + kept + 8;
    if (rests_.size() < room) rests_.resize(std::max(room, 2 * rests_.size()));
    uint8_t* out = rests_.data() + restsUsed_;
    at = static_cast<uint32_t>(restsUsed_);
    out[0] = static_cast<uint8_t>(kept);
    out[1] = static_cast<uint8_t>(kept >> 8);
    copyFolded(out + 2, rest, kept, key_.length - restAt, !key_.exactCase);
    restsUsed_ += 2 + size_t{kept};
  }
  return at;
}

bool KeyedOrder::restPrecedes(const Place& a, const Place& b) const {
  int order = 0;
  if (withRests_) {
    const uint32_t atA = restOf(a.element);
    const uint32_t atB = restOf(b.element);
    const uint8_t* ra = rests_.data() + atA;
    const uint8_t* rb = rests_.data() + atB;
    const uint32_t la = ra[0] | uint32_t{ra[1]} << 8;
    const uint32_t lb = rb[0] | uint32_t{rb[1]} << 8;
    ra += 2;
    rb += 2;
    order = std::memcmp(ra, rb, std::min(la, lb));
    if (order == 0 && la != lb) {
      // The shorter rest goes on in blanks; the longer one ends in a byte
      // that is not a blank, so the first of its bytes that is not decides.
      const uint8_t* longer = la > lb ? ra : rb;
      uint32_t k = std::min(la, lb);
      while (longer[k] == ' ') ++k;
      order = (la > lb) == (longer[k] > ' ') ? 1 : -1;
    }
  } else if (key_.kind == SortKey::Kind::Text && key_.length > restOffset()) {
    const uint32_t rest = restOffset();
    order = compareText(keyOf(a) + rest, keyOf(b) + rest, key_.length - rest, key_.exactCase);
  }
  return key_.descending ? order > 0 : order < 0;
}

void KeyedOrder::orderOfElements(std::vector<int32_t>& elements) const {
  elements.resize(count_);
  for (size_t k = 0; k < count_; ++k) {
    elements[k] = first_ + static_cast<int32_t>(places_[k].element);
  }
}

void KeyedOrder::apply() {
  // Cycle by cycle, one element aside: no second copy of the whole array.
  // The elements of a cycle lie anywhere in the array: the walk follows
  // the order in a list of its own, small enough to stay in the cache,
  // and asks for the elements a few steps on while it moves the present
  // one. The list takes the room of the rests' places, which the sort no
  // longer needs.
  uint8_t* start = base_ + size_t{static_cast<uint32_t>(first_)} * elementSize_;
  auto element = [&](size_t k) { return start + k * elementSize_; };
  uint32_t* next = order_;
  for (size_t k = 0; k < count_; ++k) next[k] = places_[k].element;
  constexpr int kLookahead = 8;
  for (size_t k = 0; k < count_; ++k) {
    if (next[k] == k) continue;
    std::memcpy(spare_.data(), element(k), elementSize_);
    // Past the cycle's end the look ahead stays on k, already put back.
    size_t ahead = next[k];
    for (int step = 1; step < kLookahead; ++step) ahead = next[ahead];
    size_t to = k;
    for (;;) {
      const size_t from = next[to];
      next[to] = static_cast<uint32_t>(to);
      if (from == k) {
        std::memcpy(element(to), spare_.data(), elementSize_);
        break;
      }
      ahead = next[ahead];
      __builtin_prefetch(element(ahead));
      __builtin_prefetch(element(ahead) + elementSize_ - 1);
      std::memcpy(element(to), element(from), elementSize_);
      to = from;
    }
  }
}

IntegerKeys::IntegerKeys(uint8_t* base, uint32_t elementSize, const SortKey& key, int32_t first,
                         int32_t last)
    : base_(base),
      elementSize_(elementSize),
      first_(first),
      count_(static_cast<size_t>(int64_t{last} - first + 1)),
      placesMemory_(LargeBuffer::allocate((count_ + kReadBeyond) * sizeof(Place))),
      places_(reinterpret_cast<Place*>(placesMemory_.data())) {
  if (!placesMemory_) return;
  std::fill_n(places_ + count_, kReadBeyond, Place{});
  const size_t count = count_;
  const uint8_t* from = base + size_t{static_cast<uint32_t>(first)} * elementSize + key.offset;
  const int32_t turn = key.descending ? -1 : 0;
  for (size_t k = 0; k < count; ++k, from += elementSize) {
    places_[k] =
        Place{static_cast<int32_t>(decodeSigned<4>(from)) ^ turn, static_cast<uint32_t>(k)};
  }
  spare_.resize(elementSize);
}

namespace {

// Moves elements cycle by cycle into the order of the places, one element
// aside: no second copy of the whole array.
template <class Copy>
void moveCycles(IntegerKeys::Place* places, size_t count, uint8_t* start, size_t size,
                uint8_t* spare, Copy copy) {
  auto element = [&](size_t k) { return start + k * size; };
  for (size_t k = 0; k < count; ++k) {
    if (places[k].element == k) continue;
    copy(spare, element(k));
    size_t to = k;
    for (;;) {
      const size_t from = places[to].element;
      places[to].element = static_cast<uint32_t>(to);
      if (from == k) {
        copy(element(to), spare);
        break;
      }
      copy(element(to), element(from));
      to = from;
    }
  }
}

}  // namespace

void IntegerKeys::orderOfElements(std::vector<int32_t>& elements) const {
  elements.resize(count_);
  for (size_t k = 0; k < count_; ++k)
    elements[k] = first_ + static_cast<int32_t>(places_[k].element);
}

void IntegerKeys::apply() {
  uint8_t* start = base_ + size_t{static_cast<uint32_t>(first_)} * elementSize_;
  // The run's sort elements are 12 bytes: copies of a known size are a
  // few moves, not a call.
  if (elementSize_ == 12) {
    moveCycles(places_, count_, start, 12, spare_.data(),
               [](uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 12); });
  } else {
    moveCycles(
        places_, count_, start, elementSize_, spare_.data(),
        [size = elementSize_](uint8_t* to, const uint8_t* from) { std::memcpy(to, from, size); });
  }
}

int64_t quickSortStackCapacity(int32_t first, int32_t last) {
  return std::max<int64_t>(int64_t{last} - first, 2080) / 4;
}

template <class Elements>
void sortRange(Elements& elements, int32_t first, int32_t last) {
  const int64_t capacity = quickSortStackCapacity(first, last);
  if (capacity > kLargestStack) {
    combSort(elements, first, last);
  } else {
    quickSort(elements, first, last, capacity);
  }
}

template <class Elements>
void quickSort(Elements& elements, int32_t first, int32_t last, int64_t capacity) {
  // Exclusive right bounds of the parts still to sort; entry d at index d.
  // Without memory for them the fallback sorts.
  const std::unique_ptr<int32_t[]> rightBound(
      capacity < 1 ? nullptr : new (std::nothrow) int32_t[static_cast<size_t>(capacity) + 1]);
  if (rightBound == nullptr) {
    combSort(elements, first, last);
    return;
  }
  int64_t depth = 1;
  rightBound[1] = last + 1;
  int64_t left = first;
  int64_t right = int64_t{last} + 1;
  for (;;) {
    if (right - left >= kSmallestPartition) {
      const int64_t pivot = partition(elements, left, right);
      ++depth;
      if (depth > capacity) {
        combSort(elements, first, last);
        return;
      }
      rightBound[depth] = static_cast<int32_t>(pivot);
      const bool greatest = pivot == right - 1;
      right = pivot;  // the left part first
      if (greatest &&
          !peelGreatest(elements, left, right, pivot, depth, capacity, rightBound.get())) {
        combSort(elements, first, last);
        return;
      }
      continue;
    }
    if (right - left == 2 && elements.precedes(left + 1, left)) elements.swap(left, left + 1);
    // The part is done: go on with the right part of the latest pivot.
    left = int64_t{rightBound[depth]} + 1;
    --depth;
    if (depth == 0) return;
    right = rightBound[depth];
  }
}

template <class Elements>
void combSort(Elements& elements, int32_t first, int32_t last) {
  int64_t gap = int64_t{last} - first + 1;
  bool swapped = false;
  do {
    gap = nextGap(gap);
    swapped = false;
    for (int64_t i = first; i + gap <= last; ++i) {
      if (elements.precedes(i + gap, i)) {
        elements.swap(i, i + gap);
        swapped = true;
      }
    }
  } while (gap > 1 || swapped);
}

template void sortRange(SortableElements&, int32_t, int32_t);
template void sortRange(KeyedOrder&, int32_t, int32_t);
template void sortRange(IntegerKeys&, int32_t, int32_t);
template void quickSort(SortableElements&, int32_t, int32_t, int64_t);
template void quickSort(KeyedOrder&, int32_t, int32_t, int64_t);
template void quickSort(IntegerKeys&, int32_t, int32_t, int64_t);
template void combSort(SortableElements&, int32_t, int32_t);
template void combSort(KeyedOrder&, int32_t, int32_t);
template void combSort(IntegerKeys&, int32_t, int32_t);

}  // namespace kelvor
