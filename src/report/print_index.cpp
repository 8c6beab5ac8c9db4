#include "report/print_index.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/progress_display.h"
#include "recordarray/record_array.h"
#include "report/index_file_reader.h"
#include "report/index_lines.h"
#include "report/line_blocks.h"
#include "report/list_viewer.h"
#include "report/report_line_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

// Stores lines of the reader as elements stored + 1, stored + 2, ... up
// to element `count`; returns the number of elements stored in all.
int32_t loadIndexLines(IndexFileReader& reader, int16_t handle, int32_t stored, int32_t count) {
  // Filled in place, padded with blanks or cut, as storeLine fills them.
  uint8_t* lines = count > 0 ? linesInPlace(handle, count) : nullptr;
  std::string_view line;
  while (stored < count && reader.readLine(line)) {
    if (lines != nullptr) {
      fillLine(lines + size_t{static_cast<uint32_t>(stored)} * kReportLineLength, line);
      ++stored;
    } else {
      storeLine(handle, ++stored, line);
    }
  }
  return stored;
}

// The same from KV.IDX; -1 when the file cannot be opened.
int32_t loadIndexFile(const std::string& path, int16_t handle, int32_t count) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  auto reader = std::make_unique<IndexFileReader>(file);
  const int32_t stored = loadIndexLines(*reader, handle, 0, count);
  std::fclose(file);
  return stored;
}

// The index lines 1 to count, read in place: in the array's order, or
// (given `order`, the elements' indices in sorted order) in that order.
class IndexLines {
 public:
  IndexLines(int16_t handle, int32_t count, const std::vector<int32_t>& order)
      : handle_(handle),
        lines_(count > 0 ? linesInPlace(handle, count) : nullptr),
        order_(order.empty() ? nullptr : order.data()) {}
  // Line k's element; nullptr when it is not held.
  const uint8_t* element(int32_t k) const {
    const int32_t index = order_ != nullptr ? order_[k - 1] : k;
    if (lines_ == nullptr) return elementsInPlace(handle_, index, 1, kReportLineLength);
    return lines_ + size_t{static_cast<uint32_t>(index - 1)} * kReportLineLength;
  }
  // Asks for line k's element ahead of its turn: lines in sorted order lie
  // anywhere in the array.
  void prefetch(int32_t k, int32_t count) const {
    if (order_ != nullptr && lines_ != nullptr && k <= count) {
      const uint8_t* line = element(k);
      __builtin_prefetch(line);
      __builtin_prefetch(line + kReportLineLength - 1);
    }
  }
  // Line k without its trailing blanks.
  std::string_view operator[](int32_t k) const {
    const uint8_t* line = element(k);
    return line == nullptr ? std::string_view() : trimmedView(line);
  }

 private:
  int16_t handle_;
  const uint8_t* lines_;
  const int32_t* order_;
};

// How many lines ahead the delivery asks for a line's element.
constexpr int32_t kLinesAhead = 8;

// sortArray's result; with `order`, sortedOrder's, the lines left where
// they are.
int16_t sortIndexLines(int16_t handle, int32_t count, std::vector<int32_t>* order = nullptr) {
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

void sortIndex(Context& context, int16_t handle, int32_t count) {
  const int16_t result = sortIndexLines(handle, count);
  if (result < 0) endWithSortFailure(context, result);
}

// With `inOrder`, the lines are left where they are and sorted.order
// gives their order.
IndexSortMeanwhile::Sorted sortKeptIndex(KeptIndexSink& kept, int32_t expected, bool inOrder) {
  IndexSortMeanwhile::Sorted sorted;
  sorted.handle = kept.takeArray();
  sorted.count = kept.linesStored();
  if (!kept.bytes().empty()) {
    auto reader = std::make_unique<IndexFileReader>(kept.bytes());
    sorted.count = loadIndexLines(*reader, sorted.handle, sorted.count, expected);
  }
  kept.release();
  blankUnwrittenLines(sorted.handle, sorted.count + 1, expected);
  if (sorted.count > 1) {
    sorted.sortResult =
        sortIndexLines(sorted.handle, sorted.count, inOrder ? &sorted.order : nullptr);
  }
  return sorted;
}

void startProgress(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.blank(25, 1, kScreenCols);
  showProgressScale(context);
}

void printIndexPages(Context& context, ReportPrinter& printer, const IndexLines& lines,
                     int32_t count) {
  printer.beginIndex();
  startProgress(context);
  for (int32_t k = 1; k <= count && printer.ok(); ++k) {
    showProgress(context, k, count);
    lines.prefetch(k + kLinesAhead, count);
    printer.indexLine(lines[k]);
  }
  printer.endIndex();
}

// In blocks, as the report's lines before them. A failed write ends the
// lines.
void appendIndex(Context& context, LineWriter& file, const IndexLines& lines, int32_t count) {
  startProgress(context);
  LineBlocks blocks(file.sink());
  for (int32_t k = 1; k <= count && file.ok(); ++k) {
    showProgress(context, k, count);
    lines.prefetch(k + kLinesAhead, count);
    const uint8_t* line = lines.element(k);
    blocks.add(line, line == nullptr ? 0 : trimmedLength(reinterpret_cast<const char*>(line)));
  }
}

// The sorted lines 1 to count where the report went; `order` as
// IndexLines takes it (the screen's list viewer reads a sorted array).
Status deliverIndex(Context& context, RunState& run, const IndexTarget& target, int32_t count,
                    const std::vector<int32_t>& order = {}) {
  const IndexLines lines(run.sortHandle, count, order);
  switch (target.kind) {
    case IndexTarget::Kind::Screen:
      viewList(context, run, kIndexHeading, count);
      break;
    case IndexTarget::Kind::Printer:
      printIndexPages(context, *target.printer, lines, count);
      break;
    case IndexTarget::Kind::PlainFile:
      appendIndex(context, *target.file, lines, count);
      break;
  }
  return Status::ok();
}

}  // namespace

IndexSortMeanwhile::IndexSortMeanwhile(KeptIndexSink& kept, int32_t expected) {
  try {
    sorting_ = std::async(std::launch::async,
                          [&kept, expected] { return sortKeptIndex(kept, expected, true); });
  } catch (const std::system_error&) {
    sorted_ = sortKeptIndex(kept, expected, true);
    waited_ = true;
  }
}

IndexSortMeanwhile::~IndexSortMeanwhile() {
  // The sort ends before the kept lines may go.
  try {
    wait();
  } catch (...) {
    return;  // it made no array
  }
  if (!taken_ && sorted_.handle > 0) freeArray(sorted_.handle);
}

IndexSortMeanwhile::Sorted IndexSortMeanwhile::take() {
  wait();
  taken_ = true;
  return sorted_;
}

void IndexSortMeanwhile::wait() {
  if (waited_) return;
  waited_ = true;
  sorted_ = sorting_.get();
}

Status printIndex(Context& context, RunState& run, const IndexTarget& target, KeptIndexSink* kept,
                  IndexSortMeanwhile* meanwhile) {
  context.screen().moveCursor(23, 1);
  const RunSettings& settings = context.settings();
  if (!settings.createIndex) return Status::ok();
  const int32_t expected = indexLineCount(settings, run.eventCount);

  freeArray(run.sortHandle);
  run.sortHandle = 0;
  // Lines a batch run stored into an index array of their own: sorted
  // while the report went out, or now.
  if (meanwhile != nullptr || (kept != nullptr && kept->holdsArray())) {
    const IndexSortMeanwhile::Sorted sorted =
        meanwhile != nullptr ? meanwhile->take() : sortKeptIndex(*kept, expected, false);
    run.sortHandle = sorted.handle;
    if (sorted.sortResult < 0) endWithSortFailure(context, sorted.sortResult);
    return deliverIndex(context, run, target, sorted.count, sorted.order);
  }
  // Unfilled: each line loaded is filled whole, and the lines past the
  // last one loaded are blanked.
  run.sortHandle = createUnfilledLineArray(context, expected, ArrayPlacement::ConventionalOnly);
  const std::string path = workFilePath(context.state, kIndexFileName);
  int32_t count = 0;
  if (kept != nullptr) {
    auto reader = std::make_unique<IndexFileReader>(kept->bytes());
    count = loadIndexLines(*reader, run.sortHandle, 0, expected);
    kept->release();
  } else {
    count = loadIndexFile(path, run.sortHandle, expected);
  }
  blankUnwrittenLines(run.sortHandle, std::max(count, 0) + 1, expected);
  if (count < 0) return fileReadFailed(path);
  if (count > 1) sortIndex(context, run.sortHandle, count);
  return deliverIndex(context, run, target, count);
}

}  // namespace kelvor
