// The slots of the program's record array table a test leaves taken. A run
// owns its arrays, so even a program stopped in the middle of a run (its
// scripted keys run out in the list viewer or the Run Again Options) gives
// them back as it unwinds; a test that finds a slot still taken afterwards
// has found an array left behind, which the next run in the same process
// would miss.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recordarray/record_array.h"

namespace kelvor::testing {

// The slots of the program table that are free now. Each is taken to learn
// that it is free and given back at once.
inline int freeProgramArraySlots() {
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
  return static_cast<int>(handles.size());
}

// Fails the test when, as it goes, fewer slots are free than when it came.
class NoArrayLeftBehind {
 public:
  NoArrayLeftBehind() : freeBefore_(freeProgramArraySlots()) {}
  ~NoArrayLeftBehind() {
    EXPECT_EQ(freeProgramArraySlots(), freeBefore_) << "a record array was left behind";
  }
  NoArrayLeftBehind(const NoArrayLeftBehind&) = delete;
  NoArrayLeftBehind& operator=(const NoArrayLeftBehind&) = delete;

 private:
  int freeBefore_;
};

}  // namespace kelvor::testing
