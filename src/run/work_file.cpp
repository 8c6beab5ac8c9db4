#include "run/work_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/terminal_session.h"

namespace kelvor {

namespace {

// A run writes and reads megabytes in 42-byte records: 64 KB blocks keep
// that to a few dozen system calls.
constexpr size_t kBlockSize = size_t{1} << 16;

int64_t offsetOf(int32_t number) { return (int64_t{number} - 1) * kEventEntryLength; }

// Writes all the bytes at `offset`, resuming after a short write.
bool writeAll(int fd, const uint8_t* bytes, size_t length, int64_t offset) {
  while (length > 0) {
    const ssize_t done = ::pwrite(fd, bytes, length, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Reads up to `length` bytes at `offset`; the count read, or -1.
ssize_t readSome(int fd, uint8_t* bytes, size_t length, int64_t offset) {
  size_t got = 0;
  while (got < length) {
    const ssize_t done = ::pread(fd, bytes + got, length - got, offset + static_cast<int64_t>(got));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    if (done == 0) break;
    got += static_cast<size_t>(done);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

// A work file still on disk when its owner goes (a run ended by an error
// or by the program's end) is deleted: no run leaves one behind.
WorkFile::~WorkFile() {
  if (cleanup_ >= 0) remove();
  close();
}

WorkFile::WorkFile(WorkFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      cleanup_(std::exchange(other.cleanup_, -1)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      block_(std::move(other.block_)),
      direction_(std::exchange(other.direction_, Direction::None)),
      blockStart_(std::exchange(other.blockStart_, 0)),
      blockFilled_(std::exchange(other.blockFilled_, 0)),
      lastReadEnd_(std::exchange(other.lastReadEnd_, -1)),
      writeFailed_(std::exchange(other.writeFailed_, false)),
      storage_(std::exchange(other.storage_, WorkFileStorage::OnDisk)),
      inMemory_(std::exchange(other.inMemory_, false)),
      memory_(std::move(other.memory_)),
      memoryLength_(std::exchange(other.memoryLength_, 0)) {
  other.path_.clear();
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    if (cleanup_ >= 0) removeCleanup(cleanup_);
    cleanup_ = std::exchange(other.cleanup_, -1);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    block_ = std::move(other.block_);
    direction_ = std::exchange(other.direction_, Direction::None);
    blockStart_ = std::exchange(other.blockStart_, 0);
    blockFilled_ = std::exchange(other.blockFilled_, 0);
    lastReadEnd_ = std::exchange(other.lastReadEnd_, -1);
    writeFailed_ = std::exchange(other.writeFailed_, false);
    storage_ = std::exchange(other.storage_, WorkFileStorage::OnDisk);
    inMemory_ = std::exchange(other.inMemory_, false);
    memory_ = std::move(other.memory_);
    memoryLength_ = std::exchange(other.memoryLength_, 0);
    other.path_.clear();
  }
  return *this;
}

bool WorkFile::create(const std::string& path, WorkFileStorage storage, int32_t expectedRecords) {
  close();
  path_ = path;
  storage_ = storage;
  if (storage == WorkFileStorage::InMemory) {
    // Taken as the records are written: room that is not used costs no
    // memory. Should it not be had now, the writes try again.
    if (expectedRecords > 0) {
      memory_ =
          LargeBuffer::allocateUntouched(static_cast<size_t>(expectedRecords) * kEventEntryLength);
    }
    // Nothing of this file is left on disk for the program's end to delete.
    if (cleanup_ >= 0) removeCleanup(cleanup_);
    cleanup_ = -1;
    inMemory_ = true;
    memoryLength_ = 0;
    writeFailed_ = false;
    return true;
  }
  std::remove(path.c_str());
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
  direction_ = Direction::None;
  blockStart_ = 0;
  blockFilled_ = 0;
  lastReadEnd_ = -1;
  writeFailed_ = false;
  if (fd_ < 0) return false;
  if (!block_) block_ = std::make_unique<uint8_t[]>(kBlockSize);
  if (cleanup_ >= 0) removeCleanup(cleanup_);
  cleanup_ = addCleanup([path] { std::remove(path.c_str()); });
  return true;
}

bool WorkFile::writePending() {
  if (direction_ != Direction::Writing) return !writeFailed_;
  if (blockFilled_ > 0 && !writeAll(fd_, block_.get(), blockFilled_, blockStart_)) {
    writeFailed_ = true;
  }
  blockStart_ += static_cast<int64_t>(blockFilled_);
  blockFilled_ = 0;
  return !writeFailed_;
}

bool WorkFile::mapForReading() {
  if (inMemory_) return memoryLength_ > 0 && !writeFailed_;
  unmap();
  if (fd_ < 0 || !flush()) return false;
  struct stat st {};
  if (fstat(fd_, &st) != 0 || st.st_size <= 0) return false;
  // Populated at once: the reads that follow touch every page, in order
  // or at random.
  void* map =
      mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
  if (map == MAP_FAILED) return false;
  mapped_ = static_cast<const uint8_t*>(map);
  mappedSize_ = static_cast<size_t>(st.st_size);
  return true;
}

void WorkFile::unmap() {
  if (mapped_ != nullptr) munmap(const_cast<uint8_t*>(mapped_), mappedSize_);
  mapped_ = nullptr;
  mappedSize_ = 0;
}

bool WorkFile::readFromFile(int32_t number, EventEntry& entry) {
  uint8_t bytes[kEventEntryLength];
  if (!readRecord(number, bytes)) {
    entry = EventEntry{};
    return false;
  }
  entry = EventEntry::decode(bytes);
  return true;
}

bool WorkFile::readRecordFromFile(int32_t number, uint8_t* bytes) {
  if (inMemory_ || fd_ < 0 || number < 1 || mapped_ != nullptr ||
      !readBytes(offsetOf(number), bytes)) {
    std::memset(bytes, 0, kEventEntryLength);
    return false;
  }
  return true;
}

bool WorkFile::readBytes(int64_t offset, uint8_t* bytes) {
  // What was written must be in the file before it is read back.
  if (direction_ == Direction::Writing) {
    if (!writePending()) return false;
    direction_ = Direction::None;
    blockFilled_ = 0;
  }
  const bool sequential = offset == lastReadEnd_;
  lastReadEnd_ = offset + kEventEntryLength;
  const int64_t blockEnd = blockStart_ + static_cast<int64_t>(blockFilled_);
  if (direction_ == Direction::Reading && offset >= blockStart_ &&
      offset + kEventEntryLength <= blockEnd) {
    std::memcpy(bytes, block_.get() + (offset - blockStart_), kEventEntryLength);
    return true;
  }
  if (!sequential) {
    // One record out of sequence: one call, and the block is kept.
    return readSome(fd_, bytes, kEventEntryLength, offset) == kEventEntryLength;
  }
  const ssize_t got = readSome(fd_, block_.get(), kBlockSize, offset);
  if (got < 0) {
    direction_ = Direction::None;
    blockFilled_ = 0;
    return false;
  }
  direction_ = Direction::Reading;
  blockStart_ = offset;
  blockFilled_ = static_cast<size_t>(got);
  if (blockFilled_ < static_cast<size_t>(kEventEntryLength)) return false;
  std::memcpy(bytes, block_.get(), kEventEntryLength);
  return true;
}

uint8_t* WorkFile::placeInMemory(int32_t number) {
  const auto offset = static_cast<size_t>(offsetOf(number));
  const size_t end = offset + kEventEntryLength;
  if (end > memory_.size()) {
    // Doubled, so that a file that outgrows its room is copied a few times
    // at most.
    constexpr size_t kLeastRoom = size_t{1} << 16;
    const size_t room = std::max({end, 2 * memory_.size(), kLeastRoom});
    LargeBuffer grown = LargeBuffer::allocateUntouched(room);
    if (!grown) {
      writeFailed_ = true;
      return nullptr;
    }
    if (memoryLength_ > 0) std::memcpy(grown.data(), memory_.data(), memoryLength_);
    memory_ = std::move(grown);
  }
  if (offset > memoryLength_)
    std::memset(memory_.data() + memoryLength_, 0, offset - memoryLength_);
  memoryLength_ = std::max(memoryLength_, end);
  return memory_.data() + offset;
}

uint8_t* WorkFile::placeElsewhere(int32_t number) {
  if (inMemory_ && number >= 1) return placeInMemory(number);
  if (fd_ < 0 || number < 1) return nullptr;
  unmap();
  const int64_t offset = offsetOf(number);
  const bool follows = direction_ == Direction::Writing &&
                       offset == blockStart_ + static_cast<int64_t>(blockFilled_) &&
                       blockFilled_ + kEventEntryLength <= kBlockSize;
  if (!follows) {
    if (!writePending()) return nullptr;
    direction_ = Direction::Writing;
    blockStart_ = offset;
    blockFilled_ = 0;
  }
  uint8_t* place = block_.get() + blockFilled_;
  blockFilled_ += kEventEntryLength;
  return place;
}

bool WorkFile::flush() {
  if (inMemory_) return !writeFailed_;
  if (fd_ < 0) return false;
  const bool written = writePending();
  // After a flush the file may be read or written next.
  if (direction_ == Direction::Writing) {
    direction_ = Direction::None;
    blockFilled_ = 0;
  }
  return written;
}

bool WorkFile::close() {
  if (inMemory_) {
    inMemory_ = false;
    memory_.reset();
    memoryLength_ = 0;
    return !writeFailed_;
  }
  unmap();
  if (fd_ < 0) return true;
  bool ok = flush();
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  direction_ = Direction::None;
  blockFilled_ = 0;
  lastReadEnd_ = -1;
  return ok;
}

void WorkFile::remove() {
  close();
  if (storage_ == WorkFileStorage::OnDisk && !path_.empty()) std::remove(path_.c_str());
  if (cleanup_ >= 0) removeCleanup(cleanup_);
  cleanup_ = -1;
}

}  // namespace kelvor
