// Record arrays: large lists of fixed-size elements addressed by a small
// handle, with store, fetch, an in-place sort and free.
//
// Up to nine arrays live at once, one per slot. The handle of slot s (1 to 9)
// is s x 256 + (256 - s): the high byte is the slot and the low byte its
// negation, so slot 1 gives 511 and slot 2 gives 766. A stray number is
// unlikely to pass as a handle, and every handle is positive while every
// error code is negative.
//
// Every operation returns a 16-bit signed result: 0 or a handle on success,
// -1 to -4 on failure, with the meanings listed at each operation. Nothing is
// shown; the callers turn the codes into messages.
//
// Two storage kinds can be asked for: expanded memory (a negative kind) and
// conventional memory (a positive kind). This system has no expanded memory:
// detectExpandedMemory reports 0 free pages and creating an expanded array
// fails with -1, after which the callers ask for conventional memory, which
// is ordinary heap memory. Nothing is ever mapped into a page frame, so the
// code -3 (an expanded-memory page that could not be mapped) never occurs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/large_buffer.h"

namespace kelvor {

// The parameter record of the record-array operations. Each field has one
// meaning when creating an array and another when sorting one.
struct ControlBlock {
  // Sorting text keys: non-zero compares bytes exactly; 0 compares the
  // letters "A" to "Z" as if they were lower case.
  int16_t exactCase = 0;
  // Creating: bytes per element, 1 to 32768.
  uint16_t elementSize = 0;
  // Creating: the storage kind, negative expanded memory, positive
  // conventional memory, 0 invalid. Sorting: the 1-based byte position of the
  // key in the element, 0 counting as 1 (read as an unsigned 16-bit value).
  int16_t kindOrKeyStart = 0;
  // Sorting: 0 signed integer, 1 IEEE real, 2 text.
  int16_t keyType = 0;
  // Sorting: non-zero sorts in descending order.
  int16_t descending = 0;
  // Sorting: the array to sort.
  int16_t arrayHandle = 0;
  // Sorting: key bytes; 0 is the whole element for numbers and the rest of
  // the element from the key start for text.
  uint16_t keyLength = 0;
  // Creating: the number of elements (indices 0 to this minus 1). Sorting:
  // the first index of the range, a negative value counting as 0.
  int32_t countOrFirst = 0;
  // Sorting: the last index of the range; at or beyond the element count it
  // counts as the last element.
  int32_t lastIndex = 0;
};

inline constexpr int16_t kExpandedMemory = -1;
inline constexpr int16_t kConventionalMemory = 1;

// The nine slots and the memory they hold. The program uses one table for its
// whole run (programRecordArrays); tests make their own.
class RecordArrayTable {
 public:
  static constexpr int kSlotCount = 9;
  // Bytes all live arrays may hold together. No list of this system comes
  // near it; it keeps an absurd count from taking the machine's memory.
  static constexpr uint64_t kDefaultMemoryLimit = uint64_t{256} << 20;

  // memoryLimit: bytes all live arrays may hold together; capped at
  // 2^31 - 1 so that every index fits a 32-bit signed value.
  explicit RecordArrayTable(uint64_t memoryLimit = kDefaultMemoryLimit);

  // Takes the first free slot and fills every element with a copy of
  // elementValue (elementSize bytes; nullptr fills with zero bytes).
  // Reads elementSize, kindOrKeyStart (the storage kind) and countOrFirst
  // (the count, read as unsigned). Result: the handle, or
  //   -1 memory not obtained (expanded memory, the memory limit, the heap),
  //      or count x element size does not fit in 32 bits;
  //   -2 element size 0 or above 32768, or storage kind 0;
  //   -4 all nine slots in use.
  // A failed creation leaves the slot free.
  int16_t createArray(const ControlBlock& block, const void* elementValue);
  // As createArray, for an array whose elements are each stored before
  // they are fetched: they may hold anything until then, and the array
  // costs no fill (nor, in fresh memory, any page before it is touched).
  int16_t createArrayUnfilled(const ControlBlock& block);

  // Copies element-size bytes from `element` into element `index`.
  // Result: 0, -1 invalid handle, -2 index not below the count (compared
  // unsigned, so a negative index is refused).
  int16_t storeElement(int16_t handle, int32_t index, const void* element);

  // Copies element `index` into `element` (element-size bytes).
  // Result: as storeElement.
  int16_t fetchElement(int16_t handle, int32_t index, void* element) const;

  // Elements `first` to `first + count - 1` in place, one after another
  // at `elementSize` bytes apiece, for reading or filling them without a
  // copy each; they stay valid until the array is freed. nullptr for an
  // invalid handle, a range not wholly within the array (or a count below
  // 1), or elements of another size.
  uint8_t* elementsInPlace(int16_t handle, int32_t first, int32_t count, uint32_t elementSize);

  // Sorts the elements countOrFirst to lastIndex of the array arrayHandle in
  // place by the key that kindOrKeyStart, keyType, keyLength, exactCase and
  // descending describe (see describeSortKey in array_sort.h). Equal keys
  // come out in the order the quicksort of array_sort.h produces.
  // Result: 0 (also for a range of one element, which is left alone), or
  //   -1 invalid handle, or a key description no comparison serves;
  //   -4 last index below first index, after clamping the range.
  int16_t sortArray(const ControlBlock& block);
  // As sortArray, with the elements left where they are: `elements` is set
  // to their indices in the order sortArray would leave them in (empty
  // when the result is negative). A list read once in that order costs
  // fewer moves than sorting it in place.
  int16_t sortedOrder(const ControlBlock& block, std::vector<int32_t>& elements);

  // Gives the array's memory back and frees its slot; the same handle value
  // comes back from the next createArray that takes this slot.
  // Result: 0, or -1 invalid handle or slot not in use.
  int16_t freeArray(int16_t handle);

  // Free expanded-memory pages: always 0, as this system has none.
  int16_t detectExpandedMemory() const { return 0; }

  // Frees every array; every slot is free afterwards.
  void releaseAllMemory();

 private:
  enum class Fill { Value, None };
  int16_t create(const ControlBlock& block, const void* elementValue, Fill fill);
  int16_t sort(const ControlBlock& block, std::vector<int32_t>* elements);

  struct Slot {
    int16_t kind = 0;  // kConventionalMemory, or 0 when free
    uint32_t elementSize = 0;
    uint32_t count = 0;
    LargeBuffer storage;  // count x elementSize bytes
    uint8_t* element(uint32_t index) const {
      return storage.data() + uint64_t{index} * elementSize;
    }
  };

  // The live slot a handle names, or nullptr when the handle is not valid.
  Slot* liveSlot(int16_t handle);
  const Slot* liveSlot(int16_t handle) const;

  std::array<Slot, kSlotCount> slots_;
  uint64_t memoryLimit_;
  uint64_t bytesHeld_ = 0;
};

// The program's one table of record arrays.
RecordArrayTable& programRecordArrays();

// The operations on the program's table (see RecordArrayTable).
int16_t createArray(const ControlBlock& block, const void* elementValue);
int16_t createArrayUnfilled(const ControlBlock& block);
int16_t storeElement(int16_t handle, int32_t index, const void* element);
int16_t fetchElement(int16_t handle, int32_t index, void* element);
uint8_t* elementsInPlace(int16_t handle, int32_t first, int32_t count, uint32_t elementSize);
int16_t sortArray(const ControlBlock& block);
int16_t sortedOrder(const ControlBlock& block, std::vector<int32_t>& elements);
int16_t freeArray(int16_t handle);
// The rest of the old interface, which the program itself no longer calls:
// expanded memory is always 0 pages, and every run frees its own arrays.
// Tests and benchmarks use them to start from an empty table.
int16_t detectExpandedMemory();
void releaseAllMemory();

// An array of the program's table, owned: freed when its owner goes or
// takes another, so that no path can leave an array behind. Move-only.
// The result codes of createArray stay with the caller, which turns them
// into words; an owner is made from a handle only.
class RecordArray {
 public:
  RecordArray() = default;
  // Takes over `handle`, a result of createArray; a result below 1 (a
  // failure's code) holds nothing.
  explicit RecordArray(int16_t handle) : handle_(handle > 0 ? handle : 0) {}
  ~RecordArray() { reset(); }
  RecordArray(RecordArray&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  RecordArray& operator=(RecordArray&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  // The handle for the operations above; 0 when nothing is held.
  int16_t handle() const { return handle_; }
  bool holds() const { return handle_ > 0; }
  // Frees the array now.
  void reset() {
    if (handle_ > 0) freeArray(handle_);
    handle_ = 0;
  }

 private:
  int16_t handle_ = 0;
};

}  // namespace kelvor
