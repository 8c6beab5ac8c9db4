#include "selection/sort_events.h"

#include <algorithm>

#include "paf/bytes.h"
#include "recordarray/record_array.h"
#include "run/run_messages.h"
#include "selection/married_surname.h"

namespace kelvor {

namespace {

// Removes TEMP.FIL and everything else of the run before a failure that
// ends the run.
void abandonRun(RunState& run) {
  run.array.reset();
  closeRunFiles(run);
}

Status createSortArray(RunState& run) {
  ControlBlock block;
  block.elementSize = kSortElementLength;
  block.countOrFirst = run.eventCount + 1;  // index 0 is not used
  block.kindOrKeyStart = kExpandedMemory;
  // Unfilled: storeSortElements stores elements 1 to eventCount before the
  // sort reads any, and element 0 is never read.
  int16_t handle = createArrayUnfilled(block);
  if (handle < 0) {
    block.kindOrKeyStart = kConventionalMemory;
    handle = createArrayUnfilled(block);
  }
  if (handle < 0) {
    abandonRun(run);
    return arrayCreationFailure(handle);
  }
  run.array = RecordArray(handle);
  return Status::ok();
}

// The sort elements 1 to eventCount in place in the sort array, or nullptr
// when the array does not hold them.
uint8_t* sortElements(RunState& run) {
  return elementsInPlace(run.array.handle(), 1, run.eventCount, kSortElementLength);
}

Status storeSortElements(RunState& run) {
  // TEMP.FIL is read once in order here and once at random by the rebuild
  // of TEMP.DAT; nothing is written to it any more.
  run.workFile.mapForReading();
  uint8_t* elements = sortElements(run);
  if (elements == nullptr) return fileReadFailed(run.workFile.path());
  uint8_t record[kEventEntryLength];
  for (int32_t i = 1; i <= run.eventCount; ++i) {
    if (!run.workFile.readRecord(i, record)) return fileReadFailed(run.workFile.path());
    // The date key and the RIN or MRIN are the record's first two fields.
    SortElement{decodeInt32(record), decodeInt32(record + 4), i}.encode(
        elements + (i - 1) * kSortElementLength);
  }
  return Status::ok();
}

// Ascending signed 32-bit date keys over entries 1 to eventCount.
Status sortByDateKey(RunState& run) {
  ControlBlock block;
  block.exactCase = 0;
  block.kindOrKeyStart = 1;
  block.keyLength = 4;
  block.keyType = 0;
  block.descending = 0;
  block.arrayHandle = run.array.handle();
  block.countOrFirst = 1;
  block.lastIndex = run.eventCount;
  int16_t result = sortArray(block);
  if (result < 0) {
    abandonRun(run);
    return sortFailure(result);
  }
  return Status::ok();
}

Status copyInSortedOrder(RunContext& context, RunState& run, WorkFile& sorted) {
  const uint8_t* elements = sortElements(run);
  if (elements == nullptr) return fileReadFailed(run.workFile.path());
  // TEMP.FIL is read in date order, at random: each record is asked for a
  // few records ahead of its copy.
  constexpr int32_t kAhead = 32;
  const auto entryNumberOf = [elements](int32_t i) {
    return SortElement::decode(elements + (i - 1) * kSortElementLength).entryNumber;
  };
  for (int32_t i = 1; i <= std::min(kAhead, run.eventCount); ++i) {
    run.workFile.prefetch(entryNumberOf(i));
  }
  RunProgress& progress = context.tell();
  for (int32_t i = 1; i <= run.eventCount; ++i) {
    progress.step(i, run.eventCount);
    if (i + kAhead <= run.eventCount) run.workFile.prefetch(entryNumberOf(i + kAhead));
    const SortElement element = SortElement::decode(elements + (i - 1) * kSortElementLength);
    // Copied as bytes: only the eighth field, the sex mark, changes, into
    // the married-surname link.
    uint8_t record[kEventEntryLength];
    if (!run.workFile.readRecord(element.entryNumber, record)) {
      return fileReadFailed(run.workFile.path());
    }
    constexpr int kMarkField = 7 * 4;
    encodeInt32(record + kMarkField, marriedSurnameLink(context, run, decodeInt32(record + 4),
                                                        decodeInt32(record + kMarkField)));
    if (!sorted.writeRecord(i, record)) return fileWriteFailed(sorted.path());
  }
  if (!sorted.flush()) return fileWriteFailed(sorted.path());
  return Status::ok();
}

}  // namespace

Status writeSortedEvents(RunContext& context, RunState& run, WorkFile& sorted) {
  Status status = createSortArray(run);
  if (!status) return status;
  status = storeSortElements(run);
  if (!status) return status;

  context.tell().stage(RunStage::Sorting);
  status = sortByDateKey(run);
  if (!status) return status;

  context.tell().stage(RunStage::SavingSorted);

  std::string path = workFilePath(context.state, kSortedFileName);
  if (!sorted.create(path, workFileStorage(context.state), run.eventCount)) {
    return fileCreateFailed(path);
  }
  return copyInSortedOrder(context, run, sorted);
}

}  // namespace kelvor
