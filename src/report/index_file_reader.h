// KV.IDX read back line by line, in blocks, or from the bytes a batch run
// kept in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kelvor {

// Longer lines of a damaged KV.IDX keep their first bytes, so the file
// still ends.
inline constexpr size_t kLongestIndexLine = 4096;

// A line is ended by CR LF (or by the end of the file); a lone CR or LF is
// part of the line: name texts are bytes and may hold them. A line cut at
// kLongestIndexLine ends only at an LF that follows a CR kept as its last
// byte (or at the end of the file).
class IndexFileReader {
 public:
  // The file stays the caller's to close.
  explicit IndexFileReader(std::FILE* file) : file_(file) { data_ = block_.data(); }
  // The same lines from bytes in memory (KV.IDX as a batch run keeps it),
  // which stay the caller's and must outlive the reader.
  explicit IndexFileReader(std::string_view bytes) : data_(bytes.data()), filled_(bytes.size()) {}

  // The next line without its CR LF; false at the end of the file.
  bool readLine(std::string& line);
  // The same, seen where it lies (in the reader's block, most often): valid
  // until the next line is read.
  bool readLine(std::string_view& line);

 private:
  bool fill();
  // A line that does not lie whole in the block, assembled in `line`.
  bool assembleLine(std::string& line);

  std::FILE* file_ = nullptr;  // nullptr: the lines are read in memory
  std::array<char, 1 << 16> block_;
  const char* data_;  // the block, or the bytes in memory
  size_t at_ = 0;
  size_t filled_ = 0;
  std::string assembled_;
};

}  // namespace kelvor
