#include "report/kept_index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kelvor {

KeptIndexSink::KeptIndexSink(size_t expectedBytes)
    : expectedBytes_(std::max<size_t>(expectedBytes, size_t{1} << 16)) {}

bool KeptIndexSink::put(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    // Doubled (at least), so that the bytes are copied a few times at most.
    const size_t wanted = std::max(used_ + bytes.size(), std::max(expectedBytes_, 2 * used_));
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
