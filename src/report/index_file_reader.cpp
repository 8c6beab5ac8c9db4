/*
 * Cuts a stream of bytes, read from a file in blocks or already in memory, into lines ended by CR
 * LF. The string_view readLine first tries to hand out a view of the data itself and falls back to
 * assembleLine, which gathers the line piece by piece. Both routes share at_ and filled_, the
 * bounds of the unread data, which fill renews from the file once it is used up.
 */
#include "report/index_file_reader.h"

#include <algorithm>
#include <cstring>

namespace kelvor {

namespace {

void append(std::string& line, const char* begin, const char* end) {
  const size_t room = kLongestIndexLine - std::min(line.size(), kLongestIndexLine);
  line.append(begin, std::min<size_t>(room, static_cast<size_t>(end - begin)));
}

}  // namespace

bool IndexFileReader::readLine(std::string& line) {
  std::string_view view;
  const bool read = readLine(view);
  line.assign(view);
  return read;
}

bool IndexFileReader::readLine(std::string_view& line) {
  // Most lines lie whole in the block, ended by CR LF and far shorter
  // than the longest kept.
  if (fill()) {
    const char* start = data_ + at_;
    const char* end = data_ + filled_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end - start));
    if (feed != nullptr && feed > start && feed[-1] == '\r' &&
        static_cast<size_t>(feed - start) <= kLongestIndexLine) {
      at_ = static_cast<size_t>(feed - data_) + 1;
      line = std::string_view(start, static_cast<size_t>(feed - 1 - start));
      return true;
    }
  }
  // at_ has not moved, so the slower route starts at the same byte.
  const bool read = assembleLine(assembled_);
  line = assembled_;
  return read;
}

bool IndexFileReader::assembleLine(std::string& line) {
  line.clear();
  while (fill()) {
    const char* start = data_ + at_;
    const char* end = data_ + filled_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end - start));
    append(line, start, feed != nullptr ? feed : end);
    if (feed == nullptr) {
      at_ = filled_;
      continue;
    }
    at_ = static_cast<size_t>(feed - data_) + 1;
    // The CR is looked for in `line`, not in the block: when it was the last byte of one block,
    // the LF opens the next and `feed` equals `start`.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      return true;
    }
    append(line, feed, feed + 1);
  }
  return !line.empty();
}

// False at the end of the file.
bool IndexFileReader::fill() {
  if (at_ < filled_) return true;
  if (file_ == nullptr) return false;
  at_ = 0;
  filled_ = std::fread(block_.data(), 1, block_.size(), file_);
  return filled_ > 0;
}

}  // namespace kelvor
