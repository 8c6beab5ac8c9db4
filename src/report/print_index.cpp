#include "report/print_index.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recordarray/record_array.h"
#include "report/index_lines.h"
#include "report/index_sort.h"
#include "report/report_line_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

// KV.IDX poured into `kept` in one write, so that its lines are split as
// a batch run's kept lines are; false when the file cannot be opened.
bool pourIndexFile(const std::string& path, KeptIndexSink& kept) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string bytes;
  char block[1 << 16];
  for (size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;)
    bytes.append(block, read);
  std::fclose(file);
  kept.write(bytes);
  return true;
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
    const auto* line = reinterpret_cast<const char*>(lines.element(k));
    file.sink().writeLine(line != nullptr ? line : kNoLine,
                          line != nullptr ? trimmedLength(line) : 0);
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
  // Every index comes sorted from kept lines: a batch run's, sorted while
  // the report went out or now, or KV.IDX's, read now. Sorted now, the
  // array itself is put in order. It is made now when none was made
  // beside the report lines; unfilled, as each line loaded is filled whole
  // and the lines past the last one loaded are blanked.
  const std::string path = workFilePath(context.state, kIndexFileName);
  std::unique_ptr<KeptIndexSink> fromFile;
  bool read = true;
  SortedIndex sorted;
  if (meanwhile != nullptr) {
    sorted = meanwhile->take();
  } else {
    RecordArray array;
    if (kept == nullptr || !kept->holdsArray()) {
      StatusOr<RecordArray> made =
          createUnfilledLineArray(expected, ArrayPlacement::ConventionalOnly);
      if (!made) return made.status();
      array = std::move(made.value());
    }
    if (kept == nullptr) {
      fromFile = std::make_unique<KeptIndexSink>(0, std::move(array), expected);
      kept = fromFile.get();
      read = pourIndexFile(path, *kept);
    } else if (array.holds()) {
      kept->adoptArray(std::move(array));
    }
    sorted = sortKeptIndex(*kept, expected, false);
  }
  run.array = std::move(sorted.array);
  if (!read) return fileReadFailed(path);
  if (sorted.sortResult < 0) return sortFailure(sorted.sortResult);
  // The plain file's text, made by the thread as it sorted.
  if (target.kind == IndexTarget::Kind::PlainFile && meanwhile != nullptr && meanwhile->hasText() &&
      meanwhile->writeText(target.file->sink())) {
    return Status::ok();
  }
  return deliverIndex(context, run, target, sorted.count, sorted.order);
}

}  // namespace kelvor
