// KeyedOrder's fast sort of a text key: a radix sort on the first bytes of
// the key, which the places hold as big-endian words, and a comparison
// sort in the parts that are small or tie in all of those bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "recordarray/array_sort.h"

namespace kelvor {
namespace {

// Parts smaller than this are sorted by comparing: a radix step's count
// and move cost more than the few comparisons they would save.
constexpr size_t kComparedDirectly = 128;

// The start of each part of a radix step, by bucket, and the end of the last.
using PartStarts = std::array<uint32_t, 257>;

// A most-significant-byte-first radix sort of places by byte 0 up to
// `bytes` of their words, each step moving the places between the list and
// a scratch list of the same size; `precedes` orders what the bytes leave
// equal. Descending turns the buckets around, as it does the comparison.
template <class Place, class Precedes>
class RadixSort {
 public:
  RadixSort(uint32_t bytes, bool descending, Precedes precedes)
      : bytes_(bytes), flip_(descending ? 0xFF : 0), precedes_(precedes) {}

  // Sorts the n places at `data`, using `scratch` (room for n) on the way.
  void sortHere(Place* data, Place* scratch, size_t n, uint32_t byte) {
    PartStarts start;
    for (;; ++byte) {
      if (n < kComparedDirectly || byte >= bytes_) {
        std::sort(data, data + n, precedes_);
        return;
      }
      if (split(data, n, byte, start)) break;
    }
    scatter(data, scratch, n, byte, start);
    for (size_t b = 0; b < 256; ++b) {
      if (start[b + 1] > start[b]) {
        sortTo(scratch + start[b], data + start[b], start[b + 1] - start[b], byte + 1);
      }
    }
  }

  // Sorts the n places at `in` into `out`; `in` is scratch afterwards.
  void sortTo(Place* in, Place* out, size_t n, uint32_t byte) {
    PartStarts start;
    for (;; ++byte) {
      if (n < kComparedDirectly || byte >= bytes_) {
        std::copy(in, in + n, out);
        std::sort(out, out + n, precedes_);
        return;
      }
      if (split(in, n, byte, start)) break;
    }
    scatter(in, out, n, byte, start);
    for (size_t b = 0; b < 256; ++b) {
      if (start[b + 1] > start[b]) {
        sortHere(out + start[b], in + start[b], start[b + 1] - start[b], byte + 1);
      }
    }
  }

 private:
  unsigned bucket(const Place& place, uint32_t byte) const {
    return static_cast<unsigned>((place.words[byte / 8] >> (56 - 8 * (byte % 8))) & 0xFF) ^ flip_;
  }

  // The parts' starts by byte `byte`; false when every place falls in one
  // part, which the step then passes over without moving anything.
  bool split(const Place* from, size_t n, uint32_t byte, PartStarts& start) const {
    std::array<uint32_t, 256> count{};
    for (size_t k = 0; k < n; ++k) ++count[bucket(from[k], byte)];
    start[0] = 0;
    for (size_t b = 0; b < 256; ++b) {
      if (count[b] == n) return false;
      start[b + 1] = start[b] + count[b];
    }
    return true;
  }

  void scatter(const Place* from, Place* to, size_t n, uint32_t byte, PartStarts start) const {
    for (size_t k = 0; k < n; ++k) to[start[bucket(from[k], byte)]++] = from[k];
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
