/*
 * Loads the index lines into a record array, sorts them and gives them out in order, as views of
 * the elements or as finished text. IndexSortMeanwhile does this on a second thread: run publishes
 * the sorted index, then makes the text if it is wanted. take waits for the sort alone, while
 * writeText follows the text as it grows. mutex_ guards the flags and the count of finished bytes,
 * and changed_ wakes the waiting side after each step.
 */
#include "report/index_sort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "recordarray/record_array.h"

namespace kelvor {

int32_t loadIndexLines(IndexFileReader& reader, int16_t handle, int32_t stored, int32_t count) {
  // Filled in place, padded with blanks or cut, as storeLine fills them.
  uint8_t* lines = count > 0 ? linesInPlace(handle, count) : nullptr;
  std::string_view line;
  // The count is tested first, so no line is taken from the reader once the array is full.
  while (stored < count && reader.readLine(line)) {
    if (lines != nullptr) {
      // The offset counts from 0 and storeLine from 1: with 40 lines stored, both ways fill
      // element 41.
      fillLine(lines + size_t{static_cast<uint32_t>(stored)} * kReportLineLength, line);
      ++stored;
    } else {
      storeLine(handle, ++stored, line);
    }
  }
  return stored;
}

int16_t sortIndexLines(int16_t handle, int32_t count, std::vector<int32_t>* order) {
  ControlBlock block;
  block.exactCase = 0;
  block.kindOrKeyStart = 1;
  block.keyType = 2;
  block.descending = 0;
  block.arrayHandle = handle;
  block.keyLength = kReportLineLength;
  block.countOrFirst = 1;
  block.lastIndex = count;
  return order != nullptr ? sortedOrder(block, *order) : sortArray(block);
}

// order_ points into the caller's vector, which must outlive this object unchanged. An empty
// vector means the array's own order.
IndexLines::IndexLines(int16_t handle, int32_t count, const std::vector<int32_t>& order)
    : handle_(handle),
      count_(count),
      lines_(count > 0 ? linesInPlace(handle, count) : nullptr),
      order_(order.empty() ? nullptr : order.data()) {}

const uint8_t* IndexLines::heldElement(int32_t index) const {
  return elementsInPlace(handle_, index, 1, kReportLineLength);
}

std::string_view IndexLines::operator[](int32_t k) const {
  const uint8_t* line = element(k);
  return line == nullptr ? std::string_view() : trimmedView(line);
}

SortedIndex sortKeptIndex(KeptIndexSink& kept, int32_t expected, bool inOrder) {
  SortedIndex sorted;
  sorted.array = kept.takeArray();
  sorted.count = kept.linesStored();
  // Bytes are left only from the first line the sink could not store, so the reader's lines go on
  // right after the stored ones.
  if (!kept.bytes().empty()) {
    auto reader = std::make_unique<IndexFileReader>(kept.bytes());
    sorted.count = loadIndexLines(*reader, sorted.array.handle(), sorted.count, expected);
  }
  // Only now, as the reader works on these bytes.
  kept.release();
  blankUnwrittenLines(sorted.array.handle(), sorted.count + 1, expected);
  // With fewer than two lines sortResult stays 0 and the order empty, which IndexLines reads as
  // the array's order.
  if (sorted.count > 1) {
    sorted.sortResult =
        sortIndexLines(sorted.array.handle(), sorted.count, inOrder ? &sorted.order : nullptr);
  }
  return sorted;
}

IndexSortMeanwhile::IndexSortMeanwhile(KeptIndexSink& kept, int32_t expected, bool asText)
    : asText_(asText) {
  try {
    // Started in the body, once every member exists: the mutex and flags are declared after
    // thread_, and run uses them.
    thread_ = std::thread([this, &kept, expected] { run(kept, expected); });
  } catch (const std::system_error&) {
    // run has finished before the constructor returns, so take and writeText find their flags set
    // and do not wait.
    run(kept, expected);
  }
}

IndexSortMeanwhile::~IndexSortMeanwhile() {
  {
    // Stops the text at its next piece; a sort under way is waited for. The lock must be gone
    // before the join, because run needs it to finish.
    std::lock_guard lock(mutex_);
    textWanted_ = false;
  }
  if (thread_.joinable()) thread_.join();
}

void IndexSortMeanwhile::run(KeptIndexSink& kept, int32_t expected) {
  SortedIndex index;
  try {
    // An exception leaving the thread's function would end the program. After a failure index
    // still has no array and a count of 0.
    index = sortKeptIndex(kept, expected, true);
  } catch (const std::bad_alloc&) {
    index.sortResult = -1;  // as sortArray tells memory it could not have
  }
  // The lines are read from here on through their handle alone: the
  // array itself becomes the caller's at take(), and stays theirs while
  // the text is made.
  const int16_t handle = index.array.handle();
  const bool sorted = index.sortResult >= 0;
  {
    std::lock_guard lock(mutex_);
    index_ = std::move(index);
    sorted_ = true;
  }
  changed_.notify_all();
  if (asText_ && sorted) makeText(handle);
  finish();
}

void IndexSortMeanwhile::makeText(int16_t handle) {
  // A line and its CR LF, each line copied whole: room for one more
  // line's length past the end.
  const int32_t count = index_.count;
  text_ = LargeBuffer::allocateUntouched((size_t{static_cast<uint32_t>(count)} + 1) *
                                         (kReportLineLength + 2));
  // textWhole_ stays false, so writeText returns false once finish has run.
  if (!text_) return;
  const IndexLines lines(handle, count, index_.order);
  auto* out = reinterpret_cast<char*>(text_.data());
  size_t made = 0;
  // Handed over in pieces of this size.
  constexpr size_t kPiece = size_t{1} << 16;
  size_t told = 0;
  for (int32_t k = 1; k <= count; ++k) {
    lines.prefetch(k + IndexLines::kAhead);
    const uint8_t* line = lines.element(k);
    if (line != nullptr) {
      // made grows by the text alone, so the CR LF and the next line overwrite the trailing
      // blanks: 30 characters of text advance it by 32.
      std::memcpy(out + made, line, kReportLineLength);
      made += trimmedLength(reinterpret_cast<const char*>(line));
    }
    std::memcpy(out + made, "\r\n", 2);
    made += 2;
    // Bytes below textMade_ do not change again, so the writer may read them without the lock.
    // Publishing by the piece takes the lock once per 64 KB or so, not once a line.
    if (made - told >= kPiece) {
      std::lock_guard lock(mutex_);
      if (!textWanted_) return;
      textMade_ = told = made;
      changed_.notify_all();
    }
  }
  // The last piece needs no notice of its own, as finish follows and gives one. textWhole_ is set
  // before textDone_, so whoever sees the text done can tell whether it is whole.
  std::lock_guard lock(mutex_);
  textMade_ = made;
  textWhole_ = true;
}

// Runs on every path, also without a text or after a failed sort, so that writeText cannot wait
// forever.
void IndexSortMeanwhile::finish() {
  {
    std::lock_guard lock(mutex_);
    textDone_ = true;
  }
  changed_.notify_all();
}

SortedIndex IndexSortMeanwhile::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return sorted_; });
  SortedIndex taken;
  taken.array = std::move(index_.array);
  taken.count = index_.count;
  taken.sortResult = index_.sortResult;
  // Copied, not moved: makeText may still be reading the order on the other thread.
  taken.order = index_.order;
  return taken;
}

bool IndexSortMeanwhile::writeText(OutputSink& sink) {
  size_t written = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return textMade_ > written || textDone_; });
    const size_t made = textMade_;
    const bool done = textDone_;
    // Not all of it could be made (no memory for it): the caller writes
    // the lines, which it can, as nothing has been written yet.
    if (done && !textWhole_) return false;
    // The sink may be slow; without the lock the thread can go on making text during the write.
    lock.unlock();
    if (made > written) {
      const auto* text = reinterpret_cast<const char*>(text_.data());
      if (!sink.write(std::string_view(text + written, made - written))) {
        // True all the same: false would make the caller write the lines again from the array.
        std::lock_guard stop(mutex_);
        textWanted_ = false;
        return true;
      }
      written = made;
    }
    if (done && written == made) return true;
  }
}

}  // namespace kelvor
