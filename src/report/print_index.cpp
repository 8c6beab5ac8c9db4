#include "report/print_index.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recordarray/record_array.h"
#include "report/index_file_reader.h"
#include "report/index_lines.h"
#include "report/index_sort.h"
#include "report/report_line_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

// The same from KV.IDX; -1 when the file cannot be opened.
int32_t loadIndexFile(const std::string& path, int16_t handle, int32_t count) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  auto reader = std::make_unique<IndexFileReader>(file);
  const int32_t stored = loadIndexLines(*reader, handle, 0, count);
  std::fclose(file);
  return stored;
}

Status sortIndex(int16_t handle, int32_t count) {
  const int16_t result = sortIndexLines(handle, count);
  return result < 0 ? sortFailure(result) : Status::ok();
}

void printIndexPages(RunContext& context, ReportPrinter& printer, const IndexLines& lines,
                     int32_t count) {
  printer.beginIndex();
  RunProgress& progress = context.tell();
  progress.stage(RunStage::Indexing);
  for (int32_t k = 1; k <= count && printer.ok(); ++k) {
    progress.step(k, count);
    lines.prefetch(k + IndexLines::kAhead);
    printer.indexLine(lines[k]);
  }
  printer.endIndex();
}

// A failed write ends the lines.
void appendIndex(RunContext& context, LineWriter& file, const IndexLines& lines, int32_t count) {
  RunProgress& progress = context.tell();
  progress.stage(RunStage::Indexing);
  for (int32_t k = 1; k <= count && file.ok(); ++k) {
    progress.step(k, count);
    lines.prefetch(k + IndexLines::kAhead);
    file.line(lines[k]);
  }
}

// The sorted lines 1 to count where the report went; `order` as
// IndexLines takes it (the screen's list viewer reads a sorted array).
Status deliverIndex(RunContext& context, RunState& run, const IndexTarget& target, int32_t count,
                    const std::vector<int32_t>& order = {}) {
  const IndexLines lines(run.array.handle(), count, order);
  switch (target.kind) {
    case IndexTarget::Kind::Screen:
      if (target.show != nullptr && *target.show) (*target.show)(run, kIndexHeading, count);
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

Status printIndex(RunContext& context, RunState& run, const IndexTarget& target,
                  KeptIndexSink* kept, IndexSortMeanwhile* meanwhile) {
  context.tell().stage(RunStage::IndexBegins);
  const RunSettings& settings = context.settings();
  if (!settings.createIndex) return Status::ok();
  const int32_t expected = indexLineCount(settings, run.eventCount);

  run.array.reset();
  // Lines a batch run stored into an index array of their own: sorted
  // while the report went out, or now.
  if (meanwhile != nullptr || (kept != nullptr && kept->holdsArray())) {
    const SortedIndex sorted =
        meanwhile != nullptr ? meanwhile->take() : sortKeptIndex(*kept, expected, false);
    run.array = RecordArray(sorted.handle);
    if (sorted.sortResult < 0) return sortFailure(sorted.sortResult);
    // The plain file's text, made by the thread as it sorted.
    if (target.kind == IndexTarget::Kind::PlainFile && meanwhile != nullptr &&
        meanwhile->hasText() && meanwhile->writeText(target.file->sink())) {
      return Status::ok();
    }
    return deliverIndex(context, run, target, sorted.count, sorted.order);
  }
  // Unfilled: each line loaded is filled whole, and the lines past the
  // last one loaded are blanked.
  StatusOr<RecordArray> lines = createUnfilledLineArray(expected, ArrayPlacement::ConventionalOnly);
  if (!lines) return lines.status();
  run.array = std::move(lines.value());
  const std::string path = workFilePath(context.state, kIndexFileName);
  int32_t count = 0;
  if (kept != nullptr) {
    auto reader = std::make_unique<IndexFileReader>(kept->bytes());
    count = loadIndexLines(*reader, run.array.handle(), 0, expected);
    kept->release();
  } else {
    count = loadIndexFile(path, run.array.handle(), expected);
  }
  blankUnwrittenLines(run.array.handle(), std::max(count, 0) + 1, expected);
  if (count < 0) return fileReadFailed(path);
  if (count > 1) {
    const Status sorted = sortIndex(run.array.handle(), count);
    if (!sorted) return sorted;
  }
  return deliverIndex(context, run, target, count);
}

}  // namespace kelvor
