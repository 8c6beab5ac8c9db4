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

// The index lines 1 to count without their trailing blanks, read in place.
class IndexLines {
 public:
  IndexLines(int16_t handle, int32_t count)
      : handle_(handle), lines_(count > 0 ? linesInPlace(handle, count) : nullptr) {}
  std::string_view operator[](int32_t index) const {
    if (lines_ == nullptr) return reportLineView(handle_, index);
    return trimmedView(lines_ + size_t{static_cast<uint32_t>(index - 1)} * kReportLineLength);
  }

 private:
  int16_t handle_;
  const uint8_t* lines_;
};

// sortArray's result.
int16_t sortIndexLines(int16_t handle, int32_t count) {
  ControlBlock block;
  block.exactCase = 0;
  block.kindOrKeyStart = 1;
  block.keyType = 2;
  block.descending = 0;
  block.arrayHandle = handle;
  block.keyLength = kReportLineLength;
  block.countOrFirst = 1;
  block.lastIndex = count;
  return sortArray(block);
}

void sortIndex(Context& context, int16_t handle, int32_t count) {
  const int16_t result = sortIndexLines(handle, count);
  if (result < 0) endWithSortFailure(context, result);
}

IndexSortMeanwhile::Sorted sortKeptIndex(KeptIndexSink& kept, int32_t expected) {
  IndexSortMeanwhile::Sorted sorted;
  sorted.handle = kept.takeArray();
  sorted.count = kept.linesStored();
  if (!kept.bytes().empty()) {
    auto reader = std::make_unique<IndexFileReader>(kept.bytes());
    sorted.count = loadIndexLines(*reader, sorted.handle, sorted.count, expected);
  }
  kept.release();
  blankUnwrittenLines(sorted.handle, sorted.count + 1, expected);
  if (sorted.count > 1) sorted.sortResult = sortIndexLines(sorted.handle, sorted.count);
  return sorted;
}

void startProgress(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.blank(25, 1, kScreenCols);
  showProgressScale(context);
}

void printIndexPages(Context& context, RunState& run, ReportPrinter& printer, int32_t count) {
  printer.beginIndex();
  startProgress(context);
  const IndexLines lines(run.sortHandle, count);
  for (int32_t k = 1; k <= count && printer.ok(); ++k) {
    showProgress(context, k, count);
    printer.indexLine(lines[k]);
  }
  printer.endIndex();
}

// In blocks, as the report's lines before them. A failed write ends the
// lines.
void appendIndex(Context& context, RunState& run, LineWriter& file, int32_t count) {
  startProgress(context);
  const uint8_t* lines = count > 0 ? linesInPlace(run.sortHandle, count) : nullptr;
  LineBlocks blocks(file.sink());
  for (int32_t k = 1; k <= count && file.ok(); ++k) {
    showProgress(context, k, count);
    const uint8_t* line = lines != nullptr
                              ? lines + size_t{static_cast<uint32_t>(k - 1)} * kReportLineLength
                              : elementsInPlace(run.sortHandle, k, 1, kReportLineLength);
    blocks.add(line, line == nullptr ? 0 : trimmedLength(reinterpret_cast<const char*>(line)));
  }
}

// The sorted lines 1 to count where the report went.
Status deliverIndex(Context& context, RunState& run, const IndexTarget& target, int32_t count) {
  switch (target.kind) {
    case IndexTarget::Kind::Screen:
      viewList(context, run, kIndexHeading, count);
      break;
    case IndexTarget::Kind::Printer:
      printIndexPages(context, run, *target.printer, count);
      break;
    case IndexTarget::Kind::PlainFile:
      appendIndex(context, run, *target.file, count);
      break;
  }
  return Status::ok();
}

}  // namespace

IndexSortMeanwhile::IndexSortMeanwhile(KeptIndexSink& kept, int32_t expected) {
  try {
    sorting_ =
        std::async(std::launch::async, [&kept, expected] { return sortKeptIndex(kept, expected); });
  } catch (const std::system_error&) {
    sorted_ = sortKeptIndex(kept, expected);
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
        meanwhile != nullptr ? meanwhile->take() : sortKeptIndex(*kept, expected);
    run.sortHandle = sorted.handle;
    if (sorted.sortResult < 0) endWithSortFailure(context, sorted.sortResult);
    return deliverIndex(context, run, target, sorted.count);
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
