#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace kelvor {

namespace {

constexpr size_t kOwnMappingFrom = size_t{256} << 10;
constexpr size_t kHugePage = size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
#else
constexpr bool kHeapOnly = false;
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it harmlessly
#endif

// A mapping of `length` bytes (a multiple of the huge-page size) that
// starts on a huge-page boundary, or nullptr.
uint8_t* alignedMapping(size_t length) {
  const size_t reserved = length + kHugePage;
  void* map = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(map);
  const auto address = reinterpret_cast<uintptr_t>(start);
  const size_t head = (kHugePage - address % kHugePage) % kHugePage;
  if (head > 0) ::munmap(start, head);
  const size_t tail = reserved - head - length;
  if (tail > 0) ::munmap(start + head + length, tail);
  return start + head;
}

}  // namespace

LargeBuffer::~LargeBuffer() { reset(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

LargeBuffer LargeBuffer::allocate(size_t size) {
  LargeBuffer buffer;
  if (size == 0) return buffer;
  if (!kHeapOnly && size >= kOwnMappingFrom && size <= SIZE_MAX - 2 * kHugePage) {
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (uint8_t* start = alignedMapping(length)) {
      ::madvise(start, length, MADV_HUGEPAGE);
      ::madvise(start, length, MADV_POPULATE_WRITE);
      buffer.data_ = start;
      buffer.size_ = size;
      buffer.mapped_ = length;
      return buffer;
    }
  }
  buffer.data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  if (buffer.data_ != nullptr) buffer.size_ = size;
  return buffer;
}

void LargeBuffer::reset() {
  if (data_ != nullptr) {
    if (mapped_ > 0) {
      ::munmap(data_, mapped_);
    } else {
      std::free(data_);
    }
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace kelvor
