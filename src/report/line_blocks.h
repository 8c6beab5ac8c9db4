// Report lines held as 120-byte elements, written to a sink without their
// trailing blanks, each ended by CR LF, in blocks of 64 KB: a list of
// megabytes in a few dozen writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "report/output_sink.h"
#include "report/report_line_array.h"

namespace kelvor {

class LineBlocks {
 public:
  explicit LineBlocks(OutputSink& sink);
  LineBlocks(const LineBlocks&) = delete;
  LineBlocks& operator=(const LineBlocks&) = delete;
  // Writes what is still collected.
  ~LineBlocks() { finish(); }

  // The first `textLength` bytes of the element, then CR LF; an element
  // that is not held (nullptr) gives an empty line.
  // REQUIRES: textLength <= kReportLineLength.
  // Inline: a list adds tens of thousands of lines.
  void add(const uint8_t* element, size_t textLength) {
    if (element != nullptr) {
      std::memcpy(block_.get() + used_, element, kReportLineLength);
      used_ += textLength;
    }
    std::memcpy(block_.get() + used_, "\r\n", 2);
    used_ += 2;
    if (used_ >= kBlock) finish();
  }
  // Writes what is collected; a later add() starts a new block.
  void finish();

 private:
  static constexpr size_t kBlock = size_t{1} << 16;

  OutputSink& sink_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
};

}  // namespace kelvor
