// KeyedOrder's fast sort of a text key: a radix sort on the first bytes of
// the key, which the places hold as big-endian words, and a comparison
// sort in the parts that are small or tie in all of those bytes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "recordarray/array_sort.h"

namespace kelvor {
namespace {

// Parts smaller than this are sorted by comparing: a radix step's count
// and move cost more than the few comparisons they would save.
constexpr size_t kComparedDirectly = 128;

// The parts of one radix step: where each bucket's part starts, and the
// buckets that have places, in order.
struct Parts {
  std::array<uint32_t, 256> start;
  std::array<uint8_t, 256> used;
  int usedCount = 0;
};

// A most-significant-byte-first radix sort of places by byte 0 up to
// `bytes` of their words, each step moving the places between the list and
// a scratch list of the same size; `precedes` orders what the bytes leave
// equal. Descending turns the buckets around, as it does the comparison.
template <class Place, class Precedes>
class RadixSort {
 public:
  RadixSort(uint32_t bytes, bool descending, Precedes precedes)
      : bytes_(bytes), flip_(descending ? 0xFF : 0), precedes_(precedes) {}

  // Sorts the n places at `data`, which agree in their bytes before
  // `byte`, using `scratch` (room for n) on the way.
  void sortHere(Place* data, Place* scratch, size_t n, uint32_t byte) {
    sort(data, scratch, n, byte, false);
  }

 private:
  // Sorts the n places at `from`, leaving them in `from` or, when `moved`,
  // in `other`; the list they do not end in serves as scratch. A radix step
  // scatters the places into `other`, so its parts end in `from` when they
  // are moved once more.
  void sort(Place* from, Place* other, size_t n, uint32_t byte, bool moved) {
    if (n >= kComparedDirectly) byte = firstDifference(from, n, byte);
    if (n < kComparedDirectly || byte >= bytes_) {
      Place* out = from;
      if (moved) out = std::copy(from, from + n, other) - n;
      std::sort(out, out + n, precedes_);
      return;
    }
    Parts parts;
    split(from, n, byte, parts);
    scatter(from, other, n, byte, parts);
    for (int u = 0; u < parts.usedCount; ++u) {
      const uint8_t b = parts.used[u];
      const uint32_t end = u + 1 < parts.usedCount ? parts.start[parts.used[u + 1]] : n;
      sort(other + parts.start[b], from + parts.start[b], end - parts.start[b], byte + 1, !moved);
    }
  }

  // The first byte from `byte` on in which the places differ (bytes_ when
  // they agree in all), a word at a time: a step on a byte they share
  // would only count them.
  uint32_t firstDifference(const Place* from, size_t n, uint32_t byte) const {
    for (uint32_t w = byte / 8; w < bytes_ / 8; ++w) {
      const uint64_t first = from[0].words[w];
      uint64_t differences = 0;
      for (size_t k = 1; k < n; ++k) differences |= from[k].words[w] ^ first;
      // The bytes before `byte` agree already.
      if (differences != 0) return 8 * w + static_cast<uint32_t>(std::countl_zero(differences)) / 8;
    }
    return bytes_;
  }

  unsigned bucket(const Place& place, uint32_t byte) const {
    return static_cast<unsigned>((place.words[byte / 8] >> (56 - 8 * (byte % 8))) & 0xFF) ^ flip_;
  }

  void split(const Place* from, size_t n, uint32_t byte, Parts& parts) const {
    std::array<uint32_t, 256> count{};
    for (size_t k = 0; k < n; ++k) ++count[bucket(from[k], byte)];
    uint32_t at = 0;
    for (unsigned b = 0; b < 256; ++b) {
      parts.start[b] = at;
      at += count[b];
      if (count[b] != 0) parts.used[parts.usedCount++] = static_cast<uint8_t>(b);
    }
  }

  void scatter(const Place* from, Place* to, size_t n, uint32_t byte, const Parts& parts) const {
    std::array<uint32_t, 256> next = parts.start;
    for (size_t k = 0; k < n; ++k) to[next[bucket(from[k], byte)]++] = from[k];
  }

  uint32_t bytes_;
  unsigned flip_;
  Precedes precedes_;
};

}  // namespace

bool KeyedOrder::sortWhereTiesCannotShow() {
  if (key_.kind != SortKey::Kind::Text) return false;
  if (count_ < 2) return true;
  const bool descending = key_.descending;
  auto precedes = [this, descending](const Place& a, const Place& b) {
    return ordered(a, b, descending);
  };
  RadixSort<Place, decltype(precedes)> radix(restOffset(), descending, precedes);
  radix.sortHere(places_, scratch_, count_, 0);
  // Neighbours that neither precedes are equal keys: elements alike in
  // every byte leave no trace of their order. The check that the second
  // does not precede the first costs only at equal keys.
  for (size_t k = 1; k < count_; ++k) {
    const Place& a = places_[k - 1];
    const Place& b = places_[k];
    if (ordered(a, b, descending)) continue;
    if (ordered(b, a, descending) || std::memcmp(elementOf(a), elementOf(b), elementSize_) != 0) {
      fillPlaces();
      return false;
    }
  }
  return true;
}

}  // namespace kelvor
