#include "report/report_line_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "recordarray/record_array.h"
#include "run/run_messages.h"

namespace kelvor {

ReportLine toReportLine(std::string_view text) {
  ReportLine line;
  line.fill(' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), line.size()), line.begin());
  return line;
}

std::string trimmedLine(const ReportLine& line) {
  // Eight blanks at a time: most of a line is its padding.
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  size_t length = line.size();
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, line.data() + length - 8, 8);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && line[length - 1] == ' ') --length;
  return std::string(line.data(), length);
}

int16_t createLineArray(Context& context, int32_t count, ArrayPlacement placement) {
  ControlBlock block;
  block.elementSize = kReportLineLength;
  block.countOrFirst = count + 1;
  const ReportLine blank = toReportLine("");
  int16_t handle = -1;
  if (placement == ArrayPlacement::ExpandedFirst) {
    block.kindOrKeyStart = kExpandedMemory;
    handle = createArray(block, blank.data());
  }
  if (handle < 0) {
    block.kindOrKeyStart = kConventionalMemory;
    handle = createArray(block, blank.data());
  }
  if (handle < 0) arrayCreationFailed(context, handle);
  return handle;
}

void storeLine(int16_t handle, int32_t index, std::string_view text) {
  ReportLine line = toReportLine(text);
  storeElement(handle, index, line.data());
}

std::string fetchReportLine(int16_t handle, int32_t index) {
  ReportLine line = toReportLine("");
  if (fetchElement(handle, index, line.data()) != 0) return {};
  return trimmedLine(line);
}

void arrayCreationFailed(Context& context, int16_t code) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().emphasisColors);
  screen.clear();
  const std::string error = "Error was" + std::to_string(code);
  screen.write(kArrayCreationMessage);
  screen.newLine();
  screen.write(error);
  screen.flush();
  throw ProgramExit{1, Status::exhausted(std::string(kArrayCreationMessage) + "\n" + error), false};
}

}  // namespace kelvor
