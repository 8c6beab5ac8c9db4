// The report line and the record arrays that hold report and index lines:
// 120-byte elements, one per line, at indices 1 to the line count.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "recordarray/record_array.h"

namespace kelvor {

constexpr int kReportLineLength = 120;
// What a sink may read for a line that is not held, written as an empty
// line.
inline constexpr char kNoLine[kReportLineLength] = {};
using ReportLine = std::array<char, kReportLineLength>;

// The text padded with blanks or cut to 120 bytes.
ReportLine toReportLine(std::string_view text);
// The line without its trailing blanks, as every consumer writes it.
std::string trimmedLine(const ReportLine& line);
// The length of the 120 bytes at `line` without their trailing blanks.
size_t trimmedLength(const char* line);
// The 120 bytes at `line` set to the text padded with blanks or cut.
// Returns the length of the line without its trailing blanks, which
// trimmedLength would find.
size_t fillLine(uint8_t* line, std::string_view text);
// The 120 bytes at `line` without their trailing blanks.
inline std::string_view trimmedView(const uint8_t* line) {
  const auto* text = reinterpret_cast<const char*>(line);
  return std::string_view(text, trimmedLength(text));
}
// Lines 1 to count of a line array in place, one after another, or nullptr
// when the array does not hold them: a pass over every line looks the
// array up once.
uint8_t* linesInPlace(int16_t handle, int32_t count);

// Creates an array of count + 1 blank lines (index 0 unused): in expanded
// memory first, then in conventional memory, or in conventional memory
// only. When no memory serves, ArrayFailed with the code of the last
// attempt (arrayCreationFailure): the run cannot go on.
enum class ArrayPlacement { ExpandedFirst, ConventionalOnly };
StatusOr<RecordArray> createLineArray(int32_t count, ArrayPlacement placement);
// The same for a pass that writes every line 1 to count whole before any is
// read: those lines hold anything until then (line 0 is blank). A pass
// that stops early blanks the lines it has not written (blankUnwrittenLines).
StatusOr<RecordArray> createUnfilledLineArray(int32_t count, ArrayPlacement placement);
// The same, holding nothing when no memory serves.
RecordArray tryCreateUnfilledLineArray(int32_t count, ArrayPlacement placement);
// Lines `first` to count of the array set to blanks.
void blankUnwrittenLines(int16_t handle, int32_t first, int32_t count);

// Stores the text (padded or cut) as element `index`; the result of the
// store is not acted upon, as for every element of a run.
void storeLine(int16_t handle, int32_t index, std::string_view text);
// Element `index` without its trailing blanks; empty when it cannot be
// fetched.
std::string fetchReportLine(int16_t handle, int32_t index);
// The same, read in place: valid until the array is freed or the element
// stored again.
std::string_view reportLineView(int16_t handle, int32_t index);

}  // namespace kelvor
