// Memory for the few big buffers of a run (a PAF file held whole, the
// record arrays), which are filled once and read many times.
//
// A buffer of 256 KB or more is mapped on its own, aligned to 2 MB and
// marked for huge pages, and populated in one call when it is handed out
// zeroed: it costs a few page faults instead of one for every 4 KB. The
// kernel may refuse either request; the buffer then works as plain memory.
// A freed mapping is kept for the next big buffer that fits in it, which
// then costs a memset at most instead of fresh pages. Smaller buffers, and
// every buffer in a sanitizer build (whose checks only see heap memory),
// come from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvor {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;

  // A buffer of `size` bytes, all zero; an empty one (data() null) when
  // the memory is not obtained. A size of 0 gives an empty buffer.
  static LargeBuffer allocate(size_t size);
  // As allocate, for a buffer that is written before it is read: its bytes
  // may hold anything, and fresh pages are taken only as they are touched.
  static LargeBuffer allocateUntouched(size_t size);

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }
  // Gives the memory back (a mapping of its own is kept for reuse); the
  // buffer is empty afterwards.
  void reset();
  // Unmaps the freed mappings kept for reuse.
  static void releaseKept();

 private:
  static LargeBuffer obtain(size_t size, bool zeroed);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes of its own mapping, 0 when from the heap
  size_t dirty_ = 0;   // its first bytes an earlier owner may have written
};

}  // namespace kelvor
