#include "run/work_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/terminal_session.h"

namespace kelvor {

// A work file still on disk when its owner goes (a run ended by an error
// or by the program's end) is deleted: no run leaves one behind.
WorkFile::~WorkFile() {
  if (cleanup_ >= 0) remove();
  close();
}

WorkFile::WorkFile(WorkFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      position_(std::exchange(other.position_, -1)),
      lastReadEnd_(std::exchange(other.lastReadEnd_, -1)),
      direction_(std::exchange(other.direction_, Direction::None)),
      cleanup_(std::exchange(other.cleanup_, -1)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      buffer_(std::move(other.buffer_)) {
  other.path_.clear();
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    position_ = std::exchange(other.position_, -1);
    lastReadEnd_ = std::exchange(other.lastReadEnd_, -1);
    direction_ = std::exchange(other.direction_, Direction::None);
    if (cleanup_ >= 0) removeCleanup(cleanup_);
    cleanup_ = std::exchange(other.cleanup_, -1);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    buffer_ = std::move(other.buffer_);
    other.path_.clear();
  }
  return *this;
}

bool WorkFile::create(const std::string& path) {
  close();
  path_ = path;
  std::remove(path.c_str());
  file_ = std::fopen(path.c_str(), "w+bx");
  position_ = 0;
  lastReadEnd_ = -1;
  direction_ = Direction::None;
  if (file_ == nullptr) return false;
  constexpr size_t kBufferSize = size_t{1} << 16;
  buffer_ = std::make_unique<char[]>(kBufferSize);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
  if (cleanup_ >= 0) removeCleanup(cleanup_);
  cleanup_ = addCleanup([path] { std::remove(path.c_str()); });
  return true;
}

bool WorkFile::moveTo(int32_t number, Direction direction) {
  long offset = static_cast<long>(number - 1) * kEventEntryLength;
  if (offset == position_ && (direction_ == direction || direction_ == Direction::None)) {
    direction_ = direction;
    return true;
  }
  if (std::fseek(file_, offset, SEEK_SET) != 0) {
    position_ = -1;
    return false;
  }
  position_ = offset;
  direction_ = direction;
  return true;
}

bool WorkFile::mapForReading() {
  unmap();
  if (file_ == nullptr || !flush()) return false;
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0 || st.st_size <= 0) return false;
  void* map =
      mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fileno(file_), 0);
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

bool WorkFile::read(int32_t number, EventEntry& entry) {
  entry = EventEntry{};
  if (file_ == nullptr || number < 1) return false;
  if (mapped_ != nullptr) {
    const size_t offset = static_cast<size_t>(number - 1) * kEventEntryLength;
    if (offset + kEventEntryLength > mappedSize_) return false;
    entry = EventEntry::decode(mapped_ + offset);
    return true;
  }
  uint8_t bytes[kEventEntryLength];
  long offset = static_cast<long>(number - 1) * kEventEntryLength;
  bool sequential = offset == lastReadEnd_;
  lastReadEnd_ = offset + kEventEntryLength;
  if (!sequential) return readAt(offset, entry);
  if (!moveTo(number, Direction::Reading)) return false;
  if (fread_unlocked(bytes, 1, sizeof bytes, file_) != sizeof bytes) {
    position_ = -1;
    return false;
  }
  position_ += kEventEntryLength;
  entry = EventEntry::decode(bytes);
  return true;
}

bool WorkFile::readAt(long offset, EventEntry& entry) {
  // A read out of sequence goes to the file directly: one call instead of a
  // seek and a refill of the stream's buffer. Pending writes go first. A
  // read that follows on from the previous one uses the buffer instead.
  if (direction_ == Direction::Writing && !flush()) return false;
  uint8_t bytes[kEventEntryLength];
  if (pread(fileno(file_), bytes, sizeof bytes, offset) != static_cast<ssize_t>(sizeof bytes)) {
    return false;
  }
  entry = EventEntry::decode(bytes);
  return true;
}

bool WorkFile::write(int32_t number, const EventEntry& entry) {
  if (file_ == nullptr || number < 1) return false;
  unmap();
  uint8_t bytes[kEventEntryLength];
  entry.encode(bytes);
  if (!moveTo(number, Direction::Writing)) return false;
  // Unlocked: a work file is used by one thread, and a run writes tens of
  // thousands of these 42-byte records.
  if (fwrite_unlocked(bytes, 1, sizeof bytes, file_) != sizeof bytes) {
    position_ = -1;
    return false;
  }
  position_ += kEventEntryLength;
  return true;
}

bool WorkFile::flush() {
  if (file_ == nullptr) return false;
  // After a flushed write the stream may be read or written next.
  if (direction_ == Direction::Writing) direction_ = Direction::None;
  return std::fflush(file_) == 0 && std::ferror(file_) == 0;
}

bool WorkFile::close() {
  unmap();
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  position_ = -1;
  lastReadEnd_ = -1;
  direction_ = Direction::None;
  return ok;
}

void WorkFile::remove() {
  close();
  if (!path_.empty()) std::remove(path_.c_str());
  if (cleanup_ >= 0) removeCleanup(cleanup_);
  cleanup_ = -1;
}

}  // namespace kelvor
