// The slots of the program's record array table that a test may leave
// taken: a program stopped in the middle of a run (its scripted keys run
// out in the list viewer or the Run Again Options) never reaches the end of
// the run that frees its arrays, and the next test in the same process
// would find fewer free slots.
#pragma once

#include <cstdint>
#include <vector>

#include "recordarray/record_array.h"

namespace kelvor::testing {

// The handles of the program table's slots that are free now. Each is
// taken to learn its handle and given back at once.
inline std::vector<int16_t> freeProgramArrayHandles() {
  ControlBlock block;
  block.elementSize = 1;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = 1;
  std::vector<int16_t> handles;
  for (int i = 0; i < RecordArrayTable::kSlotCount; ++i) {
    const int16_t handle = createArray(block, nullptr);
    if (handle <= 0) break;
    handles.push_back(handle);
  }
  for (int16_t handle : handles) freeArray(handle);
  return handles;
}

// Frees, when it goes, every array of the program table in a slot that was
// free when it came: what a program stopped in the middle of its run left
// behind. Arrays that were live before are left alone.
class ArraysOfAStoppedRunFreed {
 public:
  ArraysOfAStoppedRunFreed() : freeBefore_(freeProgramArrayHandles()) {}
  ~ArraysOfAStoppedRunFreed() {
    for (int16_t handle : freeBefore_) freeArray(handle);  // -1 for one still free
  }
  ArraysOfAStoppedRunFreed(const ArraysOfAStoppedRunFreed&) = delete;
  ArraysOfAStoppedRunFreed& operator=(const ArraysOfAStoppedRunFreed&) = delete;

 private:
  std::vector<int16_t> freeBefore_;
};

}  // namespace kelvor::testing
