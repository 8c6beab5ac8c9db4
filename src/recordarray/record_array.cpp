/*
 * Keeps byte-record arrays in a fixed table of slots and hands callers a number for each one
 * instead of a pointer. Creating an array claims a free slot and charges its bytes against one
 * memory limit shared by the whole table; freeing gives both back. Calls that take a handle first
 * resolve it to a live slot, then check indices or the sort description before touching the
 * storage. Sorting goes through a list of keys where memory allows and otherwise works on the
 * elements directly. The free functions at the end forward to one table for the whole program.
 */
#include "recordarray/record_array.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "recordarray/array_sort.h"

namespace kelvor {
namespace {

// Several results share a number, so a code can be read only together with the call that gave it:
// -4 from creating an array means every slot is taken, from sorting that the range is empty.
constexpr int16_t kInvalid = -1;
constexpr int16_t kNoMemory = -1;
constexpr int16_t kBadDescription = -1;
constexpr int16_t kBadElementSize = -2;
constexpr int16_t kBadIndex = -2;
constexpr int16_t kNoFreeSlot = -4;
constexpr int16_t kBadBounds = -4;

constexpr uint32_t kLargestElement = 32768;
// Since an element has at least one byte, capping the memory at this value also keeps each count
// within it, so every valid index fits a signed 32-bit number.
constexpr uint64_t kLargestIndexable = 0x7FFFFFFF;

// The high byte is the slot and the low byte its negation: slot 1 gives 0x01FF (511), slot 9 gives
// 0x09F7 (2551). Handles are therefore positive and cannot be mistaken for the negative error
// codes.
int16_t handleOfSlot(int slot) { return static_cast<int16_t>(slot * 256 + (256 - slot)); }

// The slot number a handle names, or 0 when its low byte is not the negation
// of its high byte or the number lies outside 1 to 9.
int slotOfHandle(int16_t handle) {
  const auto bits = static_cast<uint16_t>(handle);
  const int high = bits >> 8;
  const int low = bits & 0xFF;
  // The mask matters for handle 0, whose low byte 0 matches 256 & 0xFF; the range check below is
  // what turns it down. The error code -1 (0xFFFF) fails here, as 255 would need a low byte of 1.
  if (low != ((256 - high) & 0xFF)) return 0;
  if (high < 1 || high > RecordArrayTable::kSlotCount) return 0;
  return high;
}

// Copies the first element over the rest, doubling the filled part each time.
void fillWithFirst(uint8_t* storage, uint64_t elementSize, uint64_t count) {
  uint64_t filled = 1;
  while (filled < count) {
    // For 10 elements the filled part grows 1, 2, 4, 8, 10. A copy is never longer than the filled
    // part, so source and target do not overlap, as memcpy requires.
    const uint64_t copied = std::min(filled, count - filled);
    std::memcpy(storage + filled * elementSize, storage, copied * elementSize);
    filled += copied;
  }
}

// Sorts through a list of the elements' keys (Order is KeyedOrder or
// IntegerKeys), then moves the elements into their order, or (given
// `elements`) sets it to the indices of the elements in that order. A text
// key's list is sorted the fast way where the order of its equal keys
// cannot show. False, with nothing moved, when the list does not fit in
// memory.
template <class Order, class Slot>
bool sortThroughList(Slot& slot, const SortKey& key, int64_t first, int64_t last,
                     std::vector<int32_t>* elements) {
  Order order(slot.storage.data(), slot.elementSize, key, static_cast<int32_t>(first),
              static_cast<int32_t>(last));
  if (!order.holdsKeys()) return false;
  bool sorted = false;
  // Only KeyedOrder has this step, hence the compile-time test. When it answers false the list is
  // back in its starting order, which the sort below needs to give equal keys their expected
  // order.
  if constexpr (std::is_same_v<Order, KeyedOrder>) sorted = order.sortWhereTiesCannotShow();
  if (!sorted) sortRange(order, static_cast<int32_t>(first), static_cast<int32_t>(last));
  if (elements != nullptr) {
    order.orderOfElements(*elements);
  } else {
    order.apply();
  }
  return true;
}

}  // namespace

RecordArrayTable::RecordArrayTable(uint64_t memoryLimit)
    : memoryLimit_(std::min(memoryLimit, kLargestIndexable)) {}

int16_t RecordArrayTable::createArray(const ControlBlock& block, const void* elementValue) {
  return create(block, elementValue, Fill::Value);
}

int16_t RecordArrayTable::createArrayUnfilled(const ControlBlock& block) {
  return create(block, nullptr, Fill::None);
}

// Claims the lowest free slot. The slot and the byte total change only after every check and the
// allocation have succeeded, so a failed call leaves the table as it was.
int16_t RecordArrayTable::create(const ControlBlock& block, const void* elementValue, Fill fill) {
  const auto free =
      std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.kind == 0; });
  if (free == slots_.end()) return kNoFreeSlot;

  const uint32_t size = block.elementSize;
  // A negative count turns into at least 2147483648 here, which is more than the memory limit can
  // ever be, so it ends as kNoMemory.
  const auto count = static_cast<uint32_t>(block.countOrFirst);
  if (size == 0 || size > kLargestElement) return kBadElementSize;
  const uint64_t bytes = uint64_t{count} * size;
  if (bytes > 0xFFFFFFFFu) return kNoMemory;
  if (block.kindOrKeyStart == 0) return kBadElementSize;
  if (block.kindOrKeyStart < 0) return kNoMemory;  // no expanded memory here
  // bytesHeld_ never exceeds memoryLimit_, because this test guards each addition to it; the
  // unsigned subtraction therefore cannot wrap.
  if (bytes > memoryLimit_ - bytesHeld_) return kNoMemory;

  LargeBuffer storage =
      fill == Fill::Value ? LargeBuffer::allocate(bytes) : LargeBuffer::allocateUntouched(bytes);
  // An array of no elements needs no storage, so an empty buffer counts as a failure only when
  // bytes were asked for. Such an array still occupies a slot.
  if (bytes > 0 && !storage) return kNoMemory;
  // The buffer comes zero: only another element value needs filling in.
  if (fill == Fill::Value && count > 0 && elementValue != nullptr) {
    std::memcpy(storage.data(), elementValue, size);
    fillWithFirst(storage.data(), size, count);
  }

  free->kind = kConventionalMemory;
  free->elementSize = size;
  free->count = count;
  free->storage = std::move(storage);
  bytesHeld_ += bytes;
  return handleOfSlot(static_cast<int>(free - slots_.begin()) + 1);
}

int16_t RecordArrayTable::storeElement(int16_t handle, int32_t index, const void* element) {
  Slot* slot = liveSlot(handle);
  if (slot == nullptr) return kInvalid;
  const auto at = static_cast<uint32_t>(index);
  // One comparison covers both ends: index -1 becomes 4294967295, beyond any count the memory
  // limit permits.
  if (at >= slot->count) return kBadIndex;
  std::memcpy(slot->element(at), element, slot->elementSize);
  return 0;
}

int16_t RecordArrayTable::fetchElement(int16_t handle, int32_t index, void* element) const {
  const Slot* slot = liveSlot(handle);
  if (slot == nullptr) return kInvalid;
  const auto at = static_cast<uint32_t>(index);
  if (at >= slot->count) return kBadIndex;
  std::memcpy(element, slot->element(at), slot->elementSize);
  return 0;
}

uint8_t* RecordArrayTable::elementsInPlace(int16_t handle, int32_t first, int32_t count,
                                           uint32_t elementSize) {
  Slot* slot = liveSlot(handle);
  if (slot == nullptr || slot->elementSize != elementSize) return nullptr;
  // The sum is taken in 64 bits, so a large first plus a large count cannot overflow and slip
  // under the slot's count.
  if (first < 0 || count < 1 || int64_t{first} + count > int64_t{slot->count}) return nullptr;
  // The pointer leads into the slot's own storage, so it must not be used once the array is freed
  // or all memory is released.
  return slot->element(static_cast<uint32_t>(first));
}

int16_t RecordArrayTable::sortArray(const ControlBlock& block) { return sort(block, nullptr); }

int16_t RecordArrayTable::sortedOrder(const ControlBlock& block, std::vector<int32_t>& elements) {
  // Emptied before anything is checked, so a failed call leaves no indices from an earlier one.
  elements.clear();
  return sort(block, &elements);
}

int16_t RecordArrayTable::sort(const ControlBlock& block, std::vector<int32_t>* elements) {
  Slot* slot = liveSlot(block.arrayHandle);
  if (slot == nullptr) return kInvalid;

  const std::optional<SortKey> key =
      describeSortKey(block.keyType, static_cast<uint16_t>(block.kindOrKeyStart), block.keyLength,
                      slot->elementSize, block.exactCase != 0, block.descending != 0);
  if (!key) return kBadDescription;

  // The range is clipped to the array rather than refused: with 10 elements, -3 to 99 sorts 0 to
  // 9. Only a range with nothing left, as in an empty array, gives kBadBounds. The clipped last
  // index stays below INT32_MAX, as sortRange requires.
  const int64_t first = std::max<int64_t>(block.countOrFirst, 0);
  const int64_t last = std::min<int64_t>(block.lastIndex, int64_t{slot->count} - 1);
  if (last < first) return kBadBounds;
  if (last == first) {
    if (elements != nullptr) elements->push_back(static_cast<int32_t>(first));
    return 0;
  }

  // Sorted through the indices with the keys taken once; in place when
  // they do not fit in memory.
  const bool throughList = key->kind == SortKey::Kind::Integer && key->length == 4
                               ? sortThroughList<IntegerKeys>(*slot, *key, first, last, elements)
                               : sortThroughList<KeyedOrder>(*slot, *key, first, last, elements);
  if (throughList) return 0;
  // In place: the order is then the elements' own.
  SortableElements inPlace(slot->storage.data(), slot->elementSize, *key);
  // Here the elements themselves move even when only their order was asked for. The indices then
  // simply run from first to last, and reading the array through them still gives the sorted
  // sequence.
  sortRange(inPlace, static_cast<int32_t>(first), static_cast<int32_t>(last));
  if (elements != nullptr) {
    elements->clear();
    for (int64_t k = first; k <= last; ++k) elements->push_back(static_cast<int32_t>(k));
  }
  return 0;
}

int16_t RecordArrayTable::freeArray(int16_t handle) {
  Slot* slot = liveSlot(handle);
  if (slot == nullptr) return kInvalid;
  // Must come before the slot is reset, which wipes the count and size that tell how many bytes to
  // give back. A later array in this slot gets the same handle number, so a stale handle would
  // then name the new array.
  bytesHeld_ -= uint64_t{slot->count} * slot->elementSize;
  *slot = Slot{};
  return 0;
}

void RecordArrayTable::releaseAllMemory() {
  for (Slot& slot : slots_) slot = Slot{};
  bytesHeld_ = 0;
}

RecordArrayTable::Slot* RecordArrayTable::liveSlot(int16_t handle) {
  const int slot = slotOfHandle(handle);
  if (slot == 0 || slots_[slot - 1].kind == 0) return nullptr;
  return &slots_[slot - 1];
}

const RecordArrayTable::Slot* RecordArrayTable::liveSlot(int16_t handle) const {
  // The lookup changes nothing, so casting const away merely shares the one implementation.
  return const_cast<RecordArrayTable*>(this)->liveSlot(handle);
}

RecordArrayTable& programRecordArrays() {
  // Built on the first call and kept until the program ends, so all the functions below share the
  // same slots and memory limit.
  static RecordArrayTable table;
  return table;
}

int16_t createArray(const ControlBlock& block, const void* elementValue) {
  return programRecordArrays().createArray(block, elementValue);
}

int16_t createArrayUnfilled(const ControlBlock& block) {
  return programRecordArrays().createArrayUnfilled(block);
}

int16_t storeElement(int16_t handle, int32_t index, const void* element) {
  return programRecordArrays().storeElement(handle, index, element);
}

int16_t fetchElement(int16_t handle, int32_t index, void* element) {
  return programRecordArrays().fetchElement(handle, index, element);
}

uint8_t* elementsInPlace(int16_t handle, int32_t first, int32_t count, uint32_t elementSize) {
  return programRecordArrays().elementsInPlace(handle, first, count, elementSize);
}

int16_t sortArray(const ControlBlock& block) { return programRecordArrays().sortArray(block); }

int16_t sortedOrder(const ControlBlock& block, std::vector<int32_t>& elements) {
  return programRecordArrays().sortedOrder(block, elements);
}

int16_t freeArray(int16_t handle) { return programRecordArrays().freeArray(handle); }

int16_t detectExpandedMemory() { return programRecordArrays().detectExpandedMemory(); }

void releaseAllMemory() { programRecordArrays().releaseAllMemory(); }

}  // namespace kelvor
