#include "report/print_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/progress_display.h"
#include "recordarray/record_array.h"
#include "report/index_file_reader.h"
#include "report/index_lines.h"
#include "report/list_viewer.h"
#include "report/report_line_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

// Stores up to `count` lines of KV.IDX as elements 1, 2, ...; returns the
// number stored, or -1 when the file cannot be opened.
int32_t loadIndexLines(const std::string& path, int16_t handle, int32_t count) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  auto reader = std::make_unique<IndexFileReader>(file);
  int32_t stored = 0;
  std::string_view line;
  ReportLine element;
  while (stored < count && reader->readLine(line)) {
    // As storeLine: padded with blanks or cut to the element.
    element.fill(' ');
    std::copy_n(line.data(), std::min(line.size(), element.size()), element.begin());
    storeElement(handle, ++stored, element.data());
  }
  std::fclose(file);
  return stored;
}

// Element `index` without its trailing blanks, as fetchReportLine gives
// it, read into `line` instead of a string of its own: the index is
// written a line at a time. Empty when the element cannot be fetched.
std::string_view indexLine(int16_t handle, int32_t index, ReportLine& line) {
  if (fetchElement(handle, index, line.data()) != 0) return {};
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  static_assert(kReportLineLength % 8 == 0);
  size_t length = line.size();
  while (length > 0) {
    uint64_t word;
    std::memcpy(&word, line.data() + length - 8, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    // The last byte is now the lowest: its blanks end the word in zero bytes.
    const uint64_t differences = word ^ kEightBlanks;
    if (differences != 0) return {line.data(), length - std::countr_zero(differences) / 8};
    length -= 8;
  }
  return {line.data(), 0};
}

void sortIndex(Context& context, int16_t handle, int32_t count) {
  ControlBlock block;
  block.exactCase = 0;
  block.kindOrKeyStart = 1;
  block.keyType = 2;
  block.descending = 0;
  block.arrayHandle = handle;
  block.keyLength = kReportLineLength;
  block.countOrFirst = 1;
  block.lastIndex = count;
  int16_t result = sortArray(block);
  if (result < 0) endWithSortFailure(context, result);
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
  ReportLine line;
  for (int32_t k = 1; k <= count && printer.ok(); ++k) {
    showProgress(context, k, count);
    printer.indexLine(indexLine(run.sortHandle, k, line));
  }
  printer.endIndex();
}

void appendIndex(Context& context, RunState& run, LineWriter& file, int32_t count) {
  startProgress(context);
  ReportLine line;
  for (int32_t k = 1; k <= count && file.ok(); ++k) {
    showProgress(context, k, count);
    file.line(indexLine(run.sortHandle, k, line));
  }
}

}  // namespace

Status printIndex(Context& context, RunState& run, const IndexTarget& target) {
  context.screen().moveCursor(23, 1);
  const RunSettings& settings = context.settings();
  if (!settings.createIndex) return Status::ok();
  const int32_t expected =
      settings.eventType == EventType::Marriages ? 2 * run.eventCount : run.eventCount;

  freeArray(run.sortHandle);
  run.sortHandle = 0;
  run.sortHandle = createLineArray(context, expected, ArrayPlacement::ConventionalOnly);
  const std::string path = workFilePath(context.state, kIndexFileName);
  const int32_t count = loadIndexLines(path, run.sortHandle, expected);
  if (count < 0) return fileReadFailed(path);
  if (count > 1) sortIndex(context, run.sortHandle, count);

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

}  // namespace kelvor
