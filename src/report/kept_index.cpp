/*
 * Collects the written index lines in memory, in the array while it can and as raw bytes
 * afterwards. put tries storeLines only while nothing is kept; once keep has taken a byte, all
 * later ones follow it, so the lines stay in the order written.
 */
#include "report/kept_index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "recordarray/record_array.h"
#include "report/index_file_reader.h"
#include "report/report_line_array.h"

namespace kelvor {

KeptIndexSink::KeptIndexSink(size_t expectedBytes, RecordArray array, int32_t lineCount)
    : expectedBytes_(std::max<size_t>(expectedBytes, size_t{1} << 16)),
      array_(std::move(array)),
      lineCount_(lineCount) {
  // Without an array or lines to fill, lines_ stays null and put keeps every byte.
  if (array_.holds() && lineCount_ > 0) lines_ = linesInPlace(array_.handle(), lineCount_);
}

RecordArray KeptIndexSink::takeArray() {
  lines_ = nullptr;
  return std::move(array_);
}

bool KeptIndexSink::put(std::string_view bytes) {
  if (used_ == 0 && lines_ != nullptr) bytes = storeLines(bytes);
  return bytes.empty() || keep(bytes);
}

std::string_view KeptIndexSink::storeLines(std::string_view bytes) {
  while (!bytes.empty()) {
    // Lines past the array's count are never read.
    if (stored_ == lineCount_) return {};
    const size_t feed = bytes.find('\n');
    // A feed at 0 is ruled out before the byte ahead of it is read.
    if (feed == std::string_view::npos || feed == 0 || bytes[feed - 1] != '\r' ||
        feed > kLongestIndexLine) {
      return bytes;
    }
    // For "AB" with its CR LF, feed is 3: two bytes are stored and four removed.
    fillLine(lines_ + size_t{static_cast<uint32_t>(stored_)} * kReportLineLength,
             bytes.substr(0, feed - 1));
    ++stored_;
    bytes.remove_prefix(feed + 1);
  }
  return bytes;
}

bool KeptIndexSink::keep(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    // Doubled (at least), so that the bytes are copied a few times at most.
    const size_t wanted = std::max(used_ + bytes.size(), std::max(expectedBytes_, 2 * used_));
    // A sum that wraps around gets an empty buffer, and so fails like a refused allocation.
    LargeBuffer larger =
        used_ + bytes.size() < used_ ? LargeBuffer() : LargeBuffer::allocateUntouched(wanted);
    if (!larger) {
      fail(errnoText(ENOMEM));
      return false;
    }
    if (used_ > 0) std::memcpy(larger.data(), buffer_.data(), used_);
    buffer_ = std::move(larger);
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

}  // namespace kelvor
