// A work file of fixed-length EventEntry records in the data directory
// (TEMP.FIL, TEMP.DAT). Record n (n >= 1) is at byte offset (n - 1) x 42.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "selection/event_entry.h"

namespace kelvor {

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Creates (or empties) the file for reading and writing; false when it
  // cannot be created.
  bool create(const std::string& path);
  // Reads record `number`; false when it cannot be read (past the end, or a
  // read error), leaving `entry` zero.
  bool read(int32_t number, EventEntry& entry);
  // Writes record `number`; false on a write error (a full disk).
  bool write(int32_t number, const EventEntry& entry);
  // Flushes and closes; false when buffered data could not be written.
  bool close();
  // Closes and deletes the file.
  void remove();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace kelvor
