#include "report/report_line_array.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "recordarray/record_array.h"
#include "report/output_sink.h"
#include "run/run_messages.h"

namespace kelvor {

// A line is written whole from its room (OutputSink::writeLine).
static_assert(kReportLineLength == OutputSink::kLineRoom);

ReportLine toReportLine(std::string_view text) {
  ReportLine line;
  line.fill(' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), line.size()), line.begin());
  return line;
}

size_t trimmedLength(const char* line) {
  // Eight blanks at a time: most of a line is its padding.
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  size_t length = kReportLineLength;
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, line + length - 8, 8);
    const uint64_t differences = word ^ kEightBlanks;
    if (differences != 0) {
      // The blanks that end the word are its zero bytes of highest weight
      // (of lowest, on a big-endian machine).
      const int blankBits = std::endian::native == std::endian::little
                                ? std::countl_zero(differences)
                                : std::countr_zero(differences);
      return length - static_cast<size_t>(blankBits / 8);
    }
    length -= 8;
  }
  while (length > 0 && line[length - 1] == ' ') --length;
  return length;
}

std::string trimmedLine(const ReportLine& line) {
  return std::string(line.data(), trimmedLength(line.data()));
}

namespace {

enum class LineFill { Blank, None };

// The handle, or the failure's code.
int16_t createLinesOrCode(int32_t count, ArrayPlacement placement, LineFill fill) {
  ControlBlock block;
  block.elementSize = kReportLineLength;
  block.countOrFirst = count + 1;
  const ReportLine blank = toReportLine("");
  auto create = [&] {
    return fill == LineFill::Blank ? createArray(block, blank.data()) : createArrayUnfilled(block);
  };
  int16_t handle = -1;
  if (placement == ArrayPlacement::ExpandedFirst) {
    block.kindOrKeyStart = kExpandedMemory;
    handle = create();
  }
  if (handle < 0) {
    block.kindOrKeyStart = kConventionalMemory;
    handle = create();
  }
  if (handle > 0 && fill == LineFill::None) storeLine(handle, 0, "");
  return handle;
}

StatusOr<RecordArray> createLines(int32_t count, ArrayPlacement placement, LineFill fill) {
  const int16_t handle = createLinesOrCode(count, placement, fill);
  if (handle < 0) return arrayCreationFailure(handle);
  return RecordArray(handle);
}

}  // namespace

StatusOr<RecordArray> createLineArray(int32_t count, ArrayPlacement placement) {
  return createLines(count, placement, LineFill::Blank);
}

StatusOr<RecordArray> createUnfilledLineArray(int32_t count, ArrayPlacement placement) {
  return createLines(count, placement, LineFill::None);
}

RecordArray tryCreateUnfilledLineArray(int32_t count, ArrayPlacement placement) {
  return RecordArray(createLinesOrCode(count, placement, LineFill::None));
}

void blankUnwrittenLines(int16_t handle, int32_t first, int32_t count) {
  if (first > count) return;
  uint8_t* lines = elementsInPlace(handle, first, count - first + 1, kReportLineLength);
  if (lines != nullptr) {
    std::memset(lines, ' ', static_cast<size_t>(count - first + 1) * kReportLineLength);
  }
}

size_t fillLine(uint8_t* line, std::string_view text) {
  size_t kept = std::min<size_t>(text.size(), kReportLineLength);
  // Blanks, then the text over them sixteen bytes at a time, the last
  // sixteen overlapping: stores of fixed length, where a copy of a length
  // known only to be at most 120 becomes a string instruction that is slow
  // to start for every line.
  std::memset(line, ' ', kReportLineLength);
  const char* from = text.data();
  if (kept >= 16) {
    for (size_t at = 0; at + 16 < kept; at += 16) std::memcpy(line + at, from + at, 16);
    std::memcpy(line + kept - 16, from + kept - 16, 16);
  } else {
    for (size_t at = 0; at < kept; ++at) line[at] = static_cast<uint8_t>(from[at]);
  }
  while (kept > 0 && text[kept - 1] == ' ') --kept;
  return kept;
}

uint8_t* linesInPlace(int16_t handle, int32_t count) {
  return elementsInPlace(handle, 1, count, kReportLineLength);
}

void storeLine(int16_t handle, int32_t index, std::string_view text) {
  // Padded in place: a run stores tens of thousands of lines.
  uint8_t* element = elementsInPlace(handle, index, 1, kReportLineLength);
  if (element != nullptr) fillLine(element, text);
}

std::string_view reportLineView(int16_t handle, int32_t index) {
  const uint8_t* element = elementsInPlace(handle, index, 1, kReportLineLength);
  if (element == nullptr) return {};
  return trimmedView(element);
}

std::string fetchReportLine(int16_t handle, int32_t index) {
  return std::string(reportLineView(handle, index));
}

}  // namespace kelvor
