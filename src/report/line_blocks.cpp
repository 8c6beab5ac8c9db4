#include "report/line_blocks.h"

#include <string_view>

namespace kelvor {

// Room for a whole element and CR LF past the block's length: each element
// is copied whole, a copy of fixed length, and the block goes on where its
// text ends.
LineBlocks::LineBlocks(OutputSink& sink)
    : sink_(sink), block_(new char[kBlock + kReportLineLength + 2]) {}

void LineBlocks::finish() {
  if (used_ > 0) sink_.write(std::string_view(block_.get(), used_));
  used_ = 0;
}

}  // namespace kelvor
