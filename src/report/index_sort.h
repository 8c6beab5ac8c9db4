// The index lines in a record array: loaded, sorted as text without regard
// to case, and read in their order. A batch run sorts the lines it kept
// while its report goes out.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/large_buffer.h"
#include "report/index_file_reader.h"
#include "report/kept_index.h"
#include "report/output_sink.h"
#include "report/report_line_array.h"

namespace kelvor {

// Stores lines of the reader as elements stored + 1, stored + 2, ... up
// to element `count`; returns the number of elements stored in all.
int32_t loadIndexLines(IndexFileReader& reader, int16_t handle, int32_t stored, int32_t count);

// Sorts lines 1 to count of the index array; sortArray's result. With
// `order`, sortedOrder's: the lines stay where they are.
int16_t sortIndexLines(int16_t handle, int32_t count, std::vector<int32_t>* order = nullptr);

// The index lines 1 to count, read in place: in the array's order, or
// (given `order`, the elements' indices in sorted order) in that order.
class IndexLines {
 public:
  IndexLines(int16_t handle, int32_t count, const std::vector<int32_t>& order);
  // Line k's element; nullptr when it is not held.
  const uint8_t* element(int32_t k) const {
    const int32_t index = order_ != nullptr ? order_[k - 1] : k;
    if (lines_ == nullptr) return heldElement(index);
    return lines_ + size_t{static_cast<uint32_t>(index - 1)} * kReportLineLength;
  }
  // Asks for line k's element ahead of its turn: lines in sorted order lie
  // anywhere in the array.
  void prefetch(int32_t k) const {
    if (order_ != nullptr && lines_ != nullptr && k <= count_) {
      const uint8_t* line = element(k);
      for (int at = 0; at < kReportLineLength; at += 64) __builtin_prefetch(line + at);
      __builtin_prefetch(line + kReportLineLength - 1);
    }
  }
  // Line k without its trailing blanks.
  std::string_view operator[](int32_t k) const;
  static constexpr int32_t kAhead = 8;  // how far ahead a reader asks

 private:
  const uint8_t* heldElement(int32_t index) const;

  int16_t handle_;
  int32_t count_;
  const uint8_t* lines_;
  const int32_t* order_;
};

// The index array made ready from a batch run's kept lines.
struct SortedIndex {
  RecordArray array;
  int32_t count = 0;       // the lines loaded
  int16_t sortResult = 0;  // sortArray's: negative when the sort failed
  // The lines' indices in sorted order, the lines left where they are
  // (they are read once, in that order); empty for fewer than two lines,
  // or when the array itself was sorted.
  std::vector<int32_t> order;
};

// The rest of the kept lines loaded into the array the others were stored
// into, the lines past them blanked, and the array sorted; with `inOrder`
// the lines stay where they are and the order gives where to read them.
SortedIndex sortKeptIndex(KeptIndexSink& kept, int32_t expected, bool inOrder);

// sortKeptIndex(kept, expected, true) while the report goes out. That work
// reads and writes the index array alone, so it runs on a thread of its
// own (or at once, when no thread can be had); meanwhile the program makes
// and frees no record array. With `asText`, the thread goes on to write the
// sorted lines as a plain file takes them (without their trailing blanks,
// each ended by CR LF), which writeText hands to the file as they come.
class IndexSortMeanwhile {
 public:
  // REQUIRES: kept.holdsArray(); `kept` outlives this object.
  IndexSortMeanwhile(KeptIndexSink& kept, int32_t expected, bool asText);
  // Waits for the thread; the array goes with it when it was not taken.
  ~IndexSortMeanwhile();
  IndexSortMeanwhile(const IndexSortMeanwhile&) = delete;
  IndexSortMeanwhile& operator=(const IndexSortMeanwhile&) = delete;

  // Waits for the sort; the array becomes the caller's.
  SortedIndex take();
  bool hasText() const { return asText_; }
  // Writes the text to the sink as it is made, until all of it is written
  // or a write fails (the sink tells). False, with nothing written, when
  // the text could not be made whole (no memory for it): the lines must
  // then be written from the array. REQUIRES: hasText(), take() called.
  bool writeText(OutputSink& sink);

 private:
  void run(KeptIndexSink& kept, int32_t expected);
  // The text of the sorted lines of the array `handle` in index_.
  void makeText(int16_t handle);
  void finish();

  const bool asText_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_:
  bool sorted_ = false;
  size_t textMade_ = 0;
  bool textDone_ = false;
  bool textWhole_ = false;
  bool textWanted_ = true;  // false once a write failed
  SortedIndex index_;
  LargeBuffer text_;
};

}  // namespace kelvor
