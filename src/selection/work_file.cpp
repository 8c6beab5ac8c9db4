/*
 * Keeps event records in a stdio file, addressed by record number. create opens the file, read and
 * write seek to their record before each transfer, and close or the destructor ends the access.
 * The path outlives close, so remove can still delete the file by name.
 */
#include "selection/work_file.h"

#include <cstdio>
#include <utility>

namespace kelvor {

WorkFile::~WorkFile() { close(); }

WorkFile::WorkFile(WorkFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)) {
  other.path_.clear();
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

bool WorkFile::create(const std::string& path) {
  close();
  path_ = path;
  std::remove(path.c_str());
  file_ = std::fopen(path.c_str(), "w+bx");
  return file_ != nullptr;
}

bool WorkFile::read(int32_t number, EventEntry& entry) {
  entry = EventEntry{};
  if (file_ == nullptr || number < 1) return false;
  uint8_t bytes[kEventEntryLength];
  // The seek does more than find the record: C requires a positioning call when an update stream
  // changes between writing and reading.
  if (std::fseek(file_, static_cast<long>(number - 1) * kEventEntryLength, SEEK_SET) != 0) {
    return false;
  }
  if (std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes) return false;
  entry = EventEntry::decode(bytes);
  return true;
}

bool WorkFile::write(int32_t number, const EventEntry& entry) {
  if (file_ == nullptr || number < 1) return false;
  uint8_t bytes[kEventEntryLength];
  entry.encode(bytes);
  if (std::fseek(file_, static_cast<long>(number - 1) * kEventEntryLength, SEEK_SET) != 0) {
    return false;
  }
  return std::fwrite(bytes, 1, sizeof bytes, file_) == sizeof bytes;
}

bool WorkFile::flush() {
  if (file_ == nullptr) return false;
  return std::fflush(file_) == 0 && std::ferror(file_) == 0;
}

bool WorkFile::close() {
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  // fclose gives up the stream even when it fails, so the pointer is cleared either way; a second
  // fclose would be undefined.
  file_ = nullptr;
  return ok;
}

void WorkFile::remove() {
  close();
  if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace kelvor
