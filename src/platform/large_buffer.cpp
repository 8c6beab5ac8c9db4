#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace kelvor {

namespace {

constexpr size_t kOwnMappingFrom = size_t{256} << 10;
constexpr size_t kHugePage = size_t{2} << 20;
// A run frees its big arrays between phases and makes the next ones
// straight after (the sort elements before the report lines, the report
// lines before the index lines). Memory the process already holds costs a
// memset to hand out again; fresh memory costs the kernel far more. Two
// freed mappings are kept, at most this much in all.
constexpr size_t kKeptAtMost = size_t{64} << 20;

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

// Fresh pages: marked for huge pages, and populated when they are to be
// handed out zeroed (every byte of such a buffer is as good as touched);
// else taken as they are touched.
void prepare(uint8_t* start, size_t length, bool populate) {
  ::madvise(start, length, MADV_HUGEPAGE);
  if (populate) ::madvise(start, length, MADV_POPULATE_WRITE);
}

// A freed mapping: its first `written` bytes may hold anything, the rest
// is still zero.
struct Kept {
  uint8_t* start = nullptr;
  size_t mapped = 0;
  size_t written = 0;
};

class KeptMappings {
 public:
  // A mapping of `length` bytes (whole huge pages): the smallest kept one
  // that is long enough, else a fresh one (the longest kept one, too
  // short, is given back to make room). Zeroed when `zeroed`; else `dirty`
  // is set to how many of its first bytes may be other than zero. Sets
  // `mapped` to its length.
  uint8_t* take(size_t length, bool zeroed, size_t& mapped, size_t& dirty) {
    Kept kept = takeBest(length);
    dirty = 0;
    if (kept.start != nullptr && kept.mapped < length) {
      ::munmap(kept.start, kept.mapped);
      kept = Kept{};
    }
    if (kept.start == nullptr) return fresh(length, zeroed, mapped);
    if (zeroed) {
      std::memset(kept.start, 0, kept.written);
    } else {
      dirty = kept.written;
    }
    mapped = kept.mapped;
    return kept.start;
  }

  // Keeps a freed mapping, of which the first `written` bytes were handed
  // out, or gives it back when it does not fit in.
  void give(uint8_t* start, size_t mapped, size_t written) {
    std::lock_guard lock(mutex_);
    size_t total = mapped;
    for (const Kept& k : kept_) total += k.mapped;
    Kept* spot = nullptr;
    for (Kept& k : kept_) {
      if (k.start == nullptr) spot = &k;
    }
    if (spot == nullptr || total > kKeptAtMost) {
      ::munmap(start, mapped);
      return;
    }
    *spot = Kept{start, mapped, written};
  }

  void release() {
    std::lock_guard lock(mutex_);
    for (Kept& k : kept_) {
      if (k.start != nullptr) ::munmap(k.start, k.mapped);
      k = Kept{};
    }
  }

 private:
  Kept takeBest(size_t length) {
    std::lock_guard lock(mutex_);
    Kept* best = nullptr;
    for (Kept& k : kept_) {
      if (k.start == nullptr) continue;
      if (best == nullptr) {
        best = &k;
      } else if (best->mapped >= length) {
        if (k.mapped >= length && k.mapped < best->mapped) best = &k;
      } else if (k.mapped > best->mapped) {
        best = &k;
      }
    }
    if (best == nullptr) return Kept{};
    return std::exchange(*best, Kept{});
  }

  static uint8_t* fresh(size_t length, bool zeroed, size_t& mapped) {
    uint8_t* start = alignedMapping(length);
    if (start == nullptr) return nullptr;
    prepare(start, length, zeroed);
    mapped = length;
    return start;
  }

  std::mutex mutex_;
  std::array<Kept, 2> kept_{};
};

KeptMappings& keptMappings() {
  static KeptMappings* mappings = new KeptMappings;  // never destroyed: used up to exit
  return *mappings;
}

}  // namespace

LargeBuffer::~LargeBuffer() { reset(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      dirty_(std::exchange(other.dirty_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
    dirty_ = std::exchange(other.dirty_, 0);
  }
  return *this;
}

LargeBuffer LargeBuffer::allocate(size_t size) { return obtain(size, true); }

LargeBuffer LargeBuffer::allocateUntouched(size_t size) { return obtain(size, false); }

LargeBuffer LargeBuffer::obtain(size_t size, bool zeroed) {
  LargeBuffer buffer;
  if (size == 0) return buffer;
  if (!kHeapOnly && size >= kOwnMappingFrom && size <= SIZE_MAX - 2 * kHugePage) {
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    size_t mapped = 0;
    size_t dirty = 0;
    if (uint8_t* start = keptMappings().take(length, zeroed, mapped, dirty)) {
      buffer.data_ = start;
      buffer.size_ = size;
      buffer.mapped_ = mapped;
      buffer.dirty_ = dirty;
      return buffer;
    }
  }
  buffer.data_ = static_cast<uint8_t*>(zeroed ? std::calloc(size, 1) : std::malloc(size));
  if (buffer.data_ != nullptr) buffer.size_ = size;
  return buffer;
}

void LargeBuffer::reset() {
  if (data_ != nullptr) {
    if (mapped_ > 0) {
      keptMappings().give(data_, mapped_, std::max(size_, dirty_));
    } else {
      std::free(data_);
    }
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
  dirty_ = 0;
}

void LargeBuffer::releaseKept() { keptMappings().release(); }

}  // namespace kelvor
