// The in-place sort of record arrays: a quicksort with an explicit stack of
// right bounds, and a comb sort that takes over when that stack is too small.
//
// Neither sort is stable. Users see the order of equal keys (events of one
// calendar day come out in it), so the steps below are followed exactly and
// every program that sorts the same elements gets the same order.
//
// Elements are contiguous, little-endian byte records; keys are decoded byte
// by byte, never by casting.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/large_buffer.h"

namespace kelvor {

// Where the key of an element lies and how two keys compare.
struct SortKey {
  enum class Kind { Integer, Real, Text };
  Kind kind = Kind::Integer;
  uint32_t offset = 0;  // bytes from the start of the element
  // Bytes of the key: 2, 4 or 8 for integers, 4 or 8 for reals, any for text;
  // offset + length never exceeds the element size.
  uint32_t length = 4;
  bool exactCase = true;  // text only: false compares "A".."Z" as "a".."z"
  bool descending = false;
};

// The key that a sort description names, for elements of `elementSize`
// bytes (1 to 32768):
//   keyType 0 (signed integer) with keyLength 2, 4 or 8;
//   keyType 1 (IEEE real) with keyLength 4 or 8;
//   keyType 2 (text) with any keyLength.
// keyStart is the 1-based position of the key's first byte; 0 counts as 1.
// keyLength 0 means the whole element for numbers and the rest of the element
// from keyStart for text. A text key longer than the rest of the element is
// cut at the element's end, so the comparison never reads a neighbour.
// Gives nullopt when no comparison serves the description: an unknown type,
// a length its type does not have, a numeric key that does not lie inside the
// element, a text key that starts beyond it.
std::optional<SortKey> describeSortKey(int16_t keyType, uint16_t keyStart, uint16_t keyLength,
                                       uint32_t elementSize, bool exactCase, bool descending);

// Orders two keys: negative when `a` comes before `b` in ascending order,
// 0 when they are equal, positive otherwise; the direction is not applied.
// Integers compare as signed values. Reals compare as numbers (-0 equals +0);
// a NaN compares by its bit pattern: with the sign bit set before every
// number, without it after every number. Text compares byte by byte as
// unsigned values, the first difference deciding.
// REQUIRES: a and b each point to key.length bytes.
int compareKeys(const SortKey& key, const uint8_t* a, const uint8_t* b);

// The elements of one array as the sorts see them, by index.
class SortableElements {
 public:
  // REQUIRES: base holds every index the sorts are given, elementSize bytes
  // apiece, and key lies inside one element.
  SortableElements(uint8_t* base, uint32_t elementSize, const SortKey& key)
      : base_(base), elementSize_(elementSize), key_(key) {}

  // Element x goes before element y: its key compares below y's (above, when
  // descending). An element never precedes itself or an equal one.
  bool precedes(int64_t x, int64_t y) const;
  void swap(int64_t x, int64_t y);

  // The pivot of a partition step, which the scans compare with every
  // element of the part. It stays in its place while they do.
  class Pivot {
   public:
    Pivot(const SortableElements& elements, int64_t index) : elements_(elements), index_(index) {}
    bool precedes(int64_t y) const { return elements_.precedes(index_, y); }
    bool follows(int64_t x) const { return elements_.precedes(x, index_); }

   private:
    const SortableElements& elements_;
    int64_t index_;
  };
  Pivot pivot(int64_t index) const { return Pivot(*this, index); }

 private:
  uint8_t* at(int64_t index) const { return base_ + index * elementSize_; }

  uint8_t* base_;
  uint32_t elementSize_;
  SortKey key_;
};

// The same elements sorted through a list of their indices: each key is
// read once into a number that orders as it does, and a swap exchanges two
// places of the list, so that wide elements such as the 120-byte index
// lines are moved once, by apply(), instead of at every swap. The sorts
// make the same comparisons and the same swaps on it as on
// SortableElements, so the order that comes out, that of equal keys
// included, is the same.
class KeyedOrder {
 public:
  // Reads the keys of elements first to last. When the list does not fit
  // in memory, holdsKeys() is false and the order may not be used.
  // REQUIRES: as SortableElements; first <= last.
  KeyedOrder(uint8_t* base, uint32_t elementSize, const SortKey& key, int32_t first, int32_t last);
  bool holdsKeys() const { return static_cast<bool>(placesMemory_); }

  // Inline: the sorts call it more often than anything else, and most
  // pairs differ in their first eight bytes.
  bool precedes(int64_t x, int64_t y) const { return ordered(at(x), at(y), key_.descending); }
  void swap(int64_t x, int64_t y) {
    std::swap(places_[static_cast<size_t>(x - first_)], places_[static_cast<size_t>(y - first_)]);
  }
  // Sorts the list of a text key by a radix sort on the bytes the places
  // hold and a comparison sort within the parts, far fewer steps than the
  // quicksort's, and true. The two sorts order equal keys differently, so
  // this holds only where that cannot show: when every run of equal keys
  // is of elements alike in every byte (index lines nearly never tie),
  // whatever correct sort ordered them leaves the same bytes. Where a run
  // holds elements that differ (or the key is not text), the list is put
  // back as the constructor left it and the answer is false: the
  // quicksort must then order it.
  bool sortWhereTiesCannotShow();
  // Moves the elements into the order the sort left the list in.
  void apply();
  // The indices of the elements in that order, the elements left alone.
  void orderOfElements(std::vector<int32_t>& elements) const;

  class Pivot;
  Pivot pivot(int64_t index) const;

 private:
  // What stands at one place: the element (counted from first) and
  // numbers that order as its key does: a numeric key whole (its value
  // made unsigned in the same order) in the first; a text key by its first
  // eight bytes (folded when the key ignores case) read as a big-endian
  // number, and by as many of its next three eight bytes as it holds the
  // same way: index lines that start with one name (a person's two
  // marriages) mostly differ within their first 32 bytes. The rest of a
  // longer text key decides between equal starts.
  static constexpr int kWords = 4;
  struct Place {
    uint64_t words[kWords] = {};
    uint32_t element = 0;
  };
  bool ordered(const Place& a, const Place& b, bool descending) const {
    for (int k = 0; k < kWords; ++k) {
      if (a.words[k] != b.words[k]) return (a.words[k] < b.words[k]) != descending;
    }
    return restPrecedes(a, b);
  }
  // Where the key's bytes that the places do not hold begin: past the
  // whole words of a text key, at least the first.
  uint32_t restOffset() const {
    return 8 * std::clamp<uint32_t>(key_.length / 8, 1, static_cast<uint32_t>(kWords));
  }
  const Place& at(int64_t index) const { return places_[static_cast<size_t>(index - first_)]; }
  const uint8_t* elementOf(const Place& place) const {
    return base_ + (size_t{static_cast<uint32_t>(first_)} + place.element) * elementSize_;
  }
  const uint8_t* keyOf(const Place& place) const { return elementOf(place) + key_.offset; }
  // Each element's place in the order of the elements, its key read.
  void fillPlaces();
  bool restPrecedes(const Place& a, const Place& b) const;
  // The rest of an element's key past restOffset(), after its length in
  // two bytes: kept in rests_ the first time the element's start
  // ties with another's (folded when the key ignores case, without its
  // trailing blanks). Next to each other the rests are read far faster
  // than in the wide elements, and most ties are decided in their first
  // bytes (an index line's name); most keys never tie. Gives where in
  // rests_ it lies (which moves as rests_ grows).
  uint32_t restOf(uint32_t element) const;

  uint8_t* base_;
  uint32_t elementSize_;
  SortKey key_;
  int32_t first_;
  size_t count_;
  // The places, for a text key a second list of places that the radix
  // sort moves them through, then a number for each element (where its
  // rest is kept while sorting, the order in apply): one buffer, in memory
  // of its own when it is large (the index lines'), which may be memory an
  // earlier buffer used (every byte is written before it is read).
  LargeBuffer placesMemory_;
  Place* places_;
  Place* scratch_ = nullptr;
  uint32_t* order_;
  // The rests kept so far, growing as elements tie: few do, and memory
  // set aside for all would cost fresh pages. Unused when the rests are
  // read in the elements (a numeric or short key, or more rests than
  // 32-bit positions reach).
  bool withRests_ = false;
  mutable std::vector<uint8_t> rests_;
  static constexpr uint32_t kNotKept = UINT32_MAX;
  mutable size_t restsUsed_ = 0;
  uint32_t* restAt_ = nullptr;  // by element, in order_; kNotKept until kept
  std::vector<uint8_t> spare_;  // one element, for apply()
};

// As SortableElements::Pivot, with the pivot's place copied and the list
// read directly: the scans of a partition step are most of a sort, and the
// pivot's place is never swapped while they run.
class KeyedOrder::Pivot {
 public:
  Pivot(const KeyedOrder& order, int64_t index)
      : order_(order),
        places_(order.places_),
        first_(order.first_),
        descending_(order.key_.descending),
        pivot_(order.at(index)) {}
  bool precedes(int64_t y) const { return order_.ordered(pivot_, at(y), descending_); }
  bool follows(int64_t x) const { return order_.ordered(at(x), pivot_, descending_); }

 private:
  const Place& at(int64_t index) const { return places_[index - first_]; }

  const KeyedOrder& order_;
  const Place* places_;
  int64_t first_;
  bool descending_;
  Place pivot_;
};

inline KeyedOrder::Pivot KeyedOrder::pivot(int64_t index) const { return Pivot(*this, index); }

// KeyedOrder for a 4-byte integer key (the date keys of a run's sort
// elements): a place is the key and the element, eight bytes instead of
// twenty-four, and one comparison decides. The same comparisons and swaps
// give the same order.
class IntegerKeys {
 public:
  // The key of an element as a signed number, and the element (counted
  // from first). A descending sort keeps the key's complement, which
  // orders the other way round, so that a smaller key always goes first
  // and no comparison asks for the direction.
  struct Place {
    int32_t key = 0;
    uint32_t element = 0;
  };

  // When the list does not fit in memory, holdsKeys() is false and the
  // order may not be used.
  // REQUIRES: as SortableElements; key is an Integer of length 4;
  // first <= last.
  IntegerKeys(uint8_t* base, uint32_t elementSize, const SortKey& key, int32_t first, int32_t last);
  bool holdsKeys() const { return static_cast<bool>(placesMemory_); }

  bool precedes(int64_t x, int64_t y) const { return at(x).key < at(y).key; }
  void swap(int64_t x, int64_t y) {
    std::swap(places_[static_cast<size_t>(x - first_)], places_[static_cast<size_t>(y - first_)]);
  }
  // Moves the elements into the order the sort left the list in.
  void apply();
  // The indices of the elements in that order, the elements left alone.
  void orderOfElements(std::vector<int32_t>& elements) const;

  class Pivot {
   public:
    Pivot(const IntegerKeys& keys, int64_t index)
        : places_(keys.places_), first_(keys.first_), pivot_(keys.at(index).key) {}
    bool precedes(int64_t y) const { return pivot_ < places_[y - first_].key; }
    bool follows(int64_t x) const { return places_[x - first_].key < pivot_; }

   private:
    const Place* places_;
    int64_t first_;
    int32_t pivot_;
  };
  Pivot pivot(int64_t index) const { return Pivot(*this, index); }

  // The places from an index on, for the partition steps, which read many
  // keys at once, four at a time: up to kReadBeyond places past the last
  // may be read (never written).
  static constexpr size_t kReadBeyond = 3;
  const Place* placesFrom(int64_t index) const {
    return places_ + static_cast<size_t>(index - first_);
  }

 private:
  const Place& at(int64_t index) const { return places_[static_cast<size_t>(index - first_)]; }

  uint8_t* base_;
  uint32_t elementSize_;
  int32_t first_;
  size_t count_;
  // The list, in memory of its own when it is large (a run's date keys).
  LargeBuffer placesMemory_;
  Place* places_;
  std::vector<uint8_t> spare_;  // one element, for apply()
};

// The quicksort's stack of right bounds, sized from the range with a floor of
// 520 entries: (max(last - first, 2080)) / 4, rounded down.
int64_t quickSortStackCapacity(int32_t first, int32_t last);

// Sorts indices first to last as the record arrays do: quicksort with a stack
// of quickSortStackCapacity entries; comb sort instead when that capacity
// exceeds 65535 entries or the stack memory is not obtained.
// Elements is SortableElements or KeyedOrder.
// REQUIRES: 0 <= first <= last < INT32_MAX.
template <class Elements>
void sortRange(Elements& elements, int32_t first, int32_t last);

// The quicksort with a stack of `capacity` entries. When the partitions nest
// deeper than that, the quicksort stops and the comb sort orders the whole
// range first to last as it stands at that moment; when the stack memory is
// not obtained (or capacity is below 1) the comb sort does all the work.
// REQUIRES: 0 <= first <= last < INT32_MAX.
template <class Elements>
void quickSort(Elements& elements, int32_t first, int32_t last, int64_t capacity);

// Comb sort of indices first to last, shrinking the gap by 16/21.
// REQUIRES: 0 <= first <= last < INT32_MAX.
template <class Elements>
void combSort(Elements& elements, int32_t first, int32_t last);

}  // namespace kelvor
